#pragma once
#include <filesystem>

#include "engine/scene/Reflect.h"
#include "game/framework/BaseBehaviour.h"

namespace game {

// Developer screenshots and pause (with --dev only): the middle mouse button saves a screenshot
// when `usingSingleScreenShot`, Space pauses game time and A resumes it. Screenshots go to
// <data folder>/<product name>_Screenshot/<W>x<H>/<W>x<H>_<guid>.png.
class ScreenShot : public BaseBehaviour {
  public:
    void OnFrame() override;

    // Asks for a capture of this frame; returns the file it will be written to, or empty when there
    // is no data folder to write in (logged).
    std::filesystem::path Shoot();
    void ShowTxt(const std::string& txt);

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("usingSingleScreenShot", &ScreenShot::usingSingleScreenShot);
        t.Field("isShooting", &ScreenShot::isShooting);
    }

  private:
    bool usingSingleScreenShot = false;
    bool isShooting = false;  // while true the whole per-frame step is skipped
};

}  // namespace game
