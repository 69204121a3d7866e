/*
 * Runs an Animator inside a real engine, frame by frame, and checks which state plays, which
 * events fire and what its curves write to the scene. Probe behaviours registered for reflection
 * receive the events by name and record them. The fixtures write controller and clip files, build
 * a small object tree and name the controller on the Animator; the tests then set triggers or call
 * Play between frames and advance time with fixed steps. Problems such as unknown names are read
 * back from the shared log, which the base fixture clears before each test.
 */
#include "engine/animation/Animator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AnimationFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// Receives animation events and notes when each came.
class AnimEventProbe : public Behaviour {
  public:
    // The generated comparison takes stateTime exactly, with no tolerance. That works because the
    // tests comparing whole calls step by kDt, whose multiples are exact in binary.
    struct Call {
        std::string name;
        long long frame;
        float stateTime;
        friend bool operator==(const Call&, const Call&) = default;
    };
    std::vector<Call> calls;
    std::vector<int> counts;

    void StartEvent() { Note("StartEvent"); }
    void ProductEvent() { Note("ProductEvent"); }
    void ThrowEvent() { Note("ThrowEvent"); }
    // Throws without noting anything, so it leaves a trace only in the log.
    void Boom() { throw std::runtime_error("boom"); }
    void Count(int n) { counts.push_back(n); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Call& call : calls) names.push_back(call.name);
        return names;
    }

    // Events in clips find their method through the strings given here, not through the C++ names,
    // so these must match the "function" entries in the clips below.
    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Method("StartEvent", &AnimEventProbe::StartEvent);
        t.Method("ProductEvent", &AnimEventProbe::ProductEvent);
        t.Method("ThrowEvent", &AnimEventProbe::ThrowEvent);
        t.Method("Boom", &AnimEventProbe::Boom);
        t.Method("Count", &AnimEventProbe::Count);
    }

  private:
    // Needs an Animator on the same object. The state time noted is where the frame's step ended,
    // not the event's own time: an event at 0.1 met by a step of 0.25 is noted with 0.25.
    void Note(const char* name) {
        calls.push_back({name, scene().engine().time().frameCount, GetComponent<Animator>()->stateTime()});
    }
};
RA_COMPONENT(AnimEventProbe);

// Has one of the attack's event methods, and another under one of their names.
class AnimStartProbe : public Behaviour {
  public:
    std::vector<std::string> calls;
    void Start() { calls.push_back("StartEvent"); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        // The method is called Start in C++ but answers to "StartEvent". AnimEventProbe has a
        // different method under that name, so an animator that looked up a method once and used
        // it for both types would go wrong.
        t.Method("StartEvent", &AnimStartProbe::Start);
        t.Method("Count", &AnimStartProbe::Count);
    }
};
RA_COMPONENT(AnimStartProbe);

// Something whose enabled flag a clip switches.
class AnimToggleProbe : public Behaviour {};
RA_COMPONENT(AnimToggleProbe);

