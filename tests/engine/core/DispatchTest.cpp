/*
 * Checks that an exception from one behaviour's handler is logged and does not keep any other
 * handler from running. A behaviour counts its calls and throws from the handler it is told to,
 * while bystanders of the same kind only count. The tests step frames by hand, then compare the
 * counts and the error lines in the log. The counts are held by shared pointer, so they can be
 * read after the scene has destroyed the behaviours.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::dispatch_test {

// Counts every handler it gets; throws from the one it is told to.
class Faulty : public Behaviour {
  public:
    // Name of the handler that throws. Bystanders leave it unset, so none of their handlers match
    // it.
    std::string throwIn;
    bool throwForeign = false;  // something that is not a std::exception
    // Kept by the test: the behaviour itself is gone once its object is destroyed.
    std::shared_ptr<std::map<std::string, int>> calls = std::make_shared<std::map<std::string, int>>();

    void OnCreate() override { Hit("OnCreate"); }
    void OnEnable() override { Hit("OnEnable"); }
    void OnStart() override { Hit("OnStart"); }
    void OnFixedStep() override { Hit("OnFixedStep"); }
    void OnFrame() override { Hit("OnFrame"); }
    void OnLateFrame() override { Hit("OnLateFrame"); }
    void OnDisable() override { Hit("OnDisable"); }
    void OnDestroy() override { Hit("OnDestroy"); }

  private:
    // Counts before throwing, so a failed call is included and the count can be compared with the
    // number of log lines.
    void Hit(const std::string& handler) {
        ++(*calls)[handler];
        if (handler != throwIn) return;
        if (throwForeign) throw 42;
        throw std::runtime_error("boom in " + handler);
    }
};

// A type of its own, because log lines begin with the type's name and a bystander's failure would
// then not pass for one of Faulty.
class Bystander : public Faulty {};

// Matches the whole text, so a line with another handler, object path or message does not count.
int CountLines(const std::string& text) {
    const auto& lines = Log::Lines();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const Log::Line& l) { return l.text == text; }));
}

class DispatchTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        Log::SetEnabled(true);
        // The log is shared by the whole process, so lines left by an earlier test have to go
        // before the engine is built.
        Log::ClearLines();
        engine_ = std::make_unique<Engine>(1, "Main");
    }
    Scene& scene() { return engine_->scene(); }

    std::unique_ptr<Engine> engine_;
};

// The throwing behaviour sits between two others, so "the others still get theirs" covers both
// the ones dispatched before it and after it.
TEST_P(DispatchTest, AThrowingHandlerIsLoggedAndStopsOnlyItself) {
    const std::string handler = GetParam();
    GameObject& root = scene().CreateObject("Root");
    GameObject& child = scene().CreateObject("Child", &root.transform());
    auto& before = root.AddComponent<Bystander>();
    auto& faulty = child.AddComponent<Faulty>();
    // Set after AddComponent and still in time for OnCreate, since that handler does not run until
    // the first frame.
    faulty.throwIn = handler;
    auto& after = child.AddComponent<Bystander>();
    // Copies the shared pointers, because the references to the behaviours dangle once their
    // objects are destroyed further down.
    const auto beforeCalls = before.calls, faultyCalls = faulty.calls, afterCalls = after.calls;

    for (int i = 0; i < 3; ++i) engine_->Frame(0.02f);
    // Switching off and on gives the faulty behaviour one more OnDisable and OnEnable than the
    // bystanders get.
    faulty.SetEnabled(false);
    faulty.SetEnabled(true);
    scene().Destroy(child);
    scene().Destroy(root);
    // Destroyed objects still take part in this frame and are removed at its end, so the frame
    // handlers are expected 4 times: three from the loop and one from here.
    engine_->Frame(0.02f);

    const std::string line = "Faulty." + handler + " on Root/Child: boom in " + handler;
    // Taken from the counter because it depends on the handler: 4 lines for OnFrame, 2 for
    // OnEnable, 1 for OnCreate.
    const int expectedLines = (*faultyCalls)[handler];
    EXPECT_GE(expectedLines, 1);
    EXPECT_EQ(CountLines(line), expectedLines) << "one line per failed call";
    EXPECT_TRUE(std::any_of(Log::Lines().begin(), Log::Lines().end(), [&](const Log::Line& l) {
        return l.text == line && l.level == Log::Level::Error;
    }));

    // Everyone, the faulty one included, got every other handler as if nothing had happened.
    const std::map<std::string, int> expected{{"OnCreate", 1},    {"OnEnable", 2}, {"OnStart", 1},
                                              {"OnFixedStep", 4}, {"OnFrame", 4},  {"OnLateFrame", 4},
                                              {"OnDisable", 2},   {"OnDestroy", 1}};
    // These differ from the faulty one's counts only in OnEnable and OnDisable, as the bystanders
    // were not switched off and on.
    EXPECT_EQ(*beforeCalls, (std::map<std::string, int>{{"OnCreate", 1},
                                                        {"OnEnable", 1},
                                                        {"OnStart", 1},
                                                        {"OnFixedStep", 4},
                                                        {"OnFrame", 4},
                                                        {"OnLateFrame", 4},
                                                        {"OnDisable", 1},
                                                        {"OnDestroy", 1}}));
    EXPECT_EQ(*faultyCalls, expected);
    EXPECT_EQ(*afterCalls, *beforeCalls);
}

// Runs the test once per handler. The strings have to match those passed to Hit, or nothing would
// throw and the check for at least one call would fail.
INSTANTIATE_TEST_SUITE_P(EveryHandler, DispatchTest,
                         ::testing::Values("OnCreate", "OnEnable", "OnStart", "OnFixedStep", "OnFrame",
                                           "OnLateFrame", "OnDisable", "OnDestroy"));

class DispatchFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEnabled(true);
        Log::ClearLines();
        engine_ = std::make_unique<Engine>(1, "Main");
    }
    std::unique_ptr<Engine> engine_;
};

TEST_F(DispatchFrameTest, TheThrowingBehaviourStillGetsLaterFrames) {
    GameObject& arena = engine_->scene().CreateObject("Arena");
    auto& faulty = arena.AddComponent<Faulty>();
    faulty.throwIn = "OnFrame";
    auto& other = arena.AddComponent<Bystander>();
    engine_->Frame(0.02f);
    // The bystander was added after the faulty one, so it is reached even though the handler
    // before it threw.
    EXPECT_EQ((*other.calls)["OnFrame"], 1) << "the same frame";
    EXPECT_EQ((*other.calls)["OnLateFrame"], 1);
    engine_->Frame(0.02f);
    engine_->Frame(0.02f);
    EXPECT_EQ((*faulty.calls)["OnFrame"], 3);
    EXPECT_EQ((*faulty.calls)["OnLateFrame"], 3);
    // One line per frame: a repeated failure is neither merged into one line nor a reason to
    // switch the behaviour off.
    EXPECT_EQ(CountLines("Faulty.OnFrame on Arena: boom in OnFrame"), 3);
}

TEST_F(DispatchFrameTest, SomethingThatIsNotAnExceptionIsLoggedToo) {
    GameObject& arena = engine_->scene().CreateObject("Arena");
    auto& faulty = arena.AddComponent<Faulty>();
    faulty.throwIn = "OnStart";
    // Makes Hit throw an int, which a handler for std::exception does not catch. There is no
    // message to quote, so the line carries a fixed text.
    faulty.throwForeign = true;
    engine_->Frame(0.02f);
    EXPECT_EQ(CountLines("Faulty.OnStart on Arena: unknown exception"), 1);
    // A failed OnStart does not hold back OnFrame, which still runs in the same frame.
    EXPECT_EQ((*faulty.calls)["OnFrame"], 1);
}

}  // namespace engine::dispatch_test
