/*
 * Drives the event bus, the phase switcher and the level counter, and judges them by their traces:
 * counters in listeners and phases, log lines, analytics events and stored preferences. Phase
 * objects are built first, and a frame must then run before one can be switched to, because phases
 * register when they start. A switch between two live phases leaves the old one, enters the new
 * one and reports both steps. The bus tests need no frame, since listeners run inside the trigger
 * call itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/prefs/Prefs.h"
#include "game/framework/BaseProcess.h"
#include "game/framework/DataManager.h"
#include "game/framework/EventCenter.h"
#include "game/framework/EventCode.h"
#include "game/framework/LevelManager.h"
#include "game/framework/ProcessManager.h"
#include "tests/game/GameTestFixture.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

// Adds the comparison result as 0 or 1, so a line that holds the text twice still counts once. The
// tests use exact counts to catch a message that is logged twice.
int LinesWith(const std::string& text) {
    int count = 0;
    for (const auto& line : engine::Log::Lines()) count += line.text.find(text) != std::string::npos;
    return count;
}

using EventCenterTest = GameTest;

TEST_F(EventCenterTest, AddingTwiceRunsTwiceAndEachRemovalTakesOneAway) {
    EventCenter& bus = scene().CreateObject("Bus").AddComponent<EventCenter>();
    int runs = 0;
    // The same handle has to be kept for adding and removing, because the bus finds a listener by
    // its action. The stranger adds 100 instead of 1, so a run of it could not be mistaken for one
    // of the expected counts.
    const auto action = EventCenter::MakeAction([&] { ++runs; });
    const auto stranger = EventCenter::MakeAction([&] { runs += 100; });
    bus.AddEventListener(EventCode::OnClickScreen, action);
    bus.AddEventListener(EventCode::OnClickScreen, action);

    struct Step {
        const char* what;
        bool remove;  // remove `action` once before triggering
        int runsPerTrigger;
    };
    const Step steps[] = {
        {"added twice", false, 2},
        {"removed once", true, 1},
        {"removed twice", true, 0},
        {"removed a third time", true, 0},
    };
    // The steps build on each other: the list holds the action 2, 1, 0 and 0 times. The last step
    // removes from a list that is already empty and must change nothing.
    for (const Step& step : steps) {
        if (step.remove) bus.RemoveListener(EventCode::OnClickScreen, action);
        bus.RemoveListener(EventCode::OnClickScreen, stranger);  // never added: changes nothing
        runs = 0;
        bus.EventTrigger(EventCode::OnClickScreen);
        EXPECT_EQ(runs, step.runsPerTrigger) << step.what;
    }
    EXPECT_TRUE(bus.eventDic.contains(EventCode::OnClickScreen)) << "the name stays once added";
    EXPECT_TRUE(bus.eventDic.at(EventCode::OnClickScreen).empty());

    // Neither triggering nor removing may create an entry for an unknown name, which the last
    // check confirms by looking for the key.
    bus.EventTrigger(EventCode::Win);  // never added: nothing happens
    bus.RemoveListener(EventCode::Win, action);
    EXPECT_FALSE(bus.eventDic.contains(EventCode::Win));
}

TEST_F(EventCenterTest, ListenersRunInOrderAndAThrowingOneDoesNotStopTheOthers) {
    EventCenter& bus = scene().CreateObject("Bus").AddComponent<EventCenter>();
    std::vector<int> order;
    bus.AddEventListener("E", EventCenter::MakeAction([&] { order.push_back(1); }));
    // The exception has to be caught inside the trigger, per listener. If it escaped, the third
    // listener would not run and the test itself would end here. What remains of it is one log
    // line with its text.
    bus.AddEventListener("E", EventCenter::MakeAction([] { throw std::runtime_error("broken listener"); }));
    bus.AddEventListener("E", EventCenter::MakeAction([&] { order.push_back(3); }));
    bus.EventTrigger("E");
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_EQ(LinesWith("broken listener"), 1);
}

// A phase that counts what the switcher does to it.
class CountingProcess : public BaseProcess {
  public:
    int entered = 0, left = 0, updates = 0;
    // Counts first and then hands over to the base, so the real work of entering, such as showing
    // objects and reporting, still happens in these tests.
    void EnterProcess(const std::any& param) override {
        ++entered;
        BaseProcess::EnterProcess(param);
    }
    void LeaveProcess() override {
        ++left;
        BaseProcess::LeaveProcess();
    }
    // Called from two places, the phase's own update and the switcher, which is why the switching
    // test expects two calls per frame for the current phase. The argument is a fixed 1 and not
    // the frame time, so code in an update must not treat it as seconds.
    void OnUpdate(float deltaTime) override {
        EXPECT_EQ(deltaTime, 1.0f) << "the argument is always 1";
        ++updates;
    }
};

// A value without a name of its own: the log and the analytics events print it as "7", while
// EnumProcess::None is printed as "None".
constexpr EnumProcess kSecond = static_cast<EnumProcess>(7);

class ProcessManagerTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        switcher = &scene().CreateObject("Phases").AddComponent<ProcessManager>();
    }
    // The identifier must be set before the next frame, because the phase registers under it at
    // its first start. The progression text becomes the first part of the reported pair, as in
    // {"Arena", "None"}.
    CountingProcess& Phase(const std::string& name, EnumProcess id) {
        auto& phase = scene().CreateObject(name).AddComponent<CountingProcess>();
        phase.processID = id;
        phase.progression01 = "Arena";
        return phase;
    }
    const std::vector<nlohmann::json>& Events() { return engine().Get<engine::Analytics>().events(); }

    ProcessManager* switcher = nullptr;
};

TEST_F(ProcessManagerTest, RefusalsLeaveTheCurrentPhaseAndSayWhy) {
    CountingProcess& first = Phase("First", EnumProcess::None);
    // During creation nothing has registered yet.
    EXPECT_FALSE(switcher->SetCurrentProcess(EnumProcess::None));
    EXPECT_EQ(LinesWith("SetCurrentProcess is null:None"), 1);
    Frames(1);  // first start: the phase registers

    EXPECT_TRUE(switcher->SetCurrentProcess(EnumProcess::None));
    EXPECT_EQ(LinesWith("nextProcess\uFF1AFirst (CountingProcess)"), 1);
    EXPECT_EQ(first.entered, 1);

    struct Case {
        const char* what;
        EnumProcess id;
        const char* logged;  // nullptr: no line
    };
    const Case cases[] = {
        {"the current phase again", EnumProcess::None, nullptr},
        {"an identifier nobody registered", kSecond, "SetCurrentProcess is null:7"},
    };
    // A refused switch must be decided before the current phase is left. Otherwise the failed call
    // would raise `left` and leave the switcher without a phase.
    for (const Case& c : cases) {
        // Emptied for each case, so that the case without a message can demand a log with no lines
        // at all.
        engine::Log::ClearLines();
        EXPECT_FALSE(switcher->SetCurrentProcess(c.id)) << c.what;
        EXPECT_EQ(switcher->currentProcess.get(), &first) << c.what;
        EXPECT_EQ(first.entered, 1) << c.what;
        EXPECT_EQ(first.left, 0) << c.what;
        if (c.logged)
            EXPECT_EQ(LinesWith(c.logged), 1) << c.what;
        else
            EXPECT_TRUE(engine::Log::Lines().empty()) << c.what;
    }
}

TEST_F(ProcessManagerTest, ASecondPhaseOfOneIdentifierIsRefused) {
    CountingProcess& first = Phase("First", EnumProcess::None);
    // Created after "First", so it also starts and registers after it. The later registration is
    // the one turned down, with a log line and no exception.
    Phase("Copy", EnumProcess::None);
    Frames(1);
    EXPECT_EQ(LinesWith("processMap have the same key:None"), 1);
    ASSERT_TRUE(switcher->SetCurrentProcess(EnumProcess::None));
    EXPECT_EQ(switcher->currentProcess.get(), &first) << "the first registration stays";
}

TEST_F(ProcessManagerTest, SwitchingLeavesEntersReportsAndUpdatesTheCurrentPhaseTwice) {
    CountingProcess& first = Phase("First", EnumProcess::None);
    CountingProcess& second = Phase("Second", kSecond);
    Frames(1);
    ASSERT_TRUE(switcher->SetCurrentProcess(EnumProcess::None));
    ASSERT_TRUE(switcher->SetCurrentProcess(kSecond));
    EXPECT_EQ(first.left, 1);
    EXPECT_EQ(second.entered, 1);

    // The first switch gives one "start" and the second gives a "complete" for the old phase
    // followed by a "start" for the new one, so 1 + 2 = 3. The size is asserted because the lines
    // below index into the list.
    ASSERT_EQ(Events().size(), 3u);
    EXPECT_EQ(Events()[0]["status"], "start");
    EXPECT_EQ(Events()[0]["progression"], (nlohmann::json{"Arena", "None"}));
    EXPECT_EQ(Events()[1]["status"], "complete");
    EXPECT_EQ(Events()[1]["progression"], (nlohmann::json{"Arena", "None"}));
    EXPECT_EQ(Events()[1]["score"], 200);
    EXPECT_EQ(Events()[2]["progression"], (nlohmann::json{"Arena", "7"}));

    // Cleared because the registration frame has already updated both phases. Over the next three
    // frames the current phase gets 3 calls from itself and 3 from the switcher, while the other
    // one gets its own 3.
    first.updates = second.updates = 0;
    Frames(3);
    EXPECT_EQ(second.updates, 6) << "itself and the switcher";
    EXPECT_EQ(first.updates, 3);

    // A current phase that is removed reads as absent: the next switch does not leave it.
    scene().Destroy(second.gameObject());
    // A frame passes so that the removal has taken effect before the switcher looks at its current
    // phase.
    Frames(1);
    ASSERT_TRUE(switcher->SetCurrentProcess(EnumProcess::None));
    EXPECT_EQ(first.entered, 2);
    EXPECT_EQ(Events().back()["status"], "start") << "no complete for the removed phase";
}

TEST_F(ProcessManagerTest, APhaseShowsItsObjectsOnceThroughTheirFlags) {
    CountingProcess& first = Phase("First", EnumProcess::None);
    Phase("Second", kSecond);
    engine::GameObject& hint = scene().CreateObject("Hint");
    // Hidden at first, so that being shown can be told apart from never having been touched.
    hint.SetActive(false);
    first.showObjs.emplace_back(&hint);
    Frames(1);

    ASSERT_TRUE(switcher->SetCurrentProcess(EnumProcess::None));
    EXPECT_TRUE(hint.activeSelf()) << "never shown before: shown";
    // The default of -1 proves that the flag was really written when the object was shown.
    EXPECT_EQ(engine().prefs().GetInt("MainHint", -1), 1);

    // Entering the current phase again is refused, so the test goes through the second phase and
    // back to make the first one read its flags anew.
    ASSERT_TRUE(switcher->SetCurrentProcess(kSecond));
    ASSERT_TRUE(switcher->SetCurrentProcess(EnumProcess::None));
    EXPECT_TRUE(hint.activeSelf()) << "its flag still says 1";

    // Takes the bare object name, while the store holds the flag under "MainHint". Setting it to 0
    // makes the next entry hide the object, although it was visible until then.
    DataManager::SetKey("Hint", 0);  // the hint was done with
    ASSERT_TRUE(switcher->SetCurrentProcess(kSecond));
    ASSERT_TRUE(switcher->SetCurrentProcess(EnumProcess::None));
    EXPECT_FALSE(hint.activeSelf());
    EXPECT_EQ(engine().prefs().GetInt("MainHint", -1), 0);
}

class PhaseCameraTest : public MainSceneTest {};

TEST_F(PhaseCameraTest, EnteringAPhaseWithATargetPansTheMainCameraThere) {
    Start();
    auto& phase = scene().CreateObject("Phase").AddComponent<BaseProcess>();
    // Set before the phase is entered, because entering is what starts the pan. The frame that
    // follows lets the phase register with the scene's own switcher.
    phase.cameraFollowTarget = &Object("Slots/RemoteRing/RemoteUpperLeftPoint").transform();
    Frames(1);
    engine::Transform& camera = Object("Main Camera").transform();
    const engine::Vector3 before = camera.position();
    ASSERT_TRUE(ProcessManager::instance->SetCurrentProcess(EnumProcess::None));
    EXPECT_FALSE(Object("Virtual Camera").GetComponent<engine::Behaviour>()->enabled()) << "the rig lets go";
    // Half a second at 60 frames per second. The check asks for some movement and not for arrival,
    // so it does not depend on the length of the pan.
    Frames(30);
    EXPECT_GT(glm::length(camera.position() - before), 0.1f) << "the view moves towards the target";
}

using LevelManagerTest = GameTest;

TEST_F(LevelManagerTest, EveryStartBeginsAtLevelOne) {
    // Here -1 means that nothing is stored, and the level then reads as 1. A stored -3 is read
    // back as it is until the start overwrites it with 1.
    for (int stored : {-1, 1, 5, -3}) {
        // Each value gets an engine of its own, so the 1 stored by one run cannot be found by the
        // next.
        engine::Engine run(1, "Main");
        if (stored != -1) run.prefs().SetInt("leveNo", stored);
        run.scene().CreateObject("Levels").AddComponent<LevelManager>();
        EXPECT_EQ(LevelManager::leveNo(), stored == -1 ? 1 : stored) << "read before the start";
        run.Frame(1.0f / 60);
        EXPECT_EQ(LevelManager::leveNo(), 1) << "stored " << stored;
        EXPECT_EQ(run.prefs().GetInt("leveNo", -1), 1) << "stored " << stored;
    }
}

}  // namespace
}  // namespace game::test