namespace {

// A quarter of a second is exact in binary, so sums of steps carry no rounding. The attack of 1 s
// takes four such frames.
constexpr float kDt = 0.25f;

// A worker: idles, attacks on "Attack" with three events, and returns to idle at the clip's end.
class AnimatorTest : public AnimationFolder {
  protected:
    void SetUp() override {
        AnimationFolder::SetUp();
        // "Walk" is declared but has no transition, which lets a test see a trigger that nothing
        // takes. "Attack" does not loop and has no transition out, so its end leads back to the
        // default state.
        Controller("Worker", R"({
            "defaultState": "Idle",
            "triggers": ["Attack", "Walk"],
            "states": [{"name": "Idle", "clip": "WorkerIdle", "loop": true},
                       {"name": "Attack", "clip": "WorkerAttack"}],
            "transitions": [{"trigger": "Attack", "to": "Attack"}]})");
        // The arm rises from 0 to 2 over 2 s, so its height equals the state time and can be
        // checked directly. The event at 0 marks each entry and each new cycle.
        Clip("WorkerIdle", R"({"length": 2, "curves": [
            {"path": "Arm", "property": "localPosition", "keys": [[0, [0, 0, 0]], [2, [0, 2, 0]]]}],
            "events": [{"time": 0, "function": "Count", "argument": 7}]})");
        // The events are deliberately out of time order; the tests expect them at 0.1, 0.5 and
        // 0.75.
        Clip("WorkerAttack", R"({"length": 1, "events": [
            {"time": 0.75, "function": "ThrowEvent"},
            {"time": 0.1, "function": "StartEvent"},
            {"time": 0.5, "function": "ProductEvent"}]})");
        worker = &engine.scene().CreateObject("Worker");
        engine.scene().CreateObject("Arm", &worker->transform());
        animator = &worker->AddComponent<Animator>();
        animator->controller = "Worker";
        probe = &worker->AddComponent<AnimEventProbe>();
    }

    void Frames(int count, float dt = kDt) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }

    Engine engine;
    GameObject* worker = nullptr;
    Animator* animator = nullptr;
    AnimEventProbe* probe = nullptr;
};

TEST_F(AnimatorTest, AttackTriggerPlaysTheAttackAndReturnsToIdleAtItsEnd) {
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->SetTrigger("Attack");
    EXPECT_TRUE(animator->IsTriggerSet("Attack"));

    // The trigger is taken at the start of the step and the new state advances within the same
    // frame, so the attack already stands at 0.25 and has passed StartEvent at 0.1.
    Frames(1);  // frame 2
    EXPECT_EQ(animator->currentState(), "Attack");
    EXPECT_FALSE(animator->IsTriggerSet("Attack")) << "the transition uses the trigger up";
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.25f);
    Frames(2);  // frames 3, 4
    EXPECT_TRUE(animator->IsInState("Attack"));
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.75f);
    // Time reaches exactly 1.0, nothing is left over, and idle stands at 0.
    Frames(1);  // frame 5: the clip ends
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FLOAT_EQ(animator->stateTime(), 0);

    // ProductEvent at 0.5 and ThrowEvent at 0.75 fall exactly on the end of a step and belong to
    // the frame that reaches them, not to the next one.
    const std::vector<AnimEventProbe::Call> expected{
        {"StartEvent", 2, 0.25f}, {"ProductEvent", 3, 0.5f}, {"ThrowEvent", 4, 0.75f}};
    EXPECT_EQ(probe->calls, expected);
    // Two seconds of idle. Its own event goes to counts and not to calls, so three calls must
    // remain.
    Frames(8);
    EXPECT_EQ(probe->calls.size(), 3u) << "idle fires nothing, the attack nothing more";
}

TEST_F(AnimatorTest, EventsFireOnceEachWhenFramesSkipPastThem) {
    struct Case {
        float dt;
        std::vector<long long> frames;  // frame of StartEvent, ProductEvent, ThrowEvent
        float idleTime;                 // where idle stands after frame 3: the leftover carries over
    };
    // With 0.6 the attack stands at 0.6 in frame 2 and would reach 1.2 in frame 3, so ThrowEvent
    // fires there and idle receives 0.2. With 2.5 the whole attack fits into frame 2 and idle
    // receives 1.5; frame 3 brings it to 4.0, which wraps to 0. With 1.0 nothing is left over and
    // frame 3 takes idle to 1.0.
    for (const Case& c :
         {Case{0.6f, {2, 2, 3}, 0.2f}, Case{2.5f, {2, 2, 2}, 0}, Case{1.0f, {2, 2, 2}, 1.0f}}) {
        SCOPED_TRACE("dt " + std::to_string(c.dt));
        // Each row gets its own engine, so the frame count starts again and the frame numbers in
        // the table hold for it.
        Engine local;
        GameObject& object = local.scene().CreateObject("Worker");
        Animator& a = object.AddComponent<Animator>();
        a.controller = "Worker";
        AnimEventProbe& p = object.AddComponent<AnimEventProbe>();
        local.Frame(c.dt);
        a.SetTrigger("Attack");
        local.Frame(c.dt);
        local.Frame(c.dt);
        EXPECT_EQ(a.currentState(), "Idle");
        EXPECT_NEAR(a.stateTime(), c.idleTime, 1e-5f);
        // Two more frames would bring to light an event that fires a second time after the attack
        // is over.
        local.Frame(c.dt);
        local.Frame(c.dt);
        ASSERT_EQ(p.Names(), (std::vector<std::string>{"StartEvent", "ProductEvent", "ThrowEvent"}));
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(p.calls[i].frame, c.frames[i]) << p.calls[i].name;
    }
}

