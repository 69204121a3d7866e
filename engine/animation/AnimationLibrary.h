#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"

namespace engine {

// The animation files of the game, loaded once by name and shared:
//   <root>/<name>.controller.json  (AnimatorController)
//   <root>/<name>.clip.json        (AnimationClip)
// The root defaults to the animation folder of the assets (engine/platform/Assets.h).
class AnimationLibrary {
  public:
    // Changes the folder (empty: the default again) and forgets everything loaded so far.
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path Root();
    static void ClearCache();

    // A controller with its states' clips loaded. Throws MissingKeyError when a file is missing or
    // the name is not a plain file name, SceneError when a file is malformed.
    static std::shared_ptr<const AnimatorController> Controller(const std::string& name);
    static std::shared_ptr<const AnimationClip> Clip(const std::string& name);
};

}  // namespace engine
