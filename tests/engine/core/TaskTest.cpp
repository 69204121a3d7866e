/*
 * Checks when coroutine tasks run, wait, stop and fail. StartTask runs a task up to its first
 * wait, and each Frame call then resumes the tasks whose wait is over; the tasks write the frame
 * numbers they reach into a shared vector, which the tests compare with exact lists. The expected
 * numbers count from frame 1, which the fixture has already run. Tasks belong to the behaviour
 * that started them, so many tests disable or destroy that owner and check that the coroutine
 * frame is released.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"

namespace engine::task_test {

using ::testing::ElementsAre;

// Frames of 1/8 s keep every clock exact.
constexpr float kDt = 0.125f;

// Counts its callbacks and lets a test run its own code inside the frame handler through onFrame.
class Host : public Behaviour {
  public:
    int frames = 0, disables = 0;
    std::function<void()> onFrame;
    void OnFrame() override {
        ++frames;
        if (onFrame) onFrame();
    }
    void OnDisable() override { ++disables; }
};

using Marks = std::shared_ptr<std::vector<long long>>;

// Goes through the current engine, so the free coroutines below need no access to the fixture.
long long FrameNow() {
    return Engine::Current().time().frameCount;
}

// Sets its flag when the coroutine frame is torn down, however the task ended.
struct Teardown {
    // Shared with the test, because the flag has to be readable after the coroutine frame is gone.
    std::shared_ptr<bool> flag;
    ~Teardown() { *flag = true; }
};

// The parameters are taken by value because a coroutine copies them into its frame; a reference
// could dangle once the caller has returned.
Task SleepScaled(Marks marks, float seconds) {
    marks->push_back(FrameNow());
    co_await WaitForSeconds{seconds};
    marks->push_back(FrameNow());
}

Task SleepRealtime(Marks marks, float seconds) {
    marks->push_back(FrameNow());
    co_await WaitForSecondsRealtime{seconds};
    marks->push_back(FrameNow());
}

Task EveryFrame(Marks marks, std::shared_ptr<bool> gone) {
    // The loop never ends by itself, so the flag is set only when the suspended frame is destroyed
    // from outside.
    Teardown teardown{gone};
    for (;;) {
        marks->push_back(FrameNow());
        co_await NextFrame{};
    }
}

class TaskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEnabled(true);
        // The log is shared by all tests, so old lines are dropped; otherwise Logged could match
        // an error from an earlier test.
        Log::ClearLines();
        engine_ = std::make_unique<Engine>(1, "Main");
        // The scene owns the behaviour; host_ is a plain pointer and must not be used after a test
        // has destroyed it.
        host_ = &engine_->scene().CreateObject("Host").AddComponent<Host>();
        Frames(1);  // the scene runs, the host has started: frame 1, time 0.125
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame(kDt);
    }
    Marks NewMarks() { return std::make_shared<std::vector<long long>>(); }
    std::shared_ptr<bool> NewFlag() { return std::make_shared<bool>(false); }
    size_t Running() { return engine_->tasks().running(); }

    std::unique_ptr<Engine> engine_;
    Host* host_ = nullptr;
};

TEST_F(TaskTest, WaitForSecondsCountsScaledTime) {
    auto marks = NewMarks();
    host_->StartTask(SleepScaled(marks, 0.5f));
    EXPECT_THAT(*marks, ElementsAre(1)) << "a task runs at once up to its first wait";
    // Reaches frame 4 at time 0.5, one frame short of the target of 0.625.
    Frames(3);
    EXPECT_EQ(marks->size(), 1u);
    Frames(1);
    EXPECT_THAT(*marks, ElementsAre(1, 5)) << "0.125 + 0.5 s is reached on frame 5";
    EXPECT_EQ(Running(), 0u);
}

TEST_F(TaskTest, TimeScaleZeroPausesScaledWaitsButNotRealtimeOnes) {
    auto scaled = NewMarks(), realtime = NewMarks();
    host_->StartTask(SleepScaled(scaled, 0.5f));
    host_->StartTask(SleepRealtime(realtime, 0.5f));
    Frames(1);  // time 0.25
    // The scaled wait ends at time 0.625. Time stands at 0.25 on frame 2 and stays there through
    // frame 12, then reaches 0.375, 0.5 and 0.625 on frames 13, 14 and 15.
    engine_->SetTimeScale(0);
    Frames(10);
    EXPECT_EQ(scaled->size(), 1u) << "paused game time pauses the wait";
    EXPECT_THAT(*realtime, ElementsAre(1, 5));
    engine_->SetTimeScale(1);
    Frames(2);
    EXPECT_EQ(scaled->size(), 1u);
    Frames(1);
    EXPECT_THAT(*scaled, ElementsAre(1, 15)) << "three more frames of game time after the pause";
}

TEST_F(TaskTest, NextFrameResumesOnEveryFollowingFrame) {
    auto marks = NewMarks();
    auto gone = NewFlag();
    host_->StartTask(EveryFrame(marks, gone));
    Frames(3);
    EXPECT_THAT(*marks, ElementsAre(1, 2, 3, 4));
}

// One way to stop a task. The name becomes part of the test's name, so it must be unique and hold
// only characters that GoogleTest accepts there.
struct StopCase {
    const char* name;
    std::function<void(Scene&, Host&)> stop;
    // A destroyed object lives to the end of the frame; its tasks may see that one frame.
    size_t graceFrames = 0;
};

class TaskStopTest : public TaskTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(TaskStopTest, TheTaskStopsAndItsFrameIsReleased) {
    auto marks = NewMarks(), otherMarks = NewMarks();
    auto gone = NewFlag(), otherGone = NewFlag();
    auto& other = engine_->scene().CreateObject("Other").AddComponent<Host>();
    // This is frame 2. The tasks start in it and mark it at once, then mark frame 3, which makes
    // two marks each before the stop.
    Frames(1);
    host_->StartTask(EveryFrame(marks, gone));
    other.StartTask(EveryFrame(otherMarks, otherGone));
    Frames(1);
    ASSERT_EQ(marks->size(), 2u);

    GetParam().stop(engine_->scene(), *host_);
    Frames(3);  // a destroyed object goes at the end of the first of these
    EXPECT_GE(marks->size(), 2u);
    // Two marks, or three for a destroyed object, whose task may still resume in the frame that
    // ends with its removal.
    EXPECT_LE(marks->size(), 2u + GetParam().graceFrames) << "never resumed again";
    EXPECT_TRUE(*gone);
    // Two marks before the stop and one for each of the three frames after it.
    EXPECT_EQ(otherMarks->size(), 5u) << "other behaviours' tasks go on";
    EXPECT_FALSE(*otherGone);
    EXPECT_EQ(Running(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TaskStopTest,
    ::testing::Values(StopCase{"Disable", [](Scene&, Host& h) { h.SetEnabled(false); }},
                      StopCase{"DisableAndEnableAgain",
                               [](Scene&, Host& h) {
                                   h.SetEnabled(false);
                                   // Enabling again must not bring back a task that the disabling
                                   // stopped.
                                   h.SetEnabled(true);
                               }},
                      StopCase{"Deactivate", [](Scene&, Host& h) { h.gameObject().SetActive(false); }},
                      StopCase{"DestroyBehaviour", [](Scene& s, Host& h) { s.Destroy(h); }},
                      StopCase{"DestroyObject", [](Scene& s, Host& h) { s.Destroy(h.gameObject()); }, 1},
                      StopCase{"StopAllTasks", [](Scene&, Host& h) { h.StopAllTasks(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskTest, ATaskStartedOnADisabledBehaviourNeverRuns) {
    auto marks = NewMarks();
    auto gone = NewFlag();
    host_->SetEnabled(false);
    // Here not even the part before the first wait may run, and enabling the owner later must not
    // start it.
    host_->StartTask(EveryFrame(marks, gone));
    host_->SetEnabled(true);
    Frames(2);
    EXPECT_TRUE(marks->empty());
    // A body that never started has built no Teardown to set the flag, so the reference count has
    // to show the release.
    EXPECT_EQ(gone.use_count(), 1) << "its frame, which holds a copy, is gone";
}

Task Failing(Marks marks, bool atOnce) {
    // Throws before the first wait, so the error arises while StartTask is still running and must
    // not reach its caller.
    if (atOnce) throw std::runtime_error("task broke early");
    marks->push_back(FrameNow());
    co_await NextFrame{};
    marks->push_back(FrameNow());
    throw std::runtime_error("task broke");
}

bool Logged(const std::string& prefix, const std::string& suffix) {
    const auto& lines = Log::Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const Log::Line& l) {
        // The text between prefix and suffix is left open. Matching the end keeps "task broke"
        // from accepting the line that ends in "task broke early".
        return l.level == Log::Level::Error && l.text.starts_with(prefix) && l.text.ends_with(suffix);
    });
}

TEST_F(TaskTest, ATaskThatThrowsIsLoggedAndStopsAlone) {
    auto marks = NewMarks(), steady = NewMarks();
    auto gone = NewFlag();
    host_->StartTask(Failing(marks, false));
    host_->StartTask(EveryFrame(steady, gone));
    Frames(3);
    EXPECT_THAT(*marks, ElementsAre(1, 2));
    EXPECT_TRUE(Logged("Host.", " on Host: task broke")) << "the owner's type and path, then the message";
    EXPECT_EQ(steady->size(), 4u);
    // One frame from the fixture and three from this test.
    EXPECT_EQ(host_->frames, 4) << "the owner keeps running";
    EXPECT_EQ(Running(), 1u);

    host_->StartTask(Failing(marks, true));
    EXPECT_TRUE(Logged("Host.", " on Host: task broke early"));
    EXPECT_EQ(Running(), 1u);
}

Task DisablesItsOwner(Host* owner, Marks marks) {
    marks->push_back(FrameNow());
    co_await NextFrame{};
    // The owner is disabled while this task is running, so the frame must survive until the next
    // wait; the mark after this line proves that it does.
    owner->SetEnabled(false);
    marks->push_back(FrameNow());
    co_await NextFrame{};
    marks->push_back(-1);  // never
}

TEST_F(TaskTest, ATaskThatDisablesItsOwnBehaviourStops) {
    auto marks = NewMarks();
    host_->StartTask(DisablesItsOwner(host_, marks));
    Frames(1);
    EXPECT_FALSE(host_->enabled());
    EXPECT_EQ(host_->disables, 1);
    // The owner is enabled again to show that the task stays stopped and was not merely paused.
    host_->SetEnabled(true);
    Frames(3);
    EXPECT_THAT(*marks, ElementsAre(1, 2));
    EXPECT_EQ(Running(), 0u);
}

Task DestroysItsOwner(Host* owner, Marks marks, std::shared_ptr<bool> gone) {
    Teardown teardown{gone};
    co_await NextFrame{};
    // Destroy takes effect at the end of the frame, so the rest of this step still runs and leaves
    // its mark.
    owner->scene().Destroy(owner->gameObject());
    marks->push_back(FrameNow());
    co_await NextFrame{};
    marks->push_back(-1);  // never
}

TEST_F(TaskTest, ATaskThatDestroysItsOwnObjectStopsAtTheEndOfTheFrame) {
    auto marks = NewMarks();
    auto gone = NewFlag();
    host_->StartTask(DestroysItsOwner(host_, marks, gone));
    Frames(3);
    EXPECT_THAT(*marks, ElementsAre(2));
    EXPECT_TRUE(*gone);
    EXPECT_EQ(Running(), 0u);
}

Task InnerDisables(Host* owner, Marks marks) {
    // Runs inside the StartTask call of the outer task, so the owner is already disabled when that
    // call returns.
    owner->SetEnabled(false);
    co_await NextFrame{};
    marks->push_back(-1);  // never
}

Task OuterStartsInner(Host* owner, Marks marks, std::shared_ptr<bool> gone) {
    Teardown teardown{gone};
    co_await NextFrame{};
    owner->StartTask(InnerDisables(owner, marks));
    marks->push_back(FrameNow());  // the outer one still runs up to its next wait
    co_await NextFrame{};
    marks->push_back(-2);  // never: its owner is disabled
}

// The inner task stops its owner while the outer one is still running; the outer frame must not be
// torn down under its own feet.
TEST_F(TaskTest, ATaskStartedFromATaskMayDisableTheirOwner) {
    auto marks = NewMarks();
    auto gone = NewFlag();
    // On frame 2 the outer task resumes and starts the inner one, which disables the owner and
    // stops at its wait. The outer one then marks frame 2 and is released at its own wait.
    host_->StartTask(OuterStartsInner(host_, marks, gone));
    Frames(3);
    EXPECT_THAT(*marks, ElementsAre(2));
    EXPECT_TRUE(*gone);
    EXPECT_EQ(Running(), 0u);
    EXPECT_EQ(host_->disables, 1);
}

Task Spawner(Host* owner, Marks marks, std::shared_ptr<bool> gone) {
    co_await NextFrame{};
    // The spawner ends right after this, and the new task must go on without it.
    owner->StartTask(EveryFrame(marks, gone));
}

TEST_F(TaskTest, ATaskStartedFromATaskRunsAtOnceAndThenEveryFrame) {
    auto marks = NewMarks();
    auto gone = NewFlag();
    host_->StartTask(Spawner(host_, marks, gone));
    Frames(3);
    // The new task marks frame 2 as it starts and must not be resumed a second time in that same
    // frame.
    EXPECT_THAT(*marks, ElementsAre(2, 3, 4));
    EXPECT_EQ(Running(), 1u);
}

Task Until(std::function<bool()> condition, Marks marks) {
    co_await WaitUntil{std::move(condition)};
    marks->push_back(FrameNow());
}

TEST_F(TaskTest, WaitUntilResumesInTheFrameTheConditionHolds) {
    auto marks = NewMarks();
    bool ready = false;
    // True during frame 4 only. A check made before the handlers would still see false on frame 4
    // and resume the task on frame 5.
    host_->onFrame = [&] { ready = FrameNow() == 4; };
    host_->StartTask(Until([&] { return ready; }, marks));
    Frames(5);
    EXPECT_THAT(*marks, ElementsAre(4)) << "checked after the frame handlers";
}

TEST_F(TaskTest, AConditionThatThrowsStopsItsTaskOnly) {
    auto marks = NewMarks(), steady = NewMarks();
    auto gone = NewFlag();
    // The error comes from the condition and not from the coroutine body, yet it must be logged in
    // the same form and end just this task.
    host_->StartTask(Until([]() -> bool { throw std::runtime_error("condition broke"); }, marks));
    host_->StartTask(EveryFrame(steady, gone));
    EXPECT_NO_THROW(Frames(3));
    EXPECT_TRUE(marks->empty());
    EXPECT_TRUE(Logged("Host.", " on Host: condition broke"));
    EXPECT_EQ(steady->size(), 4u);
    EXPECT_EQ(Running(), 1u);
}

TEST_F(TaskTest, AConditionMayStopItsOwnTask) {
    auto marks = NewMarks();
    host_->StartTask(Until(
        [this] {
            // The condition stops the task and then reports true. The stop must win: the body is
            // not resumed, so no mark is written.
            host_->SetEnabled(false);
            return true;
        },
        marks));
    EXPECT_NO_THROW(Frames(2));
    EXPECT_TRUE(marks->empty());
    EXPECT_EQ(Running(), 0u);
}

}  // namespace engine::task_test
