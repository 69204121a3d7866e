// Mouse clicks on a button as the window hands them to the game, at the frame rates a screen runs
// at: every press and release over the button clicks it exactly once, however the clicks fall
// between the frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PointerMap.h"
#include "tests/engine/ui/UiFixture.h"

namespace app {
namespace {

struct Click {
    double down, up;  // seconds
};

struct Pattern {
    const char* what;
    // The clicks at a frame period; all fall within the first second.
    std::vector<Click> (*clicks)(double period);
};

std::vector<Click> Every(double first, double spacing, double hold, int count) {
    std::vector<Click> clicks;
    for (int i = 0; i < count; ++i) clicks.push_back({first + i * spacing, first + i * spacing + hold});
    return clicks;
}

// Frames end at whole periods, so 3.1 periods in is a tenth into the fourth frame.
const Pattern kPatterns[] = {
    {"a person's clicks", [](double) { return Every(0.05, 0.25, 0.08, 4); }},
    {"down and up within one frame, a click a frame", [](double p) { return Every(3.1 * p, p, 0.2 * p, 8); }},
    {"down in one frame, up in the next, then the next click",
     [](double p) { return Every(3.5 * p, 2 * p, p, 6); }},
    {"two clicks within one frame", [](double p) { return Every(3.1 * p, 0.4 * p, 0.1 * p, 2); }},
    {"a burst of quick clicks (xdotool --repeat)", [](double) { return Every(0.05, 0.008, 0.001, 10); }},
};

class ClickTimingTest : public engine::uitest::UiTest {
  protected:
    ClickTimingTest() {
        engine::Canvas& canvas = MakeCanvas("Canvas");
        MakeButton("Add", canvas, {0, 0}, {300, 200}).AddListener([this] { ++clicks; });
        engine.Frame(1.0f / 60.0f);
    }

    // Frames of `period` seconds as the window runs them: held-back releases out, the events that
    // came since the last frame, the frame, the end of its presses.
    void Play(double period, const std::vector<Click>& clicks) {
        PointerMap map(engine.input());
        map.SetSurface(FitPortrait(1080, 1920), 1080, 1920);
        struct Event {
            double at;
            bool down;
        };
        std::vector<Event> events;
        for (const Click& c : clicks) events.insert(events.end(), {{c.down, true}, {c.up, false}});
        size_t next = 0;
        for (int frame = 1; frame * period < 1.5; ++frame) {
            const double now = frame * period;
            map.BeginFrame();
            for (; next < events.size() && events[next].at < now; ++next)
                events[next].down ? map.MouseDown(540, 960) : map.MouseUp(540, 960);
            engine.Frame(float(period));
            map.EndFrame();
        }
    }

    int clicks = 0;
};

TEST_F(ClickTimingTest, EveryClickOnAButtonClicksItOnceAtAnyFrameRate) {
    for (const int fps : {30, 60, 144}) {
        for (const Pattern& pattern : kPatterns) {
            SCOPED_TRACE(std::to_string(fps) + " fps, " + pattern.what);
            const std::vector<Click> timed = pattern.clicks(1.0 / fps);
            clicks = 0;
            Play(1.0 / fps, timed);
            EXPECT_EQ(clicks, int(timed.size()));
        }
    }
}

}  // namespace
}  // namespace app