TEST_F(AnimatorTest, LoopingStateWrapsAndKeepsSampling) {
    Transform& arm = *worker->transform().Find("Arm");
    Frames(4);  // idle at 1.0 s of 2
    EXPECT_NEAR(arm.localPosition().y, 1.0f, 1e-5f);
    EXPECT_EQ(probe->counts, std::vector<int>{7}) << "an event at 0 fires on entering the state";
    Frames(5);  // 2.25 s: wrapped to 0.25
    EXPECT_EQ(probe->counts, (std::vector<int>{7, 7})) << "and again at each new cycle";
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.25f);
    EXPECT_NEAR(arm.localPosition().y, 0.25f, 1e-5f);
}

TEST_F(AnimatorTest, TriggersWaitUntilATransitionTakesThem) {
    Frames(1);
    animator->SetTrigger("Attack");
    // A reset before the next frame leaves nothing for the transition to take.
    animator->ResetTrigger("Attack");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");

    animator->SetTrigger("Attack");
    // The attack stands at 0.5 here, so the next frame brings it to 0.75, still inside the clip.
    Frames(2);
    animator->SetTrigger("Attack");  // mid-attack: no transition into the playing state
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Attack");
    EXPECT_TRUE(animator->IsTriggerSet("Attack"));
    Frames(2);  // the attack ends, then the waiting trigger starts the next one
    EXPECT_EQ(animator->currentState(), "Attack");
    EXPECT_FALSE(animator->IsTriggerSet("Attack"));

    animator->SetTrigger("Walk");  // declared, but no transition uses it
    Frames(1);
    EXPECT_TRUE(animator->IsTriggerSet("Walk"));
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndUnknownNamesAreLoggedOnce) {
    Frames(1);
    // Play acts outside a frame and starts at time 0 without advancing. The next frame moves to
    // 0.25 and so passes only StartEvent.
    animator->Play("Attack");
    EXPECT_EQ(animator->currentState(), "Attack");
    EXPECT_FLOAT_EQ(animator->stateTime(), 0);
    Frames(1);
    EXPECT_EQ(probe->Names(), std::vector<std::string>{"StartEvent"});

    animator->SetTrigger("Jump");
    animator->SetTrigger("Jump");
    // An unknown state leaves the playing one as it is.
    animator->Play("Fly");
    EXPECT_EQ(animator->currentState(), "Attack");
    int jumps = 0;
    // Each matching line adds 1. Counting is needed here, since Contains cannot tell one warning
    // from two.
    for (const auto& line : Log::Lines()) jumps += line.text.find("no trigger \"Jump\"") != std::string::npos;
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(Log::Contains("Animator on Worker: no state \"Fly\""));
}

TEST_F(AnimatorTest, ReEnablingStartsTheDefaultStateAfresh) {
    Frames(1);
    animator->SetTrigger("Attack");
    // The attack has reached 0.5, so two of its three events have fired, and the count must stay
    // at two while the object is inactive.
    Frames(2);
    worker->SetActive(false);
    Frames(3);  // hidden: nothing plays
    EXPECT_EQ(probe->calls.size(), 2u);
    // Set while the object is inactive: re-enabling clears this trigger as well as the playing
    // state, and does so before any frame runs.
    animator->SetTrigger("Attack");
    worker->SetActive(true);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FALSE(animator->IsTriggerSet("Attack"));
    // Disabled before idle had a frame, so its time stays at 0.
    animator->SetEnabled(false);
    Frames(2);
    EXPECT_FLOAT_EQ(animator->stateTime(), 0);
}

