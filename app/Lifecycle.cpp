/*
 * Turns SDL's window and app events into pause and resume calls on the engine's lifecycle.
 * MeaningOf sorts an event into a change and a short reason; ForwardLifecycle acts on it and, when
 * given a stream, reports the outcome. An event that means neither is left to the caller by
 * returning false.
 */
#include "app/Lifecycle.h"

namespace app {

namespace {

enum class Change { None, Pause, Resume };

struct Meaning {
    // The default is what an empty Meaning carries, so returning {} marks an event as unrelated.
    Change change = Change::None;
    const char* why = "";
};

Meaning MeaningOf(const SDL_Event& event) {
    switch (event.type) {
        // A phone's last word before the app may be ended without another.
        case SDL_APP_WILLENTERBACKGROUND:
            return {Change::Pause, "background"};
        case SDL_APP_DIDENTERFOREGROUND:
            return {Change::Resume, "foreground"};
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    return {Change::Pause, "minimised"};
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    return {Change::Pause, "focus lost"};
                case SDL_WINDOWEVENT_RESTORED:
                    return {Change::Resume, "restored"};
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    return {Change::Resume, "focus gained"};
                default:
                    return {};
            }
        default:
            return {};
    }
}

}  // namespace

bool ForwardLifecycle(const SDL_Event& event, engine::AppLifecycle& lifecycle, std::FILE* report) {
    const Meaning meaning = MeaningOf(event);
    if (meaning.change == Change::None) return false;
    if (meaning.change == Change::Pause) {
        const bool written = lifecycle.Pause(meaning.why);
        if (report)
            std::fprintf(report, "paused (%s): save %s\n", meaning.why, written ? "written" : "NOT written");
    } else {
        // Read before Resume can change it, so a resume event for an app that was not paused
        // prints nothing.
        const bool was = lifecycle.paused();
        lifecycle.Resume(meaning.why);
        if (report && was) std::fprintf(report, "resumed (%s)\n", meaning.why);
    }
    // Flushed at once so that a reader on a pipe sees the line without waiting for the buffer to
    // fill.
    if (report) std::fflush(report);
    return true;
}

}  // namespace app
