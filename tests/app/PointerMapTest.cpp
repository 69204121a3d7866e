// The window's pointer mapping without a window: letterbox, coordinates, finger ids, quick taps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/PointerMap.h"

namespace app {
namespace {

using engine::TouchPhase;

TEST(FitPortraitTest, TheLargestCentredNineBySixteenArea) {
    struct Case {
        int width, height;
        Letterbox box;
    };
    // The side that limits the area is kept whole; the other side and the offsets are rounded
    // down. 1920 × 1080 leaves (1920 - 607) / 2 = 656.5, so x is 656. For 10 × 1 the width 1 × 9 /
    // 16 rounds down to 0 and is raised to 1, which puts x at (10 - 1) / 2 = 4.
    for (const Case& c : {
             Case{1080, 1920, {1080, 1920, 0, 0, 1080, 1920}},
             Case{1920, 1080, {1920, 1080, 656, 0, 607, 1080}},  // 1080 × 9 / 16 = 607.5, bars left and right
             Case{1080, 2400, {1080, 2400, 0, 240, 1080, 1920}},  // a tall phone: bars top and bottom
             Case{1, 1000, {1, 1000, 0, 499, 1, 1}},              // never narrower than a pixel
             Case{10, 1, {10, 1, 4, 0, 1, 1}},
             Case{0, 100, {0, 100, 0, 0, 0, 0}},  // a minimised window: nothing to draw into
         }) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Letterbox box = FitPortrait(c.width, c.height);
        EXPECT_EQ(
            std::tie(box.surfaceWidth, box.surfaceHeight, box.x, box.y, box.width, box.height),
            std::tie(c.box.surfaceWidth, c.box.surfaceHeight, c.box.x, c.box.y, c.box.width, c.box.height));
    }
}

TEST(PointerMapTest, WindowPointsAndTouchesBecomeGamePixelsFromTheBottomLeft) {
    struct Case {
        const char* what;
        int surfaceWidth, surfaceHeight, windowWidth, windowHeight;
        bool touch;
        float x, y;
        engine::Vector2 game;
    };
    // Points are scaled to the surface, shifted by the box's offset, then turned upside down. "two
    // pixels a point": 270 × 1080 / 540 = 540 and 1920 - 480 × 1920 / 960 = 960. "a touch below":
    // 0.95 × 2400 = 2280, less the top bar's 240 is 2040, and 1920 - 2040 = -120. Neither
    // conversion clamps, so a point on the bars comes out outside the game's area.
    for (const Case& c : {
             Case{"top left", 1080, 1920, 1080, 1920, false, 0, 0, {0, 1920}},
             Case{"bottom right", 1080, 1920, 1080, 1920, false, 1080, 1920, {1080, 0}},
             Case{"two pixels a point", 1080, 1920, 540, 960, false, 270, 480, {540, 960}},
             Case{"beside the bars", 1920, 1080, 1920, 1080, false, 960, 270, {304, 810}},
             Case{"on the left bar", 1920, 1080, 1920, 1080, false, 100, 540, {-556, 540}},
             Case{"a touch's centre", 1920, 1080, 960, 540, true, 0.5f, 0.5f, {304, 540}},
             Case{"a touch below", 1080, 2400, 1080, 2400, true, 0.25f, 0.95f, {270, -120}},
         }) {
        SCOPED_TRACE(c.what);
        engine::Input input;
        PointerMap map(input);
        map.SetSurface(FitPortrait(c.surfaceWidth, c.surfaceHeight), c.windowWidth, c.windowHeight);
        const engine::Vector2 p = c.touch ? map.FromTouch(c.x, c.y) : map.FromWindow(c.x, c.y);
        EXPECT_FLOAT_EQ(p.x, c.game.x);
        EXPECT_FLOAT_EQ(p.y, c.game.y);
    }
}

// What the game sees of one touch in a frame.
struct Seen {
    int id;
    TouchPhase phase;
    float x, y;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Makes a failed comparison readable. Positions are cut to whole pixels here, so two that differ
// by a fraction print alike.
std::string Describe(const std::vector<Seen>& seen) {
    std::string out;
    for (const Seen& s : seen)
        out += "{" + std::to_string(s.id) + " phase " + std::to_string(int(s.phase)) + " at " +
               std::to_string(int(s.x)) + "," + std::to_string(int(s.y)) + "} ";
    return out.empty() ? "nothing" : out;
}

// One turn of the loop below. An empty events function means the window reported nothing, yet the
// frame still runs: a release held back from the frame before shows up in it.
struct Frame {
    std::function<void(PointerMap&)> events;  // what the window reports before the frame runs
    std::vector<Seen> seen;
};

struct Sequence {
    const char* what;
    std::vector<Frame> frames;
};

// A 1080 × 1920 surface in a window of the same size, so window points are game pixels turned
// upside down, and touch coordinates are fractions of it.
TEST(PointerMapTest, FramesSeeTouchesAsAPhoneWouldReportThem) {
    const std::vector<Sequence> sequences = {
        {"a click within one frame begins in it and ends in the next",
         {{[](PointerMap& m) {
               // Press and release arrive in the same frame, but a frame shows a touch in one
               // phase only, so the release waits for the next. y is 1920 - 1820 = 100.
               m.MouseDown(100, 1820);
               m.MouseUp(100, 1820);
           },
           {{0, TouchPhase::Began, 100, 100}}},
          {nullptr, {{0, TouchPhase::Ended, 100, 100}}},
          {nullptr, {}}}},
        {"a drag past the edge is held at the edge",
         {{[](PointerMap& m) { m.MouseDown(540, 960); }, {{0, TouchPhase::Began, 540, 960}}},
          {[](PointerMap& m) { m.MouseMove(2000, -50); }, {{0, TouchPhase::Moved, 1080, 1920}}},
          {[](PointerMap& m) { m.MouseUp(2000, -50); }, {{0, TouchPhase::Ended, 1080, 1920}}}}},
        {"fingers take the lowest free id, and a freed one is taken again",
         {{[](PointerMap& m) {
               // 0.9 × 1920 = 1728 from the top is 192 from the bottom. Finger 70 still shows as
               // Ended under id 0 in the second frame; finger 72 gets that id in the third. It is
               // listed after id 1 there, so the order is that of arrival, not of ids.
               m.FingerDown(70, 0.1f, 0.9f);
               m.FingerDown(71, 0.5f, 0.5f);
           },
           {{0, TouchPhase::Began, 108, 192}, {1, TouchPhase::Began, 540, 960}}},
          {[](PointerMap& m) { m.FingerUp(70, 0.1f, 0.9f); },
           {{0, TouchPhase::Ended, 108, 192}, {1, TouchPhase::Stationary, 540, 960}}},
          {[](PointerMap& m) { m.FingerDown(72, 0.5f, 0.25f); },
           {{1, TouchPhase::Stationary, 540, 960}, {0, TouchPhase::Began, 540, 1440}}}}},
        {"a finger while the mouse is held is touch 1",
         {{[](PointerMap& m) {
               m.MouseDown(540, 960);
               m.FingerDown(5, 0.5f, 0.75f);
           },
           {{0, TouchPhase::Began, 540, 960}, {1, TouchPhase::Began, 540, 480}}}}},
        {"a quick tap's id is not reused before its release went out",
         {{[](PointerMap& m) {
               // Finger 1 is already up when finger 2 lands, but its Ended goes out only in the
               // next frame. Id 0 stays taken until then and finger 2 gets id 1, so the two
               // touches never share an id.
               m.FingerDown(1, 0.5f, 0.5f);
               m.FingerUp(1, 0.5f, 0.5f);
               m.FingerDown(2, 0.25f, 0.5f);
           },
           {{0, TouchPhase::Began, 540, 960}, {1, TouchPhase::Began, 270, 960}}},
          {nullptr, {{0, TouchPhase::Ended, 540, 960}, {1, TouchPhase::Stationary, 270, 960}}}}},
        {"losing focus lets the mouse go and cancels the fingers",
         {{[](PointerMap& m) {
               m.MouseDown(540, 960);
               m.FingerDown(9, 0.5f, 0.75f);
           },
           {{0, TouchPhase::Began, 540, 960}, {1, TouchPhase::Began, 540, 480}}},
          {[](PointerMap& m) { m.ReleaseAll(); },
           {{0, TouchPhase::Ended, 540, 960}, {1, TouchPhase::Canceled, 540, 960}}},
          {[](PointerMap& m) { m.MouseUp(540, 960); }, {}}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        // Fresh for each sequence, then kept for all its frames, so ids and held releases carry
        // over from frame to frame but not between sequences.
        engine::Input input;
        PointerMap map(input);
        map.SetSurface(FitPortrait(1080, 1920), 1080, 1920);
        int index = 0;
        for (const Frame& frame : sequence.frames) {
            SCOPED_TRACE("frame " + std::to_string(index++));
            // The events go in between the two BeginFrame calls, so that the touches read below
            // already include them.
            map.BeginFrame();
            if (frame.events) frame.events(map);
            input.BeginFrame();
            std::vector<Seen> seen;
            for (const engine::Touch& t : input.touches())
                seen.push_back({t.fingerId, t.phase, t.position.x, t.position.y});
            EXPECT_EQ(seen, frame.seen) << Describe(seen);
            input.EndFrame();
            map.EndFrame();
        }
    }
}

TEST(PointerMapTest, APressOnTheLetterboxBarsIsNoTouch) {
    engine::Input input;
    PointerMap map(input);
    map.SetSurface(FitPortrait(1920, 1080), 1920, 1080);  // the game spans x 656..1263
    // 100 lies left of 656, and the finger at 0.95 × 1920 = 1824 lies right of the area, so one
    // press falls on each bar.
    map.MouseDown(100, 540);
    map.FingerDown(3, 0.95f, 0.5f);
    input.BeginFrame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.GetMouseButton(0));
    input.EndFrame();
    map.MouseDown(960, 540);  // inside: the mouse was never held, so this press counts
    input.BeginFrame();
    // ASSERT, since GetTouch(0) below needs a touch to read. Its x is 960 - 656 = 304.
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 304);
}

}  // namespace
}  // namespace app
