/*
 * Feeds hand-made SDL events to ForwardLifecycle and checks what becomes of the engine's
 * AppLifecycle, without a window. The first test gives each event an engine of its own; the second
 * sends four through one engine and also reads back the report and the state of the preferences.
 */
#include "app/Lifecycle.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"

namespace app {
namespace {

SDL_Event Window(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event Of(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// Which system events pause and resume, and that others (a resize, a key) leave the app as it is.
TEST(ForwardLifecycleTest, MinimiseAndFocusLossPauseRestoreAndFocusResumeOthersDoNothing) {
    struct Case {
        const char* name;
        SDL_Event event;
        bool forwarded;
        bool pausedAfter;  // starting from running
    };
    // Forwarded means recognised, not that the state changed: a restore sent to a running app
    // returns true and leaves it running. The last three return false and leave it running too.
    const std::vector<Case> cases = {
        {"minimised", Window(SDL_WINDOWEVENT_MINIMIZED), true, true},
        {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), true, true},
        {"background", Of(SDL_APP_WILLENTERBACKGROUND), true, true},
        {"restored", Window(SDL_WINDOWEVENT_RESTORED), true, false},
        {"focus gained", Window(SDL_WINDOWEVENT_FOCUS_GAINED), true, false},
        {"foreground", Of(SDL_APP_DIDENTERFOREGROUND), true, false},
        {"resized", Window(SDL_WINDOWEVENT_RESIZED), false, false},
        {"hidden alone", Window(SDL_WINDOWEVENT_HIDDEN), false, false},
        {"key", Of(SDL_KEYDOWN), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine;
        auto& lifecycle = engine.Get<engine::AppLifecycle>();
        EXPECT_EQ(ForwardLifecycle(c.event, lifecycle), c.forwarded);
        EXPECT_EQ(lifecycle.paused(), c.pausedAfter);
    }
}

// The window's sequence when minimised and brought back: one pause, written, then one resume.
TEST(ForwardLifecycleTest, AMinimiseAfterAFocusLossIsOnePauseAndTheWriteIsReported) {
    engine::Engine engine;
    auto& lifecycle = engine.Get<engine::AppLifecycle>();
    // Without an unsaved value here, the HasPending check below would prove nothing.
    engine.prefs().SetInt("Level", 1);
    std::FILE* report = std::tmpfile();
    ASSERT_NE(report, nullptr);
    for (Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                       SDL_WINDOWEVENT_FOCUS_GAINED})
        ForwardLifecycle(Window(what), lifecycle, report);
    // The minimise arrives while the app is already paused, so it adds a report line but no second
    // pause. The focus gain finds the app already resumed and adds no line.
    EXPECT_EQ(lifecycle.pauses(), 1u);
    EXPECT_FALSE(lifecycle.paused());
    EXPECT_FALSE(engine.prefs().HasPending());

    std::rewind(report);
    char buffer[512] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, report);
    std::fclose(report);
    EXPECT_EQ(std::string(buffer, n),
              "paused (focus lost): save written\npaused (minimised): save written\nresumed (restored)\n");
}

}  // namespace
}  // namespace app
