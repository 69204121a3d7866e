#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/tween/TweenFixture.h"

namespace engine::tween_test {
namespace {

using ::testing::ElementsAre;

using SequenceTest = TweenFixture;

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksLandWhereTheySay) {
    // Makes a tween that changes nothing and only records when it completes.
    auto wait = [&](float seconds, const char* name) {
        return tweens().FromTo(0.0f, 1.0f, seconds, [](float) {}).OnComplete(Note(name));
    };
    Sequence seq = tweens().NewSequence();
    seq.Append(wait(0.5f, "A"))             // 0 .. 0.5
        .Join(wait(0.25f, "B"))             // 0 .. 0.25, with A
        .AppendInterval(0.25f)              // the timeline is 0.75 long now
        .AppendCallback(Note("end"))        // at 0.75
        .Insert(0.125f, wait(0.125f, "C"))  // 0.125 .. 0.25
        .InsertCallback(0.375f, Note("mid"))
        .Append(wait(0.25f, "D"))  // 0.75 .. 1
        .OnComplete(Note("sequence"));
    // A takes 0.5, the interval 0.25 and D 0.25. B and C end inside that span, so they add no
    // length.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
    Step(10);
    // Entries run by their place on the timeline, not by the order they were added: "mid" is
    // inserted after "end" but comes first.
    EXPECT_THAT(events_, ElementsAre("B@0.250", "C@0.250", "mid@0.375", "A@0.500", "end@0.750", "D@1.000",
                                     "sequence@1.000"));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, EachTweenStartsFromWhereThePreviousOneLeftTheValue) {
    // The recoil of a revolver: turn away, then back, with callbacks at both ends.
    Transform& gun = NewTransform("Gun");
    const Vector3 v{0, 0, 40};
    gun.SetLocalEulerAngles(v);
    Sequence seq = tweens().NewSequence();
    // 40 - 60 is -20, which reads back as 340.
    seq.Append(tweens().LocalRotate(gun, v - Vector3{0, 0, 60}, 0.25f).SetEase(Ease::Linear))
        .AppendCallback(Note("fire"))
        .Append(tweens().LocalRotate(gun, v, 0.5f).SetEase(Ease::Linear))
        .AppendCallback(Note("hide"));
    Step(2);
    EXPECT_NEAR(gun.localEulerAngles().z, 340, 1e-3f);
    Step(2);  // halfway back
    // Halfway from -20 to 40 is 10. Interpolating the raw angles 340 and 40 would give 190
    // instead.
    EXPECT_NEAR(gun.localEulerAngles().z, 10, 1e-3f);
    Step(2);
    EXPECT_NEAR(gun.localEulerAngles().z, 40, 1e-3f);
    EXPECT_THAT(events_, ElementsAre("fire@0.250", "hide@0.750"));

    // Two moves in a row: the second reads its start when the timeline reaches it.
    Transform& t = NewTransform();
    tweens()
        .NewSequence()
        .Append(tweens().Move(t, {1, 0, 0}, 0.25f).SetEase(Ease::Linear))
        .Append(tweens().Move(t, {3, 0, 0}, 0.25f).SetEase(Ease::Linear));
    Step(3);
    // At 0.375 the second move is half done: 1 + (3 - 1) * 0.5 = 2. Had it taken its start when it
    // was created, at x 0, the result would be 1.5.
    EXPECT_NEAR(t.position().x, 2, 1e-5f);
}

TEST_F(SequenceTest, DelayLoopsAndPerCycleCallbacks) {
    int steps = 0, completes = 0;
    Sequence seq = tweens().NewSequence();
    seq.AppendInterval(0.25f)
        .AppendCallback(Note("tick"))
        .SetDelay(0.25f)
        .SetLoops(3)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    Step(10);
    // The delay counts once, before the first cycle. Repeated for each loop, it would put the
    // second tick at 1.000.
    EXPECT_THAT(events_, ElementsAre("tick@0.500", "tick@0.750", "tick@1.000"));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
}

TEST_F(SequenceTest, RestartLoopsReplayTweensAndTheirCallbacks) {
    float value = 0;
    int tweenCompletes = 0;
    Sequence seq = tweens().NewSequence();
    seq.Append(tweens()
                   .FromTo(0.0f, 1.0f, 0.5f, [&](float v) { value = v; })
                   .SetEase(Ease::Linear)
                   .OnComplete([&] { ++tweenCompletes; }))
        .SetLoops(2);
    Step(5);
    // Five steps make 0.625, which is 0.125 into the second cycle, so the value is 0.125 / 0.5 =
    // 0.25.
    EXPECT_FLOAT_EQ(value, 0.25f);
    Step(3);
    EXPECT_EQ(tweenCompletes, 2);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, YoyoPlaysTheTimelineBackwardsQuietly) {
    float value = 0;
    Sequence seq = tweens().NewSequence();
    seq.Append(tweens().FromTo(0.0f, 1.0f, 0.5f, [&](float v) { value = v; }).SetEase(Ease::Linear))
        .AppendCallback(Note("at end"))
        .SetLoops(2, LoopType::Yoyo)
        .OnStepComplete(Note("cycle"));
    Step(4);
    EXPECT_FLOAT_EQ(value, 1);
    Step();
    // One step into the backward cycle: 1 - 0.125 / 0.5 = 0.75.
    EXPECT_FLOAT_EQ(value, 0.75f);
    Step(3);
    EXPECT_FLOAT_EQ(value, 0);
    // The timeline callback fires only on the way forward, while OnStepComplete fires after both
    // cycles.
    EXPECT_THAT(events_, ElementsAre("at end@0.500", "cycle@0.500", "cycle@1.000"));
}

TEST_F(SequenceTest, KillTakesTheWholeSequenceAndCompletingRunsWhatIsLeftInOrder) {
    Transform& t = NewTransform();
    Tween move = tweens().Move(t, {4, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete(Note("move"));
    Sequence seq = tweens().NewSequence();
    seq.Append(move).AppendCallback(Note("after")).OnComplete(Note("sequence"));
    Step(2);
    // Completing jumps to the end within the current moment, so all three callbacks carry the time
    // 0.250, in timeline order.
    seq.Kill(true);
    EXPECT_NEAR(t.position().x, 4, 1e-5f);
    EXPECT_THAT(events_, ElementsAre("move@0.250", "after@0.250", "sequence@0.250"));
    EXPECT_FALSE(move.IsActive());

    events_.clear();
    Transform& u = NewTransform();
    Tween inner = tweens().Move(u, {4, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete(Note("inner"));
    Sequence quiet = tweens().NewSequence();
    quiet.Append(inner).OnComplete(Note("quiet"));
    Step(2);
    // Without completing, the move stays where it was, at 4 * 0.25 = 1, and no callback runs.
    quiet.Kill();
    EXPECT_FALSE(inner.IsActive());
    Step(10);
    EXPECT_NEAR(u.position().x, 1, 1e-5f);
    EXPECT_TRUE(events_.empty());
}

TEST_F(SequenceTest, KillingOneTweenInsideLeavesTheRestRunning) {
    Transform& a = NewTransform("A");
    Transform& b = NewTransform("B");
    Sequence seq = tweens().NewSequence();
    seq.Append(tweens().Move(a, {1, 0, 0}, 0.5f))
        .Join(tweens().Move(b, {1, 0, 0}, 0.5f))
        .OnComplete(Note("done"));
    Step();
    EXPECT_EQ(tweens().KillAll(a), 1);
    // Read back rather than calculated, because the moves set no ease and the default curve
    // decides this value.
    const Vector3 stopped = a.position();
    Step(4);
    EXPECT_EQ(a.position(), stopped);
    EXPECT_FLOAT_EQ(b.position().x, 1);
    // The sequence keeps its length and still completes at 0.5 after losing one of its two tweens.
    EXPECT_THAT(events_, ElementsAre("done@0.500"));
}

TEST_F(SequenceTest, NestedSequencePlaysOnItsParentsTimeline) {
    Sequence inner = tweens().NewSequence();
    inner.AppendInterval(0.25f).AppendCallback(Note("inner"));
    Sequence outer = tweens().NewSequence();
    outer.AppendInterval(0.25f).Append(inner).AppendCallback(Note("outer"));
    EXPECT_FLOAT_EQ(outer.Duration(), 0.5f);
    Step(5);
    // The inner callback sits at 0.25 on its own timeline, which starts at 0.25 of the outer one.
    // At the shared time of 0.5 the nested sequence goes first.
    EXPECT_THAT(events_, ElementsAre("inner@0.500", "outer@0.500"));
}

TEST_F(SequenceTest, RefusedAdditionsAreLoggedAndIgnored) {
    Tween started = tweens().DelayedCall(1.0f, [] {});
    // Starts the tween, which is what makes the sequence refuse it below.
    Step();
    Sequence seq = tweens().NewSequence();
    seq.Append(started);
    EXPECT_TRUE(Log::Contains("Sequence: tween not added, the tween has already started"));

    Tween once = tweens().DelayedCall(1.0f, [] {});
    Sequence other = tweens().NewSequence();
    // The first sequence to take the tween keeps it: seq ends up 1.0 long and other stays at 0.
    seq.Append(once);
    other.Append(once);
    EXPECT_TRUE(Log::Contains("the tween is already in a sequence"));
    seq.Append(seq);
    EXPECT_TRUE(Log::Contains("a sequence cannot contain itself"));
    // Starts seq, so from here on even a plain callback is refused.
    Step();
    seq.AppendCallback([] {});
    EXPECT_TRUE(Log::Contains("the sequence has already started"));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
    EXPECT_FLOAT_EQ(other.Duration(), 0.0f);
}

TEST_F(SequenceTest, UnscaledSequenceRunsWhileTimeStands) {
    tweens().NewSequence().AppendInterval(0.25f).AppendCallback(Note("ui")).SetUnscaled();
    tweens().NewSequence().AppendInterval(0.25f).AppendCallback(Note("game"));
    engine().SetTimeScale(0);
    Step(4);
    // Note reads the scaled clock, which stands at 0, so "ui" is stamped 0.000 although its
    // interval has run. "game" waits on that clock and never fires.
    EXPECT_THAT(events_, ElementsAre("ui@0.000"));
}

}  // namespace
}  // namespace engine::tween_test