TEST_F(AnimatorTest, ThrowingHandlerIsLoggedAndTheOthersStillRun) {
    // One frame of 0.25 passes all four events. Boom and StartEvent share a time, so the second
    // shows that an exception ends only the call that threw it.
    Clip("Faulty", R"({"length": 1, "events": [
        {"time": 0.1, "function": "Boom"}, {"time": 0.1, "function": "StartEvent"},
        {"time": 0.2, "function": "Count", "argument": 3}, {"time": 0.2, "function": "Nobody"}]})");
    Controller("Faulty", R"({"states": [{"name": "Only", "clip": "Faulty"}]})");
    // Changed before the first frame, so the Worker controller never plays and its idle adds no 7
    // to counts.
    animator->controller = "Faulty";
    AnimEventProbe& second = worker->AddComponent<AnimEventProbe>();
    Frames(1);

    EXPECT_TRUE(Log::Contains("AnimEventProbe.Boom on Worker: boom"));
    EXPECT_EQ(probe->Names(), std::vector<std::string>{"StartEvent"});
    EXPECT_EQ(second.Names(), std::vector<std::string>{"StartEvent"}) << "every behaviour with the method";
    EXPECT_EQ(probe->counts, std::vector<int>{3});
    EXPECT_TRUE(Log::Contains("event \"Nobody\" of clip \"Faulty\" has no receiver"));
}

TEST_F(AnimatorTest, EachBehaviourGetsItsOwnTypesMethodsEveryTime) {
    AnimStartProbe& start = worker->AddComponent<AnimStartProbe>();
    Frames(1);
    // The second round would reveal receivers remembered wrongly from the first.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("attack " + std::to_string(round));
        probe->calls.clear();
        probe->counts.clear();
        start.calls.clear();
        animator->Play("Attack");
        // The fourth frame ends the attack exactly and enters idle at 0, whose event fires at
        // once; hence the single 7 in each round.
        Frames(4);  // the attack, then the idle's start
        EXPECT_EQ(probe->Names(), (std::vector<std::string>{"StartEvent", "ProductEvent", "ThrowEvent"}));
        EXPECT_EQ(probe->counts, std::vector<int>{7});
        EXPECT_EQ(start.calls, (std::vector<std::string>{"StartEvent", "Count 7"}));
    }
    // AnimStartProbe lacks ProductEvent and ThrowEvent, yet no warning is due as long as one
    // behaviour on the object has the method.
    EXPECT_FALSE(Log::Contains("has no receiver"));
}

TEST_F(AnimatorTest, EventsReachOnlyRunningBehaviours) {
    Frames(1);
    probe->SetEnabled(false);
    animator->Play("Attack");
    // These four frames cover the whole attack, which would have left three calls on an enabled
    // probe.
    Frames(4);
    EXPECT_TRUE(probe->calls.empty());
}

