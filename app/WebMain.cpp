// ragdoll-arena in a web page: the windowed game, its frames called by the browser. The page
// (app/web/) mounts the save folder from IndexedDB before this runs and keeps it there after
// every write (Module.raSaveWritten); it pauses the game when the tab is hidden or the back button
// is pressed, through the calls below.
#include <emscripten.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/Options.h"
#include "app/Window.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogOutput.h"
#include "engine/core/Scene.h"
#include "engine/input/ScreenLocator.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Assets.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/StateDump.h"

namespace {

constexpr const char* kSaveFolder = "/save";
constexpr const char* kAssetFolder = "/assets";

std::unique_ptr<engine::LogOutput> logOutput;
std::unique_ptr<app::WindowedGame> game;
bool drawn = false;

void Frame() {
    if (!game->Step()) {
        emscripten_cancel_main_loop();
        game.reset();  // writes the save, which the page keeps
        return;
    }
    if (!drawn) {
        drawn = true;
        EM_ASM({
            if (Module.raFirstFrame) Module.raFirstFrame();
        });
    }
}

}  // namespace

extern "C" {

// The page left the screen (a hidden tab, the back button): the save is written and no frames run
// until ra_web_resume. 1 when the save was written.
EMSCRIPTEN_KEEPALIVE int ra_web_pause(const char* why) {
    if (!game) return 0;
    const bool written = game->engine().Get<engine::AppLifecycle>().Pause(why ? why : "");
    emscripten_pause_main_loop();
    return written ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void ra_web_resume(const char* why) {
    if (!game) return;
    game->engine().Get<engine::AppLifecycle>().Resume(why ? why : "");
    game->Rest();  // the time away is no frame of play
    emscripten_resume_main_loop();
}

// Where an object is in the canvas, in its pixels from the top left: an interface element's centre,
// or a world object as the main camera sees it; "null" for an object not there or not on screen. For
// the page's tests, which tap and click as a player would. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* ra_web_canvas_point(const char* path) {
    static std::string text;
    text = "null";
    engine::GameObject* object = game && path ? game->engine().scene().Find(path) : nullptr;
    if (!object) return text.c_str();
    auto point = engine::ScreenLocator::Find(engine::ScreenLocator::Kind::UiElement, game->engine(), *object);
    if (!point)
        point =
            engine::ScreenLocator::Find(engine::ScreenLocator::Kind::WorldObject, game->engine(), *object);
    if (!point) return text.c_str();
    // The game's screen has its origin at the bottom left of the letterboxed area.
    const app::Letterbox& box = game->letterbox();
    const float x = float(box.x) + point->x;
    const float y = float(box.surfaceHeight) - (float(box.y) + point->y);
    text = "[" + std::to_string(x) + "," + std::to_string(y) + "]";
    return text.c_str();
}

// The state as the headless runner dumps it, for the page's tests. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* ra_web_state() {
    static std::string text;
    text = game ? engine::DumpStateText(game->engine()) : "{}";
    return text.c_str();
}
}

int main(int argc, char** argv) {
    app::Options options;
    // The page passes --dev when opened with ?dev; it has no other command line.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--dev") options.dev = true;
    options.dataDir = kSaveFolder;

    engine::LogOutput::Settings logSettings;
    logSettings.folder = kSaveFolder;
    logOutput = std::make_unique<engine::LogOutput>(std::move(logSettings));
    engine::SetAssetRoot(kAssetFolder);
    game = std::make_unique<app::WindowedGame>(options, kAssetFolder);
    if (const int failed = game->Start()) {
        game.reset();
        EM_ASM(
            {
                if (Module.raFailed) Module.raFailed($0);
            },
            failed);
        return failed;
    }
    game->engine().prefs().SetOnWritten([] {
        EM_ASM({
            if (Module.raSaveWritten) Module.raSaveWritten();
        });
    });
    // 0: at the display's rate; false: main returns and the game lives on in the loop.
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
