/*
 * Polls input once a frame in developer mode and turns it into a capture request or a change of
 * the engine's time scale. OnFrame calls Shoot and shows the outcome as a toast. Shoot works out
 * the path, makes the folder and hands the capture to the engine, with an empty path as its one
 * sign of failure.
 */
#include "game/presentation/ScreenShot.h"

#include <string>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Guid.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/scene/TypeRegistry.h"
#include "game/presentation/DevToast.h"

namespace game {

void ScreenShot::OnFrame() {
    engine::Engine& engine = scene().engine();
    if (!engine.developerMode() || isShooting) return;
    const engine::Input& input = engine.input();
    if (input.GetMouseButtonDown(2) && usingSingleScreenShot) {
        // The file's name only: its folder would not fit on the line.
        const std::filesystem::path file = Shoot();
        if (file.empty())
            DevToast::Show("no screenshot: no data folder");
        else if (!engine.Get<engine::ScreenCapture>().canRead())
            DevToast::Show("no screenshot: no frame is drawn here");
        else
            DevToast::Show("screenshot saved to " + file.filename().string());
    }
    if (input.GetKeyDown("space")) {
        engine.SetTimeScale(0);
        DevToast::Show("game time paused");
    }
    // Sets the scale to 1 outright, so a different scale in force before the pause is not brought
    // back.
    if (input.GetKeyDown("a")) {
        engine.SetTimeScale(1);
        DevToast::Show("game time resumed");
    }
}

std::filesystem::path ScreenShot::Shoot() {
    engine::Engine& engine = scene().engine();
    const engine::AppInfo& app = engine.Get<engine::AppInfo>();
    if (app.dataFolder().empty()) {
        engine::Log::Warning("ScreenShot: no data folder to keep screenshots in");
        return {};
    }
    // A screen 1080 wide and 1920 high gives "1080x1920", used both as the folder and as the start
    // of the file name.
    const std::string r =
        std::to_string(engine.screen().width) + "x" + std::to_string(engine.screen().height);
    const std::filesystem::path dir = app.dataFolder() / (app.productName() + "_Screenshot") / r;
    // With an error code the call reports failure through ec instead of throwing. A folder that
    // already exists is no error, so later shots pass too.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        engine::Log::Warning("ScreenShot: cannot create " + dir.string() + ": " + ec.message());
        return {};
    }
    // The new GUID keeps shots of the same size from overwriting each other.
    const std::string name = r + "_" + engine::NewGuid() + ".png";
    engine.Get<engine::ScreenCapture>().CaptureToFile(dir / name);
    engine::Log::Info("***Screenshot" + name + "***");
    return dir / name;
}

void ScreenShot::ShowTxt(const std::string& txt) {
    engine::Log::Info("t---->" + txt);
}

RA_COMPONENT(ScreenShot);

}  // namespace game
