#include "app/Headless.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/Script.h"
#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenLocator.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/StateDump.h"

namespace app {

namespace {

using engine::ScreenLocator;
using Clock = std::chrono::steady_clock;

bool WriteDump(engine::Engine& engine, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << engine::DumpState(engine).dump(2) << '\n';
    out.close();
    if (!out) {
        std::cerr << "ragdoll-arena: cannot write the state dump " << file << '\n';
        return false;
    }
    return true;
}

// Reference pixels (1080 x 1920) to this screen's pixels.
engine::Vector2 FromReference(engine::Engine& engine, engine::Vector2 point) {
    const auto screen = engine.screen();
    return {point.x * screen.width / 1080.0f, point.y * screen.height / 1920.0f};
}

}  // namespace

int RunHeadless(const Options& options, const std::filesystem::path& assets) {
    std::vector<ScriptEvent> events;
    try {
        if (!options.script.empty()) events = LoadScript(options.script);
    } catch (const ScriptError& e) {
        std::cerr << "ragdoll-arena: " << e.what() << '\n';
        return 2;
    }

    std::unique_ptr<engine::Engine> engine;
    try {
        engine = OpenSession(options, assets);
    } catch (const engine::SceneError& e) {
        std::cerr << "ragdoll-arena: " << e.what() << '\n';
        return 2;
    }

    const float dt = static_cast<float>(options.dt);
    long long total = 600;
    if (options.frames)
        total = *options.frames;
    else if (options.seconds)
        total = static_cast<long long>(std::ceil(*options.seconds / options.dt - 1e-9));

    bool scriptOk = true;
    auto scriptFailure = [&](const ScriptEvent& event, const std::string& what) {
        const std::string line = "script line " + std::to_string(event.line) + ": " + what;
        engine::Log::Error(line);
        std::cerr << "ragdoll-arena: " << line << '\n';
        scriptOk = false;
    };

    const bool terminal = isatty(STDERR_FILENO);
    const auto started = Clock::now();
    auto lastProgress = started;
    bool printedProgress = false;

    std::vector<std::string> releaseKeys;
    bool releasePointer = false;
    engine::Vector2 pointerAt{0, 0};
    size_t next = 0;
    long long frame = 0;
    bool quit = false;
    for (; frame < total && !quit; ++frame) {
        engine::Input& input = engine->input();
        // What was pressed in the previous frame is let go now: a tap lasts one frame.
        if (releasePointer) {
            input.PointerUp(pointerAt);
            releasePointer = false;
        }
        for (const auto& key : releaseKeys) input.KeyUp(key);
        releaseKeys.clear();

        for (; next < events.size() && events[next].frame == frame; ++next) {
            const ScriptEvent& event = events[next];
            switch (event.verb) {
                case ScriptEvent::Verb::Tap:
                    pointerAt = FromReference(*engine, event.point);
                    input.PointerDown(pointerAt);
                    releasePointer = true;
                    break;
                case ScriptEvent::Verb::TapAt:
                case ScriptEvent::Verb::Click: {
                    engine::GameObject* object = engine->scene().Find(event.argument);
                    if (!object) {
                        scriptFailure(event, "no object at '" + event.argument + "'");
                        break;
                    }
                    const auto kind = event.verb == ScriptEvent::Verb::Click
                                          ? ScreenLocator::Kind::UiElement
                                          : ScreenLocator::Kind::WorldObject;
                    const auto point = ScreenLocator::Find(kind, *engine, *object);
                    if (!point) {
                        scriptFailure(event, "'" + event.argument + "' has no place on the screen");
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
                case ScriptEvent::Verb::Dump:
                    if (!WriteDump(*engine, event.argument)) scriptOk = false;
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
            if (now - started > std::chrono::seconds(3) &&
                now - lastProgress > std::chrono::milliseconds(500)) {
                std::fprintf(stderr, "\rframe %lld of %lld (%.0f%%)", frame + 1, total,
                             100.0 * double(frame + 1) / double(total));
                lastProgress = now;
                printedProgress = true;
            }
        }
    }
    if (printedProgress) std::fprintf(stderr, "\rframe %lld of %lld (done)\n", frame, total);
    for (; next < events.size(); ++next)
        if (events[next].verb != ScriptEvent::Verb::Quit)
            std::cerr << "ragdoll-arena: script line " << events[next].line
                      << " is past the end of the run\n";

    engine->prefs().Commit();
    bool dumped = true;
    if (!options.dumpState.empty()) dumped = WriteDump(*engine, options.dumpState);
    return scriptOk && dumped ? 0 : 1;
}

}  // namespace app
