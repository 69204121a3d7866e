/*
 * Plays a game session without a window, one fixed step at a time. The script and the dump folder
 * are checked and the session is opened before the first frame, so bad input costs no play time.
 * Each pass of the loop then lets go of the last frame's presses, carries out the script lines due
 * at this frame and steps the engine. Script failures, a scripted quit and system signals all
 * leave through the same ending, which saves, writes the final dump, prints the summary and picks
 * the exit status.
 */
#include "app/Headless.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/OptionChecks.h"
#include "app/QuitSignals.h"
#include "app/RunSummary.h"
#include "app/SaveAtExit.h"
#include "app/Script.h"
#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/core/Quote.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenLocator.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/StateDump.h"

namespace app {

namespace {

using engine::ScreenLocator;
using Clock = std::chrono::steady_clock;

// False when the file could not be written whole.
bool WriteDump(engine::Engine& engine, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << engine::DumpStateText(engine, 2) << '\n';
    // Closing flushes what is still buffered, so a write that fails late shows in the stream state
    // read on the next line. A file that never opened also ends as false.
    out.close();
    return static_cast<bool>(out);
}

// Reference pixels (1080 x 1920) to this screen's pixels.
engine::Vector2 FromReference(engine::Engine& engine, engine::Vector2 point) {
    const auto screen = engine.screen();
    // On a 540 x 960 screen the reference point (540, 960) becomes (270, 480). Each axis scales on
    // its own, so another aspect ratio stretches the point with the screen.
    return {point.x * screen.width / 1080.0f, point.y * screen.height / 1920.0f};
}

// Script lines for frames the run did not reach: the first is named, the others counted, in one
// line however many there are.
void SayLinesPastTheEnd(const std::vector<ScriptEvent>& events, size_t next, const std::string& script,
                        long long total) {
    const ScriptEvent* first = nullptr;
    std::uint64_t more = 0;
    for (; next < events.size(); ++next) {
        // A quit that was not reached asked for nothing more than the end the run had anyway, so
        // it is neither named nor counted.
        if (events[next].verb == ScriptEvent::Verb::Quit) continue;
        if (first)
            ++more;
        else
            first = &events[next];
    }
    if (!first) return;
    std::cerr << "ragdoll-arena: " << script << ":" << first->line << ": frame "
              << engine::Grouped(static_cast<std::uint64_t>(first->frame)) << " is past the end of the run ("
              << engine::Grouped(static_cast<std::uint64_t>(total)) << " frames)";
    // With lines left at frames 700, 800 and 900 of a 600-frame run, 700 is named and the message
    // ends "and so are 2 more lines".
    if (more > 0)
        std::cerr << ", and so " << (more == 1 ? "is " : "are ") << engine::Grouped(more) << " more line"
                  << (more == 1 ? "" : "s");
    std::cerr << '\n';
}

}  // namespace

// A dump that cannot be written also gives status 1, and a run stopped by a signal gives
// InterruptedStatus unless a failure was found.
int RunHeadless(const Options& options, const std::filesystem::path& assets) {
    CatchQuitSignals();
    std::vector<ScriptEvent> events;
    const std::string scriptName = options.script.string();
    try {
        if (!options.script.empty()) events = LoadScript(options.script);
        CheckDumpFolder(options.dumpState);
    } catch (const ScriptError& e) {
        std::cerr << "ragdoll-arena: " << e.what() << '\n';
        return 2;
    } catch (const OptionError& e) {
        std::cerr << "ragdoll-arena: " << e.what() << '\n';
        return 2;
    }

    // The callback checks the script's targets against the loaded scene, which is the earliest
    // they can be looked up. A null engine ends the run with status 2 before any frame.
    const std::unique_ptr<engine::Engine> engine = OpenSessionOrSayWhy(
        options, assets, [&](engine::Scene& scene) { CheckScriptTargets(events, scene, scriptName); });
    if (!engine) return 2;

    // ParseDt refuses a delta that turns into 0 or infinity in this conversion.
    const float dt = static_cast<float>(options.dt);
    const long long total = FramesToRun(options);

    // A line that cannot be carried out at its frame ends the run there: what follows it in the
    // script assumed it had happened. What was played is saved and the final dump still written.
    bool scriptOk = true;
    bool quit = false;
    // Records the failure and sets quit, but does not leave the loop by itself: the caller breaks
    // out of the switch, the event loop's !quit test skips the remaining lines, and the frame is
    // not stepped.
    auto scriptFailure = [&](const ScriptEvent& event, const std::string& what) {
        const std::string line = scriptName + ":" + std::to_string(event.line) + ": " + what;
        engine::Log::Error(line);
        std::cerr << "ragdoll-arena: " << line << " (the run stops here)\n";
        scriptOk = false;
        quit = true;
    };

    // Progress rewrites one line with a carriage return, which only makes sense on a terminal and
    // would clutter a redirected log.
    const bool terminal = !options.quiet && isatty(STDERR_FILENO);
    const auto started = Clock::now();
    auto lastProgress = started;
    bool printedProgress = false;

    std::vector<std::string> releaseKeys;
    std::vector<int> releaseButtons;
    bool releasePointer = false;
    engine::Vector2 pointerAt{0, 0};
    // Index of the first script line not yet carried out. Events must be in frame order: the loop
    // below tests for an equal frame, so a line for a frame already past would hold back all those
    // after it.
    size_t next = 0;
    long long frame = 0;
    // A break skips ++frame, so after the loop frame is the number of frames stepped: a quit at
    // frame 100 leaves 100, for frames 0 to 99.
    for (; frame < total && !quit && !QuitSignal(); ++frame) {
        engine::Input& input = engine->input();
        // What was pressed in the previous frame is let go now: a tap lasts one frame.
        if (releasePointer) {
            input.PointerUp(pointerAt);
            releasePointer = false;
        }
        // Releases go out before this frame's script lines, so a key named on two frames in a row
        // goes up and then down again as two presses.
        for (const auto& key : releaseKeys) input.KeyUp(key);
        releaseKeys.clear();
        for (const int button : releaseButtons) input.MouseButtonUp(button);
        releaseButtons.clear();

        for (; !quit && next < events.size() && events[next].frame == frame; ++next) {
            const ScriptEvent& event = events[next];
            switch (event.verb) {
                case ScriptEvent::Verb::Tap:
                    pointerAt = FromReference(*engine, event.point);
                    input.PointerDown(pointerAt);
                    releasePointer = true;
                    break;
                case ScriptEvent::Verb::TapAt:
                case ScriptEvent::Verb::Click: {
                    // Looked up again at its own frame, because play may have removed or added
                    // objects since the check at load.
                    engine::GameObject* object = engine->scene().Find(event.argument);
                    if (!object) {
                        scriptFailure(event, "no object at " + engine::Quote(event.argument) + " at frame " +
                                                 engine::Grouped(static_cast<std::uint64_t>(frame)));
                        break;
                    }
                    if (event.verb == ScriptEvent::Verb::Click && !IsButton(*object)) {
                        scriptFailure(event, engine::Quote(event.argument) + " is not a button");
                        break;
                    }
                    const auto kind = event.verb == ScriptEvent::Verb::Click
                                          ? ScreenLocator::Kind::UiElement
                                          : ScreenLocator::Kind::WorldObject;
                    // The located point goes to the input as it is, while a Tap's reference point
                    // has to pass through FromReference first.
                    const auto point = ScreenLocator::Find(kind, *engine, *object);
                    if (!point) {
                        scriptFailure(event, engine::Quote(event.argument) + " has no place on the screen");
                        break;
                    }
                    pointerAt = *point;
                    input.PointerDown(pointerAt);
                    releasePointer = true;
                    break;
                }
                case ScriptEvent::Verb::Key:
                    input.KeyDown(event.argument);
                    releaseKeys.push_back(event.argument);
                    break;
                case ScriptEvent::Verb::Mouse:
                    input.MouseButtonDown(event.button);
                    releaseButtons.push_back(event.button);
                    break;
                case ScriptEvent::Verb::Scroll:
                    // The wheel is not held down, so there is nothing to release in the next
                    // frame.
                    input.MouseWheel(event.notches);
                    break;
                case ScriptEvent::Verb::Dump:
                    // Written before this frame is stepped: a dump at frame 60 shows the state
                    // after 60 steps, frames 0 to 59.
                    if (!WriteDump(*engine, event.argument))
                        scriptFailure(event, "cannot write the state dump " + engine::Quote(event.argument));
                    break;
                case ScriptEvent::Verb::Quit:
                    quit = true;
                    break;
            }
        }
        if (quit) break;
        engine->Frame(dt);

        if (terminal) {
            const auto now = Clock::now();
            // Short runs print no progress; after three seconds the line is renewed at most twice
            // a second.
            if (now - started > std::chrono::seconds(3) &&
                now - lastProgress > std::chrono::milliseconds(500)) {
                std::fprintf(stderr, "\rframe %lld of %lld (%.0f%%)", frame + 1, total,
                             100.0 * double(frame + 1) / double(total));
                lastProgress = now;
                printedProgress = true;
            }
        }
    }
    // frame is already a count here, so it is printed without the + 1 used inside the loop.
    if (printedProgress) std::fprintf(stderr, "\rframe %lld of %lld (done)\n", frame, total);
    // Read once, so what is said and the exit status agree.
    const int signal = QuitSignal();
    if (signal) SayStoppedBySignal(signal, frame);
    // Skipped after a script failure or a signal, where the early end already explains the lines
    // not played.
    if (scriptOk && !signal) SayLinesPastTheEnd(events, next, scriptName, total);

    const bool saved = SaveAtExit(*engine);
    bool dumped = true;
    if (!options.dumpState.empty()) {
        dumped = WriteDump(*engine, options.dumpState);
        if (!dumped)
            std::cerr << "ragdoll-arena: --dump-state: cannot write the state dump '"
                      << options.dumpState.string() << "'\n";
    }
    if (!options.quiet)
        std::cerr << "ragdoll-arena: "
                  << RunSummaryLine(*engine,
                                    {frame, options.dt, options.dataDir, options.temporaryDataDir, saved})
                  << '\n';
    // A failure outranks a signal: a run that had both returns 1.
    if (!scriptOk || !dumped) return 1;
    return signal ? InterruptedStatus(signal) : 0;
}

}  // namespace app
