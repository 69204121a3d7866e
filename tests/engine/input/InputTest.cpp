/*
 * Feeds mouse events to an Input and checks what the game reads between BeginFrame and EndFrame.
 * Fed events wait in the Input until the next BeginFrame makes them readable, so the order is
 * feed, begin, read, end. The right and middle buttons have their own entry points, while the left
 * one arrives as a pointer and counts as a touch.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// One frame's three readings; down and up mark the change and last a single frame, held lasts as
// long as the press.
struct Frame {
    bool held, down, up;
};

// Feeds `feed` between frames and records what `button` reads in each of `frames` frames.
template <class Feed>
std::vector<Frame> RunFrames(Input& input, int button, int frames, Feed feed) {
    std::vector<Frame> seen;
    for (int i = 0; i < frames; ++i) {
        // Must come before BeginFrame, or the events would be read one frame later than the tables
        // expect.
        feed(i);
        input.BeginFrame();
        seen.push_back(
            {input.GetMouseButton(button), input.GetMouseButtonDown(button), input.GetMouseButtonUp(button)});
        input.EndFrame();
    }
    return seen;
}

TEST(InputTest, RightAndMiddleButtonsGoDownAndUpOnceEach) {
    for (const int button : {1, 2}) {
        // A fresh Input per button, so no state carries over from the other one.
        Input input;
        // A click within one frame, then a press held for two frames.
        const auto seen = RunFrames(input, button, 5, [&](int frame) {
            if (frame == 0) {
                input.MouseButtonDown(button);
                input.MouseButtonUp(button);
            }
            if (frame == 2) input.MouseButtonDown(button);
            if (frame == 4) input.MouseButtonUp(button);
        });
        // The click's release is held back a frame: frame 0 shows the press and frame 1 the
        // release, so a quick click is not lost. The press fed at frame 2 reads held through frame
        // 3 and is released at 4.
        const Frame expected[] = {{true, true, false},
                                  {false, false, true},
                                  {true, true, false},
                                  {true, false, false},
                                  {false, false, true}};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(seen[i].held, expected[i].held) << "button " << button << " frame " << i;
            EXPECT_EQ(seen[i].down, expected[i].down) << "button " << button << " frame " << i;
            EXPECT_EQ(seen[i].up, expected[i].up) << "button " << button << " frame " << i;
        }
        EXPECT_EQ(input.touchCount(), 0) << "only the left button is a finger";
        EXPECT_FALSE(input.GetMouseButton(0));
    }
}

TEST(InputTest, OtherButtonsAndRepeatsChangeNothing) {
    Input input;
    input.MouseButtonDown(0);  // the left button is the pointer, fed as such
    // Numbers outside the known buttons are ignored rather than stored.
    input.MouseButtonDown(3);
    input.MouseButtonDown(-1);
    input.BeginFrame();
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButton(3));
    input.EndFrame();

    input.MouseButtonDown(1);
    input.BeginFrame();
    input.EndFrame();
    // Still held from the frame before, so it gives no new down edge.
    input.MouseButtonDown(1);  // a second press while held
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButton(1));
    EXPECT_FALSE(input.GetMouseButtonDown(1));
    input.EndFrame();
}

TEST(InputTest, TheScrollWheelAxisAddsUpTheTurnsOfOneFrame) {
    Input input;
    input.MouseWheel(1);
    input.MouseWheel(2);
    EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 0) << "fed turns wait for the next frame";
    input.BeginFrame();
    // 1 + 2 from the two calls; the sum starts again at 0 in the next frame.
    EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 3);
    input.EndFrame();
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 0) << "a frame without turns reads 0";
    input.EndFrame();
    input.MouseWheel(-0.5f);
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), -0.5f);
    EXPECT_EQ(input.GetAxis("Mouse Wheel"), 0) << "an unknown axis reads 0";
    input.EndFrame();
}

TEST(InputTest, ButtonEventsDoNotHoldUpThePointer) {
    Input input;
    input.MouseButtonDown(1);
    input.PointerDown({10, 20});
    input.BeginFrame();
    // Events of different buttons share one frame; the one-frame delay applies to a press and
    // release of the same button.
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.touchCount(), 1);
    input.EndFrame();
}

}  // namespace
}  // namespace engine
