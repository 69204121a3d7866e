/*
 * Pins down which behaviours the fixed, frame and late passes call, and in what order, when the
 * set changes during a pass or between frames. Each PassCase is one row: Build makes five probes,
 * optional steps change the world before or after the first frame, and then C may run the row's
 * action inside one pass. The journals of that frame and of the next are compared with short
 * strings that Expand spells out. A last test checks that behaviours handling some of the passes
 * stay in them when switched off and on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace engine::pass_test {

using ::testing::ElementsAreArray;

// Every handler call, as "<object name>.<handler>".
std::vector<std::string>* journal = nullptr;

void Note(const Component& c, const char* what) {
    if (journal) journal->push_back(c.gameObject().name + "." + what);
}

// Records every handler; once armed, runs `act` in the named pass and then keeps quiet.
class Probe : public Behaviour {
  public:
    std::string actIn;
    std::function<void()> act;

    void OnCreate() override { Note(*this, "create"); }
    void OnEnable() override { Note(*this, "enable"); }
    void OnStart() override { Note(*this, "start"); }
    void OnDisable() override { Note(*this, "disable"); }
    void OnDestroy() override { Note(*this, "destroy"); }
    void OnFixedStep() override { Pass("fixed"); }
    void OnFrame() override { Pass("frame"); }
    void OnLateFrame() override { Pass("late"); }

  private:
    void Pass(const char* pass) {
        Note(*this, pass);
        // The exchange empties act before the action runs, so it happens once although the pass
        // comes round again in the next frame. actIn is a std::string, so the comparison goes by
        // content and not by pointer.
        if (act && actIn == pass) std::exchange(act, nullptr)();
    }
};

// Five behaviours A..E created in that order, D and E on children of P (which has none); C acts.
struct World {
    // Plain pointers into the engine's scene. After the frame in which a row destroys D, d must
    // not be used again.
    Scene* scene;
    GameObject* p;
    Probe *a, *b, *c, *d, *e;
};

struct PassCase {
    const char* name;
    // Runs ahead of the first frame, which is what activates the scene. A behaviour disabled here
    // has therefore never started, while one disabled in afterFirstFrame has, and the rows tell
    // those two apart.
    std::function<void(World&)> beforeActivation;
    std::function<void(World&)> afterFirstFrame;  // not journalled
    const char* actIn;                            // "fixed", "frame" or "late"; null: C does nothing
    std::function<void(World&)> act;
    // "frame:ABC" stands for A.frame B.frame C.frame; other words are journal entries as they are.
    const char* during;
    // Shows whether the change lasts, and that a start still owed comes at the head of this frame.
    const char* next;
};

// GoogleTest finds this function by its name and signature and uses it to print the parameter when
// a row fails. Without it the report would show the bytes of the struct.
void PrintTo(const PassCase& c, std::ostream* out) {
    *out << c.name;
}

// Splits at white space and keeps the order: "frame:AC B.enable" becomes A.frame, C.frame,
// B.enable. Objects in a group have one-letter names, since each character after the colon counts
// as an object.
std::vector<std::string> Expand(const char* compact) {
    std::vector<std::string> out;
    std::istringstream words(compact);
    for (std::string word; words >> word;) {
        const auto colon = word.find(':');
        if (colon == std::string::npos) {
            out.push_back(word);
            continue;
        }
        for (char name : word.substr(colon + 1))
            out.push_back(std::string(1, name) + "." + word.substr(0, colon));
    }
    return out;
}

class PassTest : public ::testing::TestWithParam<PassCase> {
  protected:
    void SetUp() override { journal = &events_; }
    void TearDown() override {
        // Unloading the scene still calls disable and destroy handlers, which write through
        // journal, so the engine has to go before the pointer is cleared.
        engine_.reset();
        journal = nullptr;
    }

    World Build() {
        Scene& scene = engine_->scene();
        auto probe = [&](const char* name, GameObject* parent) -> Probe& {
            return scene.CreateObject(name, parent ? &parent->transform() : nullptr).AddComponent<Probe>();
        };
        World w{&scene, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        // The order of these calls is the order the passes are expected to keep. P comes between C
        // and D but carries no probe, so it leaves no entries.
        w.a = &probe("A", nullptr);
        w.b = &probe("B", nullptr);
        w.c = &probe("C", nullptr);
        w.p = &scene.CreateObject("P");
        w.d = &probe("D", w.p);
        w.e = &probe("E", w.p);
        return w;
    }

    // The journal of one frame of exactly one fixed step.
    std::vector<std::string> Frame() {
        // Also drops what was journalled between frames, such as the disable entries caused by
        // afterFirstFrame, so the result holds this frame alone.
        events_.clear();
        engine_->Frame(0.02f);
        return events_;
    }

    std::vector<std::string> events_;
    std::unique_ptr<Engine> engine_ = std::make_unique<Engine>(1, "Main");
};

TEST_P(PassTest, CallsWhatIsRunningAtEachStepInCreationOrder) {
    const PassCase& c = GetParam();
    World w = Build();
    if (c.beforeActivation) c.beforeActivation(w);
    // Activates the scene and gets create, enable and start out of the way; its entries are not
    // compared.
    Frame();
    if (c.afterFirstFrame) c.afterFirstFrame(w);
    if (c.actIn) {
        w.c->actIn = c.actIn;
        // Holds c and w by reference. Both live until the end of the test, and the action runs in
        // the first Frame call below.
        w.c->act = [&] { c.act(w); };
    }
    EXPECT_THAT(Frame(), ElementsAreArray(Expand(c.during))) << "the frame C acts in";
    EXPECT_THAT(Frame(), ElementsAreArray(Expand(c.next))) << "the frame after";
}

const auto kAll = "fixed:ABCDE frame:ABCDE late:ABCDE";

// What the rows establish: a behaviour switched off before its turn is skipped at once. One
// switched on that had started before is called in the same pass if its turn is still ahead,
// otherwise from the next pass on. One that never started waits for its start at the next frame.
// Destroying a single behaviour takes it out of the passes at once, whereas destroying its object
// leaves it running to the end of the frame; in both cases disable and destroy come after the late
// pass.
INSTANTIATE_TEST_SUITE_P(ChangesDuringAPass, PassTest,
                         ::testing::Values(PassCase{"NothingChanges", nullptr, nullptr, nullptr, nullptr,
                                                    kAll, kAll},
                                           PassCase{"DisablesALaterOne", nullptr, nullptr, "frame",
                                                    [](World& w) { w.d->SetEnabled(false); },
                                                    "fixed:ABCDE frame:ABC D.disable frame:E late:ABCE",
                                                    "fixed:ABCE frame:ABCE late:ABCE"},
                                           PassCase{"DisablesAnEarlierOne", nullptr, nullptr, "frame",
                                                    [](World& w) { w.b->SetEnabled(false); },
                                                    "fixed:ABCDE frame:ABC B.disable frame:DE late:ACDE",
                                                    "fixed:ACDE frame:ACDE late:ACDE"},
                                           PassCase{"DisablesItself", nullptr, nullptr, "frame",
                                                    [](World& w) { w.c->SetEnabled(false); },
                                                    "fixed:ABCDE frame:ABC C.disable frame:DE late:ABDE",
                                                    "fixed:ABDE frame:ABDE late:ABDE"},
                                           PassCase{"EnablesALaterOneThatHadStarted", nullptr,
                                                    [](World& w) { w.d->SetEnabled(false); }, "frame",
                                                    [](World& w) { w.d->SetEnabled(true); },
                                                    "fixed:ABCE frame:ABC D.enable frame:DE late:ABCDE",
                                                    kAll},
                                           PassCase{"EnablesAnEarlierOneThatHadStarted", nullptr,
                                                    [](World& w) { w.b->SetEnabled(false); }, "frame",
                                                    [](World& w) { w.b->SetEnabled(true); },
                                                    "fixed:ACDE frame:AC B.enable frame:DE late:ABCDE", kAll},
                                           PassCase{"EnablesALaterOneThatNeverStarted",
                                                    [](World& w) { w.d->SetEnabled(false); }, nullptr,
                                                    "frame", [](World& w) { w.d->SetEnabled(true); },
                                                    "fixed:ABCE frame:ABC D.enable frame:E late:ABCE",
                                                    "D.start fixed:ABCDE frame:ABCDE late:ABCDE"},
                                           PassCase{
                                               "SwitchesALaterOneOffAndOn", nullptr, nullptr, "frame",
                                               [](World& w) {
                                                   // D's turn is still to come, so being off for a
                                                   // moment costs it nothing: it is called after C as
                                                   // usual.
                                                   w.d->SetEnabled(false);
                                                   w.d->SetEnabled(true);
                                               },
                                               "fixed:ABCDE frame:ABC D.disable D.enable frame:DE late:ABCDE",
                                               kAll},
                                           PassCase{
                                               "SwitchesAnEarlierOneOffAndOn", nullptr, nullptr, "frame",
                                               [](World& w) {
                                                   // B has had its turn in this pass. Coming back on
                                                   // must not earn it a second frame call, so D and E
                                                   // follow the two entries directly.
                                                   w.b->SetEnabled(false);
                                                   w.b->SetEnabled(true);
                                               },
                                               "fixed:ABCDE frame:ABC B.disable B.enable frame:DE late:ABCDE",
                                               kAll},
                                           PassCase{"DestroysALaterOne", nullptr, nullptr, "frame",
                                                    [](World& w) { w.scene->Destroy(*w.d); },
                                                    "fixed:ABCDE frame:ABCE late:ABCE D.disable D.destroy",
                                                    "fixed:ABCE frame:ABCE late:ABCE"},
                                           PassCase{"DestroysALaterOnesObject", nullptr, nullptr, "frame",
                                                    [](World& w) { w.scene->Destroy(w.d->gameObject()); },
                                                    "fixed:ABCDE frame:ABCDE late:ABCDE D.disable D.destroy",
                                                    "fixed:ABCE frame:ABCE late:ABCE"},
                                           PassCase{"DeactivatesTheParentOfLaterOnes", nullptr, nullptr,
                                                    "frame", [](World& w) { w.p->SetActive(false); },
                                                    "fixed:ABCDE frame:ABC D.disable E.disable late:ABC",
                                                    "fixed:ABC frame:ABC late:ABC"},
                                           PassCase{
                                               "ReactivatesTheParentOfLaterOnes", nullptr,
                                               [](World& w) { w.p->SetActive(false); }, "frame",
                                               [](World& w) { w.p->SetActive(true); },
                                               "fixed:ABC frame:ABC D.enable E.enable frame:DE late:ABCDE",
                                               kAll},
                                           PassCase{
                                               "CreatesOne", nullptr, nullptr, "frame",
                                               [](World& w) {
                                                   // F gets create and enable inside this call but no
                                                   // start, so the rest of this frame, its late pass
                                                   // included, leaves it out. The next frame starts it
                                                   // first and then calls it last in each pass.
                                                   w.scene->CreateObject("F").AddComponent<Probe>();
                                               },
                                               "fixed:ABCDE frame:ABC F.create F.enable frame:DE late:ABCDE",
                                               "F.start fixed:ABCDEF frame:ABCDEF late:ABCDEF"},
                                           PassCase{"DisablesALaterOneInTheFixedStep", nullptr, nullptr,
                                                    "fixed", [](World& w) { w.d->SetEnabled(false); },
                                                    "fixed:ABC D.disable fixed:E frame:ABCE late:ABCE",
                                                    "fixed:ABCE frame:ABCE late:ABCE"},
                                           PassCase{"EnablesAnEarlierOneInTheLateFrame", nullptr,
                                                    [](World& w) { w.b->SetEnabled(false); }, "late",
                                                    [](World& w) { w.b->SetEnabled(true); },
                                                    "fixed:ACDE frame:ACDE late:AC B.enable late:DE", kAll},
                                           // Between frames: whatever order things come back in, the passes
                                           // keep creation order.
                                           PassCase{"ReenabledBetweenFramesInAnotherOrder", nullptr,
                                                    [](World& w) {
                                                        // They come back as D, B, A, while C and E stay on
                                                        // throughout. Passes that just appended whatever was
                                                        // enabled would run C, E, D, B, A; the row demands A
                                                        // to E.
                                                        w.d->SetEnabled(false);
                                                        w.b->SetEnabled(false);
                                                        w.a->SetEnabled(false);
                                                        w.d->SetEnabled(true);
                                                        w.b->SetEnabled(true);
                                                        w.a->SetEnabled(true);
                                                    },
                                                    nullptr, nullptr, kAll, kAll},
                                           PassCase{"ReactivatedBetweenFramesAfterLaterOnes", nullptr,
                                                    [](World& w) {
                                                        // B goes off first and comes back last, after D and
                                                        // E have returned with P. It must still be called
                                                        // second, by its creation and not by the moment it
                                                        // was enabled.
                                                        w.b->gameObject().SetActive(false);
                                                        w.p->SetActive(false);
                                                        w.p->SetActive(true);
                                                        w.b->gameObject().SetActive(true);
                                                    },
                                                    nullptr, nullptr, kAll, kAll}),
                         [](const ::testing::TestParamInfo<PassCase>& info) {
                             // The text becomes part of the test's name, so the rows need names
                             // that differ from each other and consist of letters and digits,
                             // without spaces.
                             return std::string(info.param.name);
                         });

// Handlers left as the engine has them are not called again; overridden ones always are.
class LateOnly : public Behaviour {
  public:
    void OnLateFrame() override { Note(*this, "late"); }
};
class FramesAndSteps : public Behaviour {
  public:
    void OnFixedStep() override { Note(*this, "fixed"); }
    void OnFrame() override { Note(*this, "frame"); }
};
// Declares no handler itself, so a check for overrides that looked at the most derived class alone
// would leave it out of the fixed and frame passes.
class FromAFrameBase : public FramesAndSteps {};  // the override is its base's
class Silent : public Behaviour {};

TEST(PassHooks, EachPassKeepsTheBehavioursThatHandleIt) {
    std::vector<std::string> events;
    journal = &events;
    {
        // The inner block ends the engine while journal still points at events, because unloading
        // the scene writes the last disable and destroy entries there.
        Engine engine(1, "Main");
        Scene& scene = engine.scene();
        // Overrides nothing and comes first in the scene, so the expected list has no entry of S,
        // and the others must be called just the same.
        scene.CreateObject("S").AddComponent<Silent>();
        auto& late = scene.CreateObject("L").AddComponent<LateOnly>();
        scene.CreateObject("F").AddComponent<FramesAndSteps>();
        auto& derived = scene.CreateObject("D").AddComponent<FromAFrameBase>();
        // Ordered by pass first and by creation within a pass: L was created before F and D, yet
        // its one entry comes last because the late pass does.
        const std::vector<std::string> steady = {"F.fixed", "D.fixed", "F.frame", "D.frame", "L.late"};
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            engine.Frame(0.02f);
            // The frame just run is left out of the comparison: in the first round it holds the
            // activation and the starts, later it is the first frame after the switching. The
            // frame that follows must be steady again.
            events.clear();
            engine.Frame(0.02f);
            EXPECT_EQ(events, steady);
            // Off and on again between frames: still in every pass it handles.
            late.SetEnabled(false);
            late.SetEnabled(true);
            // Switches the whole object where late had its own switch used, so both ways of
            // leaving and rejoining the passes are covered.
            derived.gameObject().SetActive(false);
            derived.gameObject().SetActive(true);
        }
    }
    journal = nullptr;
}

}  // namespace engine::pass_test