TEST_F(AnimatorTest, MissingControllerIsLoggedOnceAndTheObjectStillRuns) {
    animator->controller = "Nowhere";
    // The failed load must neither throw out of the frame nor be logged again in the second and
    // third frame.
    Frames(3);
    EXPECT_EQ(animator->currentState(), "");
    int lines = 0;
    for (const auto& line : Log::Lines())
        lines += line.text.find("no animation controller \"Nowhere\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
    animator->controller = "Worker";  // a new name is tried again
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
}

// Plays one clip that does not loop over a small tree. Paths start at the object with the
// Animator, and the curve without a path drives that object itself. The keys are laid out to show
// the edge cases: scale begins only at 0.5 and has two keys at 1, and the enabled curve switches
// at 0.5 and 1.25.
class CurveTest : public AnimationFolder {
  protected:
    void SetUp() override {
        AnimationFolder::SetUp();
        Clip("Pose", R"({"length": 1.5, "curves": [
            {"path": "Body/Arm", "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [2, 4, 0]]]},
            {"path": "Body", "property": "localEulerAngles", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
            {"property": "localScale", "keys": [[0.5, [1, 1, 1]], [1, [2, 2, 2]], [1, [3, 3, 3]]]},
            {"path": "Weapon", "component": "AnimToggleProbe", "property": "enabled",
             "keys": [[0, false], [0.5, true], [1.25, false]]}]})");
        Controller("Pose", R"({"states": [{"name": "Pose", "clip": "Pose"}]})");
        root = &engine.scene().CreateObject("Root");
        body = &engine.scene().CreateObject("Body", &root->transform());
        arm = &engine.scene().CreateObject("Arm", &body->transform());
        toggle = &engine.scene().CreateObject("Weapon", &root->transform()).AddComponent<AnimToggleProbe>();
        root->AddComponent<Animator>().controller = "Pose";
    }

    Engine engine;
    GameObject* root = nullptr;
    GameObject* body = nullptr;
    GameObject* arm = nullptr;
    AnimToggleProbe* toggle = nullptr;
};

TEST_F(CurveTest, CurvesSampleLinearlyAndHoldOutsideTheirKeys) {
    struct Row {
        float at;
        Vector3 position;
        float yaw;
        float scale;
        bool enabled;
    };
    // At 0.25 the position is a quarter of (2, 4, 0), and scale holds its first key because 0.5 is
    // not yet reached. At 0.75 scale is halfway from 1 to 2. At 1.0 the second of the two keys
    // wins, giving 3 instead of 2.
    const Row rows[] = {
        {0.25f, {0.5f, 1, 0}, 22.5f, 1, false}, {0.75f, {1.5f, 3, 0}, 67.5f, 1.5f, true},
        {1.0f, {2, 4, 0}, 90, 3, true},         {1.5f, {2, 4, 0}, 90, 3, false},
        {2.0f, {2, 4, 0}, 90, 3, false},  // the only state holds its last pose
    };
    float now = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE("t = " + std::to_string(row.at));
        // The step is the gap to the previous row, so the state time lands on row.at. The rows
        // must therefore stay in rising order.
        engine.Frame(row.at - now);
        now = row.at;
        const Vector3 p = arm->transform().localPosition();
        EXPECT_NEAR(p.x, row.position.x, 1e-4f);
        EXPECT_NEAR(p.y, row.position.y, 1e-4f);
        EXPECT_NEAR(body->transform().localEulerAngles().y, row.yaw, 1e-3f);
        EXPECT_NEAR(root->transform().localScale().x, row.scale, 1e-4f);
        EXPECT_EQ(toggle->enabled(), row.enabled);
    }
}

TEST_F(CurveTest, BooleanKeysSetTheFlagWhenPassedWithoutHoldingIt) {
    // Passes the key at 0.5, which switches the flag on.
    engine.Frame(0.75f);
    ASSERT_TRUE(toggle->enabled());
    toggle->SetEnabled(false);  // e.g. a hit switches a weapon's collider off
    // Moves from 0.75 to 1.0. The next key is at 1.25, so nothing is written; a flag sampled and
    // set each frame, as the vector curves are, would turn it back on.
    engine.Frame(0.25f);
    EXPECT_FALSE(toggle->enabled()) << "no key passed: the game's change stands";
}

TEST_F(CurveTest, MissingTargetsAreSkipped) {
    // The arm is a child of the body and goes with it, so two of the four curves lose their
    // targets. The other two must still be applied.
    engine.scene().Destroy(*body);
    engine.scene().FlushDestroyed();
    engine.Frame(0.75f);
    EXPECT_NEAR(root->transform().localScale().x, 1.5f, 1e-4f);
    EXPECT_TRUE(toggle->enabled());
}

}  // namespace
}  // namespace engine
