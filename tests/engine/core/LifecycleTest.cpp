/*
 * Drives an Engine frame by frame and checks which behaviour handlers run, and in what order,
 * through activation, start, switching off and on, spawning, destruction and unloading. Probe
 * components write their calls through Note into a global journal that the fixture points at its
 * own vector. A test acts on the scene, calls Take for the entries since the last call and
 * compares them. Frames last 0.02 s where exactly one fixed step is wanted. The later tests put
 * subsystem stages and a task into the same journal and count fixed steps for several frame
 * lengths.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TypeRegistry.h"

namespace engine::lifecycle_test {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Every handler call of every probe, as "<object name>.<handler>".
std::vector<std::string>* journal = nullptr;

void Note(const Component& c, const char* what) {
    if (journal) journal->push_back(c.gameObject().name + "." + what);
}

// Keeps counters besides the journal because two probes on one object write identical entries; the
// counters belong to one component and tell them apart.
class LifeProbe : public Behaviour {
  public:
    int creates = 0, enables = 0, starts = 0, frames = 0, disables = 0, destroys = 0;
    void OnCreate() override {
        ++creates;
        Note(*this, "create");
    }
    void OnEnable() override {
        ++enables;
        Note(*this, "enable");
    }
    void OnStart() override {
        ++starts;
        Note(*this, "start");
    }
    void OnFixedStep() override { Note(*this, "fixed"); }
    void OnFrame() override {
        ++frames;
        Note(*this, "frame");
    }
    void OnLateFrame() override { Note(*this, "late"); }
    void OnDisable() override {
        ++disables;
        Note(*this, "disable");
    }
    void OnDestroy() override {
        ++destroys;
        Note(*this, "destroy");
    }
};
RA_COMPONENT(LifeProbe);

// Runs `action` in its frame handler on the given frame (1-based), then keeps quiet.
class FrameAction : public Behaviour {
  public:
    long long onFrame = 1;
    std::function<void(FrameAction&)> action;
    void OnFrame() override {
        Note(*this, "frame");
        // Testing for equality makes the action run in one frame and not in those after it. With
        // no action set, the component just journals its frames.
        if (scene().engine().time().frameCount == onFrame && action) action(*this);
    }
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::ClearLines();
        // Set before the engine is built, so that no handler of this engine can run without a
        // journal to write to.
        journal = &events_;
        engine_ = std::make_unique<Engine>(1, "Main");
    }
    void TearDown() override {
        // The engine goes first: unloading its scene still runs disable and destroy handlers, and
        // their entries are lost once the journal is null.
        engine_.reset();
        journal = nullptr;
    }

    Scene& scene() { return engine_->scene(); }
    Engine& engine() { return *engine_; }
    GameObject& Probed(const std::string& name, GameObject* parent = nullptr) {
        GameObject& object = scene().CreateObject(name, parent ? &parent->transform() : nullptr);
        object.AddComponent<LifeProbe>();
        return object;
    }
    static LifeProbe& ProbeOf(GameObject& object) { return *object.GetComponent<LifeProbe>(); }

    // The journal entries written since the last call.
    std::vector<std::string> Take() {
        // Copies from taken_ to the end and then moves taken_ there, so a second call with nothing
        // new gives an empty vector. Whoever clears events_ must also set taken_ back to 0, or
        // this start would lie past the end.
        std::vector<std::string> out(events_.begin() + static_cast<long>(taken_), events_.end());
        taken_ = events_.size();
        return out;
    }
    // Entries about one object only.
    static std::vector<std::string> About(const std::vector<std::string>& entries, const std::string& name) {
        // The dot belongs to the prefix that is compared: without it, "Off" would also match the
        // entries of "OffChild", and "T" those of "TC".
        std::vector<std::string> out;
        for (const auto& e : entries)
            if (e.starts_with(name + ".")) out.push_back(e);
        return out;
    }

    std::vector<std::string> events_;
    size_t taken_ = 0;
    std::unique_ptr<Engine> engine_;
};

TEST_F(LifecycleTest, SceneActivationRunsEveryCreationThenEveryEnableThenStartsBeforeTheFirstFrame) {
    GameObject& a = Probed("A");
    Probed("B", &a);
    Probed("C");
    EXPECT_THAT(Take(), IsEmpty()) << "nothing runs before the scene is activated";

    scene().Activate();
    // Three creates and three enables make the 6 entries. There is no start among them, since
    // starts wait for the first frame.
    const auto activation = Take();
    ASSERT_EQ(activation.size(), 6u);
    // The order among one kind of handler is not promised; the kinds are.
    EXPECT_THAT(std::vector(activation.begin(), activation.begin() + 3),
                UnorderedElementsAre("A.create", "B.create", "C.create"));
    EXPECT_THAT(std::vector(activation.begin() + 3, activation.end()),
                UnorderedElementsAre("A.enable", "B.enable", "C.enable"));

    engine().Frame(0.02f);  // exactly one fixed step
    const auto first = Take();
    // Three probes times start, fixed, frame and late give 12 entries, in blocks of three: a pass
    // finishes for the whole scene before the next one begins.
    ASSERT_EQ(first.size(), 12u);
    EXPECT_THAT(std::vector(first.begin(), first.begin() + 3),
                UnorderedElementsAre("A.start", "B.start", "C.start"));
    EXPECT_THAT(std::vector(first.begin() + 3, first.begin() + 6),
                UnorderedElementsAre("A.fixed", "B.fixed", "C.fixed"));
    EXPECT_THAT(std::vector(first.begin() + 6, first.begin() + 9),
                UnorderedElementsAre("A.frame", "B.frame", "C.frame"));
    EXPECT_THAT(std::vector(first.begin() + 9, first.end()),
                UnorderedElementsAre("A.late", "B.late", "C.late"));

    engine().Frame(0.02f);
    for (const auto& e : Take()) EXPECT_FALSE(e.ends_with(".create") || e.ends_with(".start")) << e;
    EXPECT_EQ(ProbeOf(a).creates, 1);
    EXPECT_EQ(ProbeOf(a).starts, 1);
    EXPECT_EQ(ProbeOf(a).frames, 2);
}

// Frame activates a scene that is not active yet, which is why other tests here build their
// objects and go straight to Frame without calling Activate.
TEST_F(LifecycleTest, FirstFrameActivatesTheScene) {
    Probed("A");
    engine().Frame(0.02f);
    EXPECT_THAT(Take(), ElementsAre("A.create", "A.enable", "A.start", "A.fixed", "A.frame", "A.late"));
    EXPECT_TRUE(scene().activated());
}

TEST_F(LifecycleTest, InstantiatedAtRunTimeGetsCreationAndEnableAtOnceAndStartsBeforeTheNextFrame) {
    GameObject& tpl = scene().CreateTemplate("T");
    tpl.AddComponent<LifeProbe>();
    scene().CreateTemplate("TC", &tpl.transform()).AddComponent<LifeProbe>();
    auto& spawner = scene().CreateObject("Spawner").AddComponent<FrameAction>();
    GameObject* spawned = nullptr;
    // By frame 2 the scene has been running for a whole frame, so the spawn happens in the middle
    // of play and not during activation.
    spawner.onFrame = 2;
    spawner.action = [&](FrameAction& self) {
        // Empties the journal, so that the Take after Instantiate holds nothing but what that call
        // caused.
        Take();
        // The copies journal under the template's own names, T and TC, so the entries cannot show
        // which of the two ran. The counters at the end of the test settle that.
        spawned = &Instantiate(*self.scene().FindTemplate("T"));
        // Both handlers ran before Instantiate returned, every creation before any enable.
        const auto now = Take();
        // Guards the begin() + 2 below. On failure it leaves this lambda, not the test, which then
        // goes on with its own checks.
        ASSERT_EQ(now.size(), 4u);
        EXPECT_THAT(std::vector(now.begin(), now.begin() + 2), UnorderedElementsAre("T.create", "TC.create"));
        EXPECT_THAT(std::vector(now.begin() + 2, now.end()), UnorderedElementsAre("T.enable", "TC.enable"));
    };

    engine().Frame(0.02f);
    Take();
    engine().Frame(0.02f);
    ASSERT_NE(spawned, nullptr);
    const auto spawnFrame = Take();
    EXPECT_THAT(About(spawnFrame, "T"), IsEmpty()) << "no frame or late-frame call before its first start";
    EXPECT_THAT(About(spawnFrame, "TC"), IsEmpty());

    engine().Frame(0.02f);
    const auto next = Take();
    EXPECT_THAT(About(next, "T"), ElementsAre("T.start", "T.fixed", "T.frame", "T.late"));
    EXPECT_THAT(About(next, "TC"), ElementsAre("TC.start", "TC.fixed", "TC.frame", "TC.late"));
    // Cuts the entry at its dot, so "T.start" and "TC.start" both give ".start"; which of the two
    // starts first is left open.
    EXPECT_EQ(next.front().substr(next.front().find('.')), ".start")
        << "starts come before the frame's other calls";

    // The template itself never runs.
    EXPECT_EQ(ProbeOf(tpl).creates, 0);
    EXPECT_EQ(ProbeOf(tpl).frames, 0);
    EXPECT_EQ(ProbeOf(*spawned).frames, 1);
}

TEST_F(LifecycleTest, ComponentAddedToARunningObjectStartsAtOnce) {
    GameObject& a = scene().CreateObject("A");
    engine().Frame(0.02f);
    // The object is already active in a running scene, so create and enable run before
    // AddComponent returns. The start is put off to the beginning of the next frame.
    a.AddComponent<LifeProbe>();
    EXPECT_THAT(Take(), ElementsAre("A.create", "A.enable"));
    engine().Frame(0.02f);
    EXPECT_THAT(Take(), ElementsAre("A.start", "A.fixed", "A.frame", "A.late"));
}

TEST_F(LifecycleTest, InactiveObjectsGetNoCallsUntilActivatedAndAreCreatedOnce) {
    GameObject& off = Probed("Off");
    Probed("OffChild", &off);
    GameObject& parent = Probed("Parent");
    GameObject& kid = Probed("Kid", &parent);
    off.SetActive(false);
    // Kid is off by its own switch, OffChild through its parent Off. Both must stay without even a
    // create, while Parent runs normally in all three frames.
    kid.SetActive(false);

    for (int i = 0; i < 3; ++i) engine().Frame(0.02f);
    const auto idle = Take();
    EXPECT_THAT(About(idle, "Off"), IsEmpty());
    EXPECT_THAT(About(idle, "OffChild"), IsEmpty());
    EXPECT_THAT(About(idle, "Kid"), IsEmpty());
    EXPECT_EQ(ProbeOf(parent).frames, 3);

    off.SetActive(true);
    const auto woken = Take();
    // Switching Off on wakes its child too: two creates, then two enables, all before SetActive
    // returns. The start follows in the next frame.
    ASSERT_EQ(woken.size(), 4u);
    EXPECT_THAT(std::vector(woken.begin(), woken.begin() + 2),
                UnorderedElementsAre("Off.create", "OffChild.create"));
    EXPECT_THAT(std::vector(woken.begin() + 2, woken.end()),
                UnorderedElementsAre("Off.enable", "OffChild.enable"));
    engine().Frame(0.02f);
    EXPECT_THAT(About(Take(), "Off"), ElementsAre("Off.start", "Off.fixed", "Off.frame", "Off.late"));

    off.SetActive(false);
    EXPECT_THAT(Take(), UnorderedElementsAre("Off.disable", "OffChild.disable"));
    engine().Frame(0.02f);
    EXPECT_THAT(About(Take(), "Off"), IsEmpty());

    off.SetActive(true);
    EXPECT_THAT(Take(), UnorderedElementsAre("Off.enable", "OffChild.enable"))
        << "created once, started once";
    engine().Frame(0.02f);
    // The second time round there is an enable but no start, because create and start happen once
    // in a component's life, however often its object is switched.
    EXPECT_THAT(About(Take(), "Off"), ElementsAre("Off.fixed", "Off.frame", "Off.late"));
    EXPECT_EQ(ProbeOf(off).creates, 1);
    EXPECT_EQ(ProbeOf(off).starts, 1);

    kid.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("Kid.create", "Kid.enable"));
}

TEST_F(LifecycleTest, DisablingABehaviourRunsItsDisableHandlerAndStopsItsCalls) {
    GameObject& a = Probed("A");
    LifeProbe& probe = ProbeOf(a);
    engine().Frame(0.02f);
    Take();

    probe.SetEnabled(false);
    // The handler runs inside SetEnabled, so its entry is there without a frame in between.
    EXPECT_THAT(Take(), ElementsAre("A.disable"));
    EXPECT_FALSE(probe.IsActiveAndEnabled());
    engine().Frame(0.02f);
    EXPECT_THAT(Take(), IsEmpty());

    probe.SetEnabled(true);
    EXPECT_THAT(Take(), ElementsAre("A.enable"));
    engine().Frame(0.02f);
    EXPECT_THAT(Take(), ElementsAre("A.fixed", "A.frame", "A.late")) << "no second start";
}

TEST_F(LifecycleTest, BehaviourDisabledBeforeActivationIsCreatedButNotEnabledUntilSwitchedOn) {
    GameObject& a = Probed("A");
    ProbeOf(a).SetEnabled(false);
    engine().Frame(0.02f);
    // Create depends on the object being active. The behaviour's own switch holds back enable,
    // start and the calls of the passes.
    EXPECT_THAT(Take(), ElementsAre("A.create"));
    ProbeOf(a).SetEnabled(true);
    EXPECT_THAT(Take(), ElementsAre("A.enable"));
    engine().Frame(0.02f);
    EXPECT_THAT(Take(), ElementsAre("A.start", "A.fixed", "A.frame", "A.late"));
}

TEST_F(LifecycleTest, ABehaviourSwitchedOffAfterItsStartWasQueuedStartsOnlyOnceSwitchedOnAgain) {
    for (const bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "object deactivated" : "behaviour disabled");
        TearDown();
        SetUp();
        // In the second round TearDown has just unloaded the first world and journalled its
        // disable and destroy, and SetUp does not empty the vector. Both members are therefore
        // reset here.
        events_.clear();
        taken_ = 0;
        GameObject& a = scene().CreateObject("A");
        engine().Frame(0.02f);
        LifeProbe& probe = a.AddComponent<LifeProbe>();  // its start waits for the next frame
        // Both ways of switching off have to leave the same journal, so the checks below are
        // shared.
        auto setOn = [&](bool on) { wholeObject ? a.SetActive(on) : probe.SetEnabled(on); };
        setOn(false);
        EXPECT_THAT(Take(), ElementsAre("A.create", "A.enable", "A.disable"));
        // Two frames, so that a start still waiting in a queue would get its chance to run and be
        // noticed.
        engine().Frame(0.02f);
        engine().Frame(0.02f);
        EXPECT_THAT(Take(), IsEmpty());
        setOn(true);
        EXPECT_THAT(Take(), ElementsAre("A.enable"));
        engine().Frame(0.02f);
        EXPECT_THAT(Take(), ElementsAre("A.start", "A.fixed", "A.frame", "A.late"));
        EXPECT_EQ(probe.starts, 1);
    }
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheRunningBehavioursBeneathIt) {
    GameObject& p = Probed("P");
    GameObject& k = Probed("K", &p);
    // A second probe on K, disabled before the scene is activated and so never enabled. It
    // journals as "K" like its neighbour, hence the checks on its own counters.
    auto& quiet = k.AddComponent<LifeProbe>();
    quiet.SetEnabled(false);
    engine().Frame(0.02f);
    Take();

    p.SetActive(false);
    EXPECT_THAT(Take(), UnorderedElementsAre("P.disable", "K.disable"))
        << "the disabled one gets no second disable";
    // K keeps its own switch and is inactive through P alone, which is why switching P back on is
    // enough to enable it again.
    EXPECT_TRUE(k.activeSelf());
    EXPECT_FALSE(k.activeInHierarchy());
    EXPECT_EQ(quiet.disables, 0);

    p.SetActive(true);
    EXPECT_THAT(Take(), UnorderedElementsAre("P.enable", "K.enable"));
    EXPECT_EQ(quiet.enables, 0);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameWithDisableThenDestroy) {
    GameObject& victim = Probed("Victim");
    Probed("VictimChild", &victim);
    GameObject& late = Probed("Witness");
    // The Ref tests false once its object is destroyed, so it can still be asked at the end of the
    // test, when the plain reference victim must not be used.
    Ref<GameObject> handle(victim);
    bool presentAfterCall = false;
    auto& killer = scene().CreateObject("Killer").AddComponent<FrameAction>();
    killer.onFrame = 2;
    killer.action = [&](FrameAction& self) {
        self.scene().Destroy(*handle);
        presentAfterCall = static_cast<bool>(handle);
    };
    engine().Frame(0.02f);
    Take();

    engine().Frame(0.02f);
    EXPECT_TRUE(presentAfterCall) << "destruction waits for the end of the frame";
    const auto frame = Take();
    // The late-frame pass is over before anything is torn down.
    const auto lastLate = std::find(frame.rbegin(), frame.rend(), "Witness.late");
    ASSERT_NE(lastLate, frame.rend());
    // base() of a reverse iterator points one past the element found, so tail begins right after
    // the last "Witness.late". A teardown entry written earlier would be missing from tail and
    // fail the checks below.
    const std::vector<std::string> tail(lastLate.base(), frame.end());
    EXPECT_THAT(About(tail, "Victim"), ElementsAre("Victim.disable", "Victim.destroy"));
    // Within one object disable comes before destroy. The order between parent and child is left
    // open by checking the two names separately.
    EXPECT_THAT(About(tail, "VictimChild"), ElementsAre("VictimChild.disable", "VictimChild.destroy"));
    EXPECT_FALSE(handle);
    EXPECT_EQ(scene().Find("Victim"), nullptr);

    engine().Frame(0.02f);
    EXPECT_THAT(About(Take(), "Victim"), IsEmpty());
    EXPECT_EQ(ProbeOf(late).destroys, 0);
}

TEST_F(LifecycleTest, DestroyingOneBehaviourKeepsItsObject) {
    GameObject& a = Probed("A");
    auto& other = a.AddComponent<LifeProbe>();
    engine().Frame(0.02f);
    Take();

    // GetComponent gives the first probe, and as destruction waits for the end of the frame, both
    // calls reach that same one. The second probe, other, has to survive.
    scene().Destroy(ProbeOf(a));
    scene().Destroy(ProbeOf(a));  // twice is once
    engine().Frame(0.02f);
    const auto entries = Take();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "A.destroy"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "A.disable"), 1);
    ASSERT_EQ(a.GetComponents<LifeProbe>().size(), 1u);
    EXPECT_EQ(a.GetComponent<LifeProbe>(), &other);
    engine().Frame(0.02f);
    EXPECT_THAT(Take(), ElementsAre("A.fixed", "A.frame", "A.late"));
}

// Removes a sibling component when it is switched off, as a behaviour tidying up after itself would.
class TidyOnDisable : public Behaviour {
  public:
    void OnDisable() override {
        if (auto* probe = GetComponent<LifeProbe>()) scene().Destroy(*probe);
    }
};

TEST_F(LifecycleTest, AComponentDestroyedWhileItsObjectGoesIsNotTouchedAgain) {
    GameObject& a = scene().CreateObject("A");
    a.AddComponent<TidyOnDisable>();
    a.AddComponent<LifeProbe>();
    engine().Frame(0.02f);
    scene().Destroy(a);
    engine().Frame(0.02f);  // A goes; its disable handler queues the probe's destruction
    engine().Frame(0.02f);  // nothing of A may be reached any more
    const auto entries = Take();
    // One destroy, the one that came with the object. The request queued by the disable handler
    // must not lead to a second.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "A.destroy"), 1);
    EXPECT_EQ(scene().Find("A"), nullptr);
}

TEST_F(LifecycleTest, DestroyingANeverActivatedObjectRunsNoHandlers) {
    GameObject& off = Probed("Off");
    // Switched off before the first frame, so the probe never had a create and is owed neither a
    // disable nor a destroy.
    off.SetActive(false);
    engine().Frame(0.02f);
    scene().Destroy(off);
    engine().Frame(0.02f);
    EXPECT_THAT(About(Take(), "Off"), IsEmpty());
}

TEST_F(LifecycleTest, UnloadingTheSceneDisablesAndDestroysWhatRuns) {
    Probed("A");
    engine().Frame(0.02f);
    Take();
    // Destroying the engine unloads its scene. The journal still points at events_, so Take works
    // afterwards, and the reset in TearDown finds nothing left to do.
    engine_.reset();
    EXPECT_THAT(Take(), ElementsAre("A.disable", "A.destroy"));
}

// Stages of the subsystems, recorded into the same journal as the handlers.
class StageRecorder : public Subsystem {
  public:
    explicit StageRecorder(Engine&) {}
    void PhysicsStep(float dt) override {
        journal->push_back("physics");
        stepDt = dt;
    }
    void AfterPhysicsStep() override { journal->push_back("contacts"); }
    void UpdateTweens() override { journal->push_back("tweens"); }
    void Animate() override { journal->push_back("animate"); }
    void Render() override { journal->push_back("render"); }
    void EndFrame() override { journal->push_back("end"); }
    float stepDt = 0;
};

// Loops without end, writing one entry each time it is resumed, so the journal shows at which
// point of a frame tasks get their turn.
Task EveryFrame() {
    for (;;) {
        journal->push_back("task");
        co_await NextFrame{};
    }
}

class TaskStarter : public Behaviour {
  public:
    void OnStart() override { StartTask(EveryFrame()); }
};

TEST_F(LifecycleTest, FrameRunsFixedStepsThenFramesThenTasksThenTweensThenLateFrames) {
    GameObject& a = Probed("A");
    a.AddComponent<TaskStarter>();
    // Nothing else in this test brings the recorder into the engine, so the call has to come
    // before the frame whose stages are compared.
    auto& recorder = engine().Get<StageRecorder>();
    // This frame also holds create, enable and start. It is dropped so that the comparison sees a
    // steady frame.
    engine().Frame(0.02f);
    Take();

    engine().Frame(0.04f);  // two fixed steps
    // Each fixed step runs the handlers, then physics, then contacts, before the next step begins.
    // With two steps that group comes twice, ahead of the single frame pass.
    EXPECT_THAT(Take(), ElementsAre("A.fixed", "physics", "contacts", "A.fixed", "physics", "contacts",
                                    "A.frame", "task", "tweens", "animate", "A.late", "render", "end"));
    EXPECT_FLOAT_EQ(recorder.stepDt, 0.02f);
}

class StepCounter : public Behaviour {
  public:
    int steps = 0;
    std::vector<int> perFrame;
    float stepDelta = 0;
    void OnFixedStep() override {
        ++steps;
        // Read inside the step, where deltaTime must be the length of the step and not that of the
        // frame.
        stepDelta = scene().engine().time().deltaTime;
    }
    // The late pass follows the frame's fixed steps, so this stores the running total after each
    // frame; the difference between neighbours is the number of steps in a frame.
    void OnLateFrame() override { perFrame.push_back(steps); }
};

// dt is the length of one frame before scaling, and steps the total expected over all the frames.
struct FixedCase {
    float dt;
    int frames;
    float timeScale;
    int steps;
};

class FixedStepTest : public LifecycleTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedStepTest, AccumulatesScaledTimeIntoSteadySteps) {
    const FixedCase c = GetParam();
    auto& counter = scene().CreateObject("C").AddComponent<StepCounter>();
    engine().SetTimeScale(c.timeScale);
    // The time that counts is dt * frames * timeScale: 60 frames of 1/60 s at scale 0.5 make 0.5
    // s, and 0.5 / 0.02 = 25 steps. At scale 0 no time gathers and no step runs.
    for (int i = 0; i < c.frames; ++i) engine().Frame(c.dt);
    EXPECT_EQ(counter.steps, c.steps);
    if (c.steps > 0) {
        EXPECT_FLOAT_EQ(counter.stepDelta, 0.02f) << "a fixed step sees the fixed delta";
    }
    EXPECT_NEAR(engine().time().fixedTime, c.steps * 0.02, 1e-5);
}

// The rows at scale 1 all add up to one second, so 50 steps of 0.02 s. Lengths such as 1/60 and
// 1/144 are not exact as floats, and the rounding must not cost the last step.
INSTANTIATE_TEST_SUITE_P(OverOneSecond, FixedStepTest,
                         ::testing::Values(FixedCase{1.0f / 60, 60, 1, 50}, FixedCase{1.0f / 30, 30, 1, 50},
                                           FixedCase{0.02f, 50, 1, 50}, FixedCase{0.01f, 100, 1, 50},
                                           FixedCase{0.05f, 20, 1, 50}, FixedCase{1.0f / 144, 144, 1, 50},
                                           FixedCase{1.0f / 60, 60, 0.5f, 25},
                                           FixedCase{1.0f / 60, 60, 0, 0}));

TEST_F(LifecycleTest, SixtyHertzFramesStepFiveTimesInSixFrames) {
    auto& counter = scene().CreateObject("C").AddComponent<StepCounter>();
    for (int i = 0; i < 12; ++i) engine().Frame(1.0f / 60);
    // A frame adds about 0.0167 s. After one frame that is short of 0.02, so no step; after two it
    // is 0.033, one step; after six it is 0.1, five steps. The seventh reaches 0.117 and adds
    // none, and the pattern repeats up to ten steps at 0.2 s.
    EXPECT_THAT(counter.perFrame, ElementsAre(0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9, 10));
}

}  // namespace engine::lifecycle_test
