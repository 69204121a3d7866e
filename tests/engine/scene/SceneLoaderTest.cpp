/*
 * Loads scene and template files, written by each test into a temporary folder, through LoadScene,
 * then checks the objects that come out or the message of the refusal. The components declared
 * first reflect their fields under the names the JSON uses, so the loader can fill them and the
 * tests can read them back. The fixture owns the folder and one Engine; templates must be on disk
 * before the scene that names them is loaded. Good files are checked for values, overrides,
 * references and clones. Bad ones run through a single parameterised test fed by a table of texts,
 * each paired with the place and reason its refusal must give.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectBuilder.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TypeRegistry.h"

namespace engine::loader_test {

// Scene text may give a mood by name or by number, so the order matters: "mood": 2 must load as
// Sad, and a number past the last enumerator is refused.
enum class Mood { Calm, Angry, Sad };

}  // namespace engine::loader_test

// A template of namespace engine can't be specialised from inside a namespace nested in it, so
// loader_test is closed before this and reopened after.
template <>
struct engine::EnumNames<engine::loader_test::Mood> {
    // Listed in the order of the enumerators, since a name's position stands for its value:
    // "Angry" is at index 1, which is Mood::Angry.
    static constexpr const char* const names[] = {"Calm", "Angry", "Sad"};
    // Has to match the length of names. It sets the accepted range, so 3 gives the "0..2" that the
    // EnumOutOfRange case expects for 7.
    static constexpr int count = 3;
};

namespace engine::loader_test {

namespace fs = std::filesystem;

// A component with almost no content, used as a target for typed references and as a label: its
// note tells which file or override an object's marker came from.
class LoadMarker : public Behaviour {
  public:
    std::string note;
    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("note", &LoadMarker::note);
    }
};
RA_COMPONENT(LoadMarker);

// A record nested in a component, not a component itself. LoadProbe holds one directly and a list
// of them, so field errors and references are tested at both depths.
struct Drop {
    std::string item;
    int count = 0;
    // A reference inside a record has to be resolved, moved into the extending template and
    // remapped in clones just like one held directly by the component.
    Ref<GameObject> target;
    template <class S>
    static void Reflect(RecordBuilder<S>& t) {
        t.Field("item", &Drop::item);
        t.Field("count", &Drop::count);
        t.Field("target", &Drop::target);
    }
};

// Gathers fields of many kinds in one component: plain values, vectors, an enum, a record, lists
// and references. The tests set a few of them and check the rest of the behaviour through what was
// read, inherited or refused.
class LoadProbe : public Behaviour {
  public:
    bool flag = false;
    int hits = 0;
    // Narrower than int so that range checks show: 65535 must load unchanged, while -1 must be
    // refused and not wrap round to 65535.
    unsigned short small = 0;
    float speed = 0;
    std::string label;
    Vector3 offset{0, 0, 0};
    // Scene text writes this as three Euler angles, as in "turn": [10, 20, 30], although four
    // numbers are stored.
    Quaternion turn{1, 0, 0, 0};
    Color tint;
    Mood mood = Mood::Calm;
    Drop drop;
    std::vector<int> levels;
    std::vector<Drop> drops;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    // The file names an object, and the field's type decides what is stored: here the LoadMarker
    // on that object. An object without one is refused with "has no LoadMarker".
    Ref<LoadMarker> marker;
    // One list may mix scene objects and templates, which matters for cloning, where the two are
    // treated differently.
    std::vector<Ref<GameObject>> pool;

    // The strings are the member names used in scene files and in the JSON pointers of error
    // messages, so renaming one means changing the texts and the expected pointers below.
    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("flag", &LoadProbe::flag);
        t.Field("hits", &LoadProbe::hits);
        t.Field("small", &LoadProbe::small);
        t.Field("speed", &LoadProbe::speed);
        t.Field("label", &LoadProbe::label);
        t.Field("offset", &LoadProbe::offset);
        t.Field("turn", &LoadProbe::turn);
        t.Field("tint", &LoadProbe::tint);
        t.Field("mood", &LoadProbe::mood);
        t.Field("drop", &LoadProbe::drop);
        t.Field("levels", &LoadProbe::levels);
        t.Field("drops", &LoadProbe::drops);
        t.Field("target", &LoadProbe::target);
        t.Field("anchor", &LoadProbe::anchor);
        t.Field("marker", &LoadProbe::marker);
        t.Field("pool", &LoadProbe::pool);
    }
};
RA_COMPONENT(LoadProbe);

// A subclass reflects its base's fields first, then its own.
class LoadProbeDeluxe : public LoadProbe {
  public:
    int extra = 0;
    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        // The "hits" and "mood" that the object Loose sets on its LoadProbeDeluxe are described by
        // this call alone.
        LoadProbe::Reflect(t);
        t.Field("extra", &LoadProbeDeluxe::extra);
    }
};
RA_COMPONENT(LoadProbeDeluxe);

// Gives each test its own folder and its own Engine, so no file or object is carried from one test
// to the next.
class SceneLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side apart. A
        // parameterised test has a slash in its name, as in
        // "IsRefusedWithFileJsonPointerAndReason/EnumName", so dir_ is then one folder deeper and
        // its parents have to be created too.
        dir_ = fs::temp_directory_path() / ("ra-loader-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind, so an old
        // template can't be picked up by a test that expects it to be absent.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "templates");
        engine_ = std::make_unique<Engine>(1, "Main");
    }
    void TearDown() override {
        // The engine is destroyed before its folder is removed, so it doesn't outlive the files it
        // was loaded from.
        engine_.reset();
        fs::remove_all(dir_);
    }

    // Binary mode keeps the bytes as given, which the expected byte counts and line and column
    // numbers depend on. The stream closes on return, so the text is on disk before a loader opens
    // it.
    void WriteFile(const fs::path& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // The name is given without its extension. ".json" is appended to the string, so a name with
    // dots such as "Two..Dots" becomes "Two..Dots.json" with nothing replaced.
    void Template(const std::string& name, const std::string& text) {
        WriteFile(dir_ / "templates" / (name + ".json"), text);
    }
    fs::path SceneFile() const { return dir_ / "scene.json"; }
    // Loads into the one scene of this test's engine, with relative order left to the caller:
    // templates first, then this. A SceneError passes through, so in a test of a good file it
    // counts as a failure.
    void Load(const std::string& sceneText) {
        WriteFile(SceneFile(), sceneText);
        LoadScene(scene(), SceneFile(), dir_ / "templates");
    }
    // The message of the refusal, or "" when the scene loads.
    std::string Refusal(const std::string& sceneText) {
        // Only SceneError counts as a refusal. Another kind of exception leaves this method and
        // fails the test, so a bad file can't pass by causing some other error.
        try {
            Load(sceneText);
        } catch (const SceneError& e) {
            return e.what();
        }
        return "";
    }

    Scene& scene() { return engine_->scene(); }
    // Throws instead of returning null, so a wrong path fails the test with the path in the
    // message, and callers can use the result directly inside an expression.
    GameObject& Object(const std::string& path) {
        GameObject* found = scene().Find(path);
        if (!found) throw std::runtime_error("no object " + path);
        return *found;
    }
    // Goes through Object, so a missing object and an object without a probe give different
    // messages.
    LoadProbe& Probe(const std::string& path) {
        LoadProbe* probe = Object(path).GetComponent<LoadProbe>();
        if (!probe) throw std::runtime_error("no probe on " + path);
        return *probe;
    }

    fs::path dir_;
    std::unique_ptr<Engine> engine_;
};

// One scene uses nearly every feature at once. World/A refers to World/B and Loose, which both
// stand after it in the file, so those references can be resolved only once the later objects
// exist.
TEST_F(SceneLoaderTest, AGoodSceneBuildsTheTreeWithItsFieldsAndReferences) {
    Load(R"({
      "scene": "Arena",
      "layers": {"Wall": 7},
      "// note": "keys starting with // are comments",
      "objects": [
        {"name": "World", "children": [
          {"name": "A", "layer": "Ragdoll", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
           "scale": [2, 2, 2],
           "components": [{"type": "LoadProbe", "flag": true, "hits": 3, "small": 65535, "speed": 1.5,
             "label": "first", "offset": [4, 5, 6], "turn": [10, 20, 30], "tint": "#FF000080", "mood": "Angry",
             "drop": {"item": "coin", "count": 2, "target": {"ref": "World/B"}},
             "levels": [1, 2, 3],
             "drops": [{"item": "gem", "target": {"ref": "Loose"}}, {"item": "none", "target": null}],
             "target": {"ref": "World/B"}, "anchor": {"ref": "World/B"}, "marker": {"ref": "World/B"},
             "pool": [{"ref": "Loose"}, {"ref": "World"}]}]},
          {"name": "B", "active": false, "layer": 7, "components": [{"type": "LoadMarker", "note": "b",
            "enabled": false}]}
        ]},
        {"name": "Loose", "components": [{"type": "LoadProbeDeluxe", "hits": 9, "extra": 4, "mood": 2}]}
      ]})");

    EXPECT_EQ(scene().name(), "Arena");
    // 7 is the lowest number a scene may give a layer, as the LayerOutOfRange case shows with its
    // "7..31".
    EXPECT_EQ(scene().layers().NameToLayer("Wall"), 7);
    ASSERT_EQ(scene().roots().size(), 2u);
    GameObject& a = Object("World/A");
    GameObject& b = Object("World/B");
    // "Ragdoll" isn't among the layers this scene declares, so the name must be known beforehand;
    // its number 6 lies just below the range open to scenes.
    EXPECT_EQ(a.layer, 6);
    EXPECT_EQ(a.tag, "Player");
    EXPECT_EQ(a.transform().localPosition(), Vector3(1, 2, 3));
    // The expected turn is built from the same angles as in the file, so the test needs no
    // written-out quaternion.
    EXPECT_TRUE(SameRotation(a.transform().localRotation(), FromEuler({0, 90, 0})));
    EXPECT_EQ(a.transform().localScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(b.activeSelf());
    EXPECT_EQ(b.layer, 7);
    ASSERT_NE(b.GetComponent<LoadMarker>(), nullptr);
    EXPECT_EQ(b.GetComponent<LoadMarker>()->note, "b");
    EXPECT_FALSE(b.GetComponent<LoadMarker>()->enabled());

    const LoadProbe& p = Probe("World/A");
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.hits, 3);
    EXPECT_EQ(p.small, 65535);
    EXPECT_FLOAT_EQ(p.speed, 1.5f);
    EXPECT_EQ(p.label, "first");
    EXPECT_EQ(p.offset, Vector3(4, 5, 6));
    EXPECT_TRUE(SameRotation(p.turn, FromEuler({10, 20, 30})));
    EXPECT_FLOAT_EQ(p.tint.r, 1);
    EXPECT_FLOAT_EQ(p.tint.g, 0);
    // The last two hex digits of "#FF000080" are the alpha: 0x80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(p.tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p.mood, Mood::Angry);
    EXPECT_EQ(p.drop.item, "coin");
    EXPECT_EQ(p.drop.count, 2);
    EXPECT_EQ(p.drop.target.get(), &b);
    EXPECT_THAT(p.levels, ::testing::ElementsAre(1, 2, 3));
    ASSERT_EQ(p.drops.size(), 2u);
    EXPECT_EQ(p.drops[0].item, "gem");
    EXPECT_EQ(p.drops[0].target.get(), &Object("Loose"));
    // An explicit null is a valid reference that points at nothing, unlike a path that finds no
    // object, which is refused.
    EXPECT_FALSE(p.drops[1].target);
    EXPECT_EQ(p.target.get(), &b);
    // The fields target, anchor and marker all hold the same text, {"ref": "World/B"}, and must
    // end up as the object, its transform and its marker.
    EXPECT_EQ(p.anchor.get(), &b.transform());
    EXPECT_EQ(p.marker.get(), b.GetComponent<LoadMarker>());
    ASSERT_EQ(p.pool.size(), 2u);
    EXPECT_EQ(p.pool[0].get(), &Object("Loose"));
    EXPECT_EQ(p.pool[1].get(), &Object("World"));

    auto* deluxe = Object("Loose").GetComponent<LoadProbeDeluxe>();
    ASSERT_NE(deluxe, nullptr);
    EXPECT_EQ(deluxe->hits, 9);
    EXPECT_EQ(deluxe->extra, 4);
    // The file gives the number 2 here, where World/A gave a name.
    EXPECT_EQ(deluxe->mood, Mood::Sad);

    EXPECT_FALSE(scene().activated()) << "loading starts nothing";
}

// Puts three templates on disk: Body, Worker which extends it, and Coin, which Body refers to as a
// template without placing it. The tests tell the layers apart by values such as hits, 1 in Body
// and 5 in Worker.
class TemplateTest : public SceneLoaderTest {
  protected:
    void SetUp() override {
        // Must come first: it creates the folder that the Template calls write into.
        SceneLoaderTest::SetUp();
        // The shared body: its probe points at its own hand.
        Template("Body", R"({
          "components": [{"type": "LoadProbe", "hits": 1, "label": "body", "target": {"ref": "./Hand"},
                          "marker": {"ref": "./Hand"}, "drop": {"item": "tooth", "target": {"ref": "."}},
                          "pool": [{"ref": "./Foot"}, {"template": "Coin"}]}],
          "children": [
            {"name": "Hand", "components": [{"type": "LoadMarker", "note": "hand"}]},
            {"name": "Foot"}
          ]})");
        Template("Coin", R"({"components": [{"type": "LoadMarker", "note": "coin"}]})");
        // Repeats LoadProbe and Hand, which Body already has, to patch them, and adds Hat, which
        // Body lacks. Everything not mentioned, such as the label and Foot, has to come from Body.
        Template("Worker", R"({
          "extends": "Body",
          "components": [{"type": "LoadProbe", "hits": 5}],
          "children": [
            {"name": "Hand", "position": [1, 0, 0], "components": [{"type": "LoadMarker", "note": "worker hand"}]},
            {"name": "Hat", "components": [{"type": "LoadMarker", "note": "hat"}]}
          ]})");
    }
};

// Keep places neither template in the scene; it just refers to them. That is enough to have both
// loaded, so FindTemplate can return them for inspection.
TEST_F(TemplateTest, ATemplateExtendsAnotherWithOverrides) {
    Load(R"({"scene": "Main", "objects": [{"name": "Keep", "components": [
        {"type": "LoadProbe", "pool": [{"template": "Worker"}, {"template": "Body"}]}]}]})");
    GameObject* worker = scene().FindTemplate("Worker");
    GameObject* body = scene().FindTemplate("Body");
    ASSERT_NE(worker, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(Probe("Keep").pool[0].get(), worker);
    EXPECT_EQ(Probe("Keep").pool[1].get(), body);

    const LoadProbe& w = *worker->GetComponent<LoadProbe>();
    EXPECT_EQ(w.hits, 5) << "patched";
    EXPECT_EQ(w.label, "body") << "inherited";
    ASSERT_EQ(worker->GetComponents<LoadProbe>().size(), 1u) << "patched, not added";
    // Hand and Foot come from Body and Hat from Worker. Worker's Hand is matched by name with the
    // inherited one, so the sum is 3 and not 4.
    ASSERT_EQ(worker->transform().childCount(), 3);
    Transform* hand = worker->transform().Find("Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(hand->gameObject().GetComponent<LoadMarker>()->note, "worker hand");
    EXPECT_EQ(hand->gameObject().GetComponents<LoadMarker>().size(), 1u);
    ASSERT_NE(worker->transform().Find("Foot"), nullptr);
    ASSERT_NE(worker->transform().Find("Hat"), nullptr);

    // References inside the base now point inside the extension.
    EXPECT_EQ(w.target.get(), &hand->gameObject());
    EXPECT_EQ(w.marker.get(), hand->gameObject().GetComponent<LoadMarker>());
    // Body wrote this as {"ref": "."}, the template's own root, so after extension it must mean
    // Worker's root.
    EXPECT_EQ(w.drop.target.get(), worker);
    EXPECT_EQ(w.pool[0].get(), &worker->transform().Find("Foot")->gameObject());
    EXPECT_EQ(w.pool[1].get(), scene().FindTemplate("Coin")) << "a template stays itself";

    // The base is untouched.
    EXPECT_EQ(body->GetComponent<LoadProbe>()->hits, 1);
    EXPECT_EQ(body->transform().childCount(), 2);
    // Checks the other direction as well: building Worker must not have redirected Body's own
    // reference to Worker's Hand.
    EXPECT_EQ(body->GetComponent<LoadProbe>()->target.get(), &body->transform().Find("Hand")->gameObject());
}

// Overrides are paired by order among entries of the same type or name. The first LoadMarker entry
// sets nothing, so "m1" stays; the second turns "m2" into "second" and disables it; the third has
// no partner in Rack and is added.
TEST_F(SceneLoaderTest, RepeatedNamesAndTypesArePatchedInOrderAndExtraOnesAdded) {
    Template("Rack",
             R"({"components": [{"type": "LoadMarker", "note": "m1"}, {"type": "LoadMarker", "note": "m2"}],
                          "children": [{"name": "Slot", "position": [1, 0, 0]}, {"name": "Slot", "position": [2, 0, 0]}]})");
    Load(R"({"scene": "Main", "objects": [{"template": "Rack", "name": "R",
        "components": [{"type": "LoadMarker"}, {"type": "LoadMarker", "note": "second", "enabled": false},
                       {"type": "LoadMarker", "note": "third"}],
        "children": [{"name": "Slot"}, {"name": "Slot", "scale": [3, 3, 3]}, {"name": "Slot", "position": [9, 0, 0]}]}]})");
    GameObject& rack = Object("R");
    const auto markers = rack.GetComponents<LoadMarker>();
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0]->note, "m1");
    EXPECT_EQ(markers[1]->note, "second");
    EXPECT_FALSE(markers[1]->enabled());
    EXPECT_EQ(markers[2]->note, "third");
    ASSERT_EQ(rack.transform().childCount(), 3);
    // Slots pair up the same way: the first keeps x = 1, the second keeps x = 2 and gains a scale,
    // and the third is a new child at x = 9.
    EXPECT_EQ(rack.transform().GetChild(0).localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(rack.transform().GetChild(1).localPosition(), Vector3(2, 0, 0));
    EXPECT_EQ(rack.transform().GetChild(1).localScale(), Vector3(3, 3, 3));
    EXPECT_EQ(rack.transform().GetChild(2).localPosition(), Vector3(9, 0, 0));
}

// Places the same template twice, with overrides on W1 alone, so that W2 shows what leaks from one
// instance to another or into the template.
TEST_F(TemplateTest, TemplateInstancesTakeTheirOwnOverridesAndPointInsideThemselves) {
    Load(R"({"scene": "Main", "objects": [
        {"name": "Slots", "children": [
          {"template": "Worker", "name": "W1", "position": [3, 0, 0],
           "components": [{"type": "LoadProbe", "label": "first", "anchor": {"ref": "./Hat"}}],
           "children": [{"name": "Foot", "active": false}, {"name": "Tail"}]},
          {"template": "Worker", "name": "W2"}
        ]}]})");
    GameObject& w1 = Object("Slots/W1");
    GameObject& w2 = Object("Slots/W2");
    EXPECT_EQ(w1.transform().localPosition(), Vector3(3, 0, 0));
    const LoadProbe& p1 = Probe("Slots/W1");
    const LoadProbe& p2 = Probe("Slots/W2");
    EXPECT_EQ(p1.label, "first");
    // The label comes from the instance, while hits still comes from Worker; W2 below has its
    // label from Body, two layers down.
    EXPECT_EQ(p1.hits, 5);
    EXPECT_EQ(p2.label, "body");
    EXPECT_EQ(p1.target.get(), &Object("Slots/W1/Hand"));
    EXPECT_EQ(p2.target.get(), &Object("Slots/W2/Hand"));
    EXPECT_EQ(p1.marker.get(), Object("Slots/W1/Hand").GetComponent<LoadMarker>());
    EXPECT_EQ(p1.anchor.get(), &Object("Slots/W1/Hat").transform()) << "relative to the instance";
    EXPECT_FALSE(p2.anchor);
    // The entry for Foot patches W1's own copy, so the Foot of W2 must stay active.
    EXPECT_FALSE(Object("Slots/W1/Foot").activeSelf());
    EXPECT_TRUE(Object("Slots/W2/Foot").activeSelf());
    // Hand, Foot and Hat come from the template and Tail is added by the instance, which makes 4;
    // the patched Foot adds nothing.
    EXPECT_EQ(w1.transform().childCount(), 4);
    EXPECT_EQ(w2.transform().childCount(), 3);
    EXPECT_EQ(p1.pool[1].get(), scene().FindTemplate("Coin"));
}

// The overrides give W1 references of three sorts: into its own hierarchy, to an outside object
// and to a template. Only the first sort may change in a clone.
TEST_F(TemplateTest, ClonesRemapReferencesInsideAndKeepOnesOutside) {
    Load(R"({"scene": "Main", "objects": [
        {"name": "Outside"},
        {"template": "Worker", "name": "W1",
         "components": [{"type": "LoadProbe", "anchor": {"ref": "Outside"},
                         "drops": [{"item": "in", "target": {"ref": "./Hat"}}, {"item": "out", "target": {"ref": "Outside"}}],
                         "pool": [{"ref": "./Foot"}, {"ref": "Outside"}, {"template": "Coin"}]}]}]})");
    // Loading alone starts nothing, so a frame is run first and the clone is taken from a running
    // scene.
    engine_->Frame(0.02f);
    GameObject& original = Object("W1");
    GameObject& clone = Instantiate(original, {5, 0, 0}, kIdentity);
    ASSERT_NE(&clone, &original);
    const LoadProbe& c = *clone.GetComponent<LoadProbe>();
    Transform* hand = clone.transform().Find("Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(c.target.get(), &hand->gameObject());
    EXPECT_EQ(c.marker.get(), hand->gameObject().GetComponent<LoadMarker>());
    EXPECT_EQ(c.drop.target.get(), &clone) << "a reference to the root itself";
    // The two entries of this list need opposite treatment, so remapping has to decide for each
    // reference and not for the list as a whole.
    EXPECT_EQ(c.drops[0].target.get(), &clone.transform().Find("Hat")->gameObject());
    EXPECT_EQ(c.drops[1].target.get(), &Object("Outside"));
    EXPECT_EQ(c.anchor.get(), &Object("Outside").transform());
    EXPECT_EQ(c.pool[0].get(), &clone.transform().Find("Foot")->gameObject());
    // The pool written on W1 takes the place of the one from Body: index 1 is now Outside, where
    // Body had Coin.
    EXPECT_EQ(c.pool[1].get(), &Object("Outside"));
    EXPECT_EQ(c.pool[2].get(), scene().FindTemplate("Coin"));
    EXPECT_EQ(clone.transform().position(), Vector3(5, 0, 0));
    // The original still points into itself.
    EXPECT_EQ(Probe("W1").target.get(), &Object("W1/Hand"));
}

// Guards against remapping by bare address. If a clone looked up the old pointer of a destroyed
// target, it could find an unrelated new object that happens to occupy the same memory.
TEST_F(TemplateTest, ACloneKeepsADestroyedReferenceAbsent) {
    Load(R"({"scene": "Main", "objects": [
        {"name": "Doomed"},
        {"name": "Holder", "components": [{"type": "LoadProbe", "target": {"ref": "Doomed"}}]}]})");
    engine_->Frame(0.02f);
    // Kept as a plain address and compared later, but not dereferenced, since the object behind it
    // will be gone.
    const void* deadAddress = &Object("Doomed");
    scene().Destroy(Object("Doomed"));
    // A frame runs between Destroy and the checks, so the test doesn't depend on the object being
    // freed at once.
    engine_->Frame(0.02f);
    ASSERT_FALSE(Probe("Holder").target);
    // A new object inside the cloned hierarchy may take the dead one's memory; the dead reference must
    // not come back to life as that object's clone.
    GameObject* reuse = nullptr;
    // The new objects are made children of Holder because those are cloned along with it, which
    // puts the reused address among the objects being remapped. The loop stops at the first match,
    // or after 64 tries.
    for (int i = 0; i < 64 && !reuse; ++i) {
        GameObject& child = scene().CreateObject("Part" + std::to_string(i), &Object("Holder").transform());
        if (&child == deadAddress) reuse = &child;
    }
    // Without a reused address the last check would pass without proving anything, so the test is
    // reported as skipped instead.
    if (!reuse) GTEST_SKIP() << "the allocator did not reuse the address (sanitizer quarantine?)";
    GameObject& clone = Instantiate(Object("Holder"));
    EXPECT_FALSE(clone.GetComponent<LoadProbe>()->target);
}

// One row of the refusal table. The texts are plain pointers, so strings built at run time must
// live at namespace scope and outlast the tests.
struct BadCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    const char* scene;
    // Where it is refused: the file (scene.json or a template's file) and the JSON pointer in it.
    const char* file;
    // "/" stands for the file as a whole, as with a syntax error. Slashes and tildes in member
    // names are escaped: "a/b~c" appears as "a~1b~0c".
    const char* pointer;
    // Matched as a part of the message, so a row needs to give just the words that matter.
    const char* reason;
    // Template names without extension, mapped to their file texts. The default lets rows that
    // need no template leave this out.
    std::map<std::string, std::string> templates = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in BadCase's namespace.
// Printing the name alone keeps the scene texts, some of them thousands of levels deep, out of the
// test output.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusalTest : public SceneLoaderTest, public ::testing::WithParamInterface<BadCase> {};

// A refusal must name the right file and the exact place in it, as well as the reason; a scene
// that is refused for some other fault fails here.
TEST_P(RefusalTest, IsRefusedWithFileJsonPointerAndReason) {
    const BadCase& c = GetParam();
    for (const auto& [name, text] : c.templates) Template(name, text);
    const std::string message = Refusal(c.scene);
    // Refusal returns an empty string when nothing was thrown, and the test stops, as there is no
    // message to examine.
    ASSERT_FALSE(message.empty()) << "the file was accepted";
    const fs::path file = std::string(c.file) == "scene.json" ? SceneFile() : dir_ / "templates" / c.file;
    // The closing ": " pins the end of the pointer: an expected "/objects/0" doesn't match a
    // message about "/objects/0/layer".
    const std::string where = file.string() + ": " + c.pointer + ": ";
    // An error in the scene file must open the message. For one inside a template the place may
    // come later, so that other text can stand before it.
    if (file == SceneFile())
        EXPECT_TRUE(message.starts_with(where)) << message;
    else
        EXPECT_NE(message.find(where), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
}

// A second root object for the probe's references to find, with a LoadMarker so that a reference
// to it suits a marker field too.
const char* const kWithB = R"({"name": "B", "components": [{"type": "LoadMarker"}]})";

// Puts the given members, written without an outer comma, into the probe of object A. A fault in
// "hits" is therefore at /objects/0/components/0/hits, and B is always there as /objects/1.
std::string OneProbe(const std::string& fields) {
    return std::string(
               R"({"scene": "Main", "objects": [{"name": "A", "components": [{"type": "LoadProbe", )") +
           fields + "}]}, " + kWithB + "]}";
}

// Stored as strings so the table reads as the files do.
const std::string kHitsText = OneProbe(R"("hits": "three")");
const std::string kFloatText = OneProbe(R"("speed": "fast")");
const std::string kVectorSize = OneProbe(R"("offset": [1, 2])");
const std::string kVectorItem = OneProbe(R"("offset": [1, "x", 3])");
const std::string kEnumName = OneProbe(R"("mood": "Happy")");
const std::string kEnumRange = OneProbe(R"("mood": 7)");
const std::string kRecordField = OneProbe(R"("drop": {"itemz": "coin"})");
// A number with a fraction must be refused for an int field, not cut down to 1.
const std::string kRecordType = OneProbe(R"("drop": {"count": 1.5})");
const std::string kListItem = OneProbe(R"("levels": [1, "two"])");
// Beyond the 2,147,483,647 that a 32-bit int can hold, so it must be reported and not truncated.
const std::string kIntRange = OneProbe(R"("hits": 10000000000)");
const std::string kUnsignedRange = OneProbe(R"("small": -1)");
const std::string kUnknownField = OneProbe(R"("bogus": 1)");
const std::string kBoolText = OneProbe(R"("flag": "yes")");
// Has the right length and the leading #, but G is not a hex digit.
const std::string kColour = OneProbe(R"("tint": "#GG0000")");
const std::string kDangling = OneProbe(R"("target": {"ref": "Nowhere"})");
// The first reference is good, so the error must be reported at index 1 and not at the list as a
// whole.
const std::string kDanglingInList = OneProbe(R"("pool": [{"ref": "B"}, {"ref": "B/Gone"}])");
const std::string kDanglingInRecord = OneProbe(R"("drops": [{"target": {"ref": "Gone"}}])");
// A exists but carries a LoadProbe and no LoadMarker, so the path is found and the component is
// what's missing.
const std::string kNoSuchComponent = OneProbe(R"("marker": {"ref": "A"})");
const std::string kNotAReference = OneProbe(R"("target": "B")");
// An object named B does exist in the scene; it is the leading "./" that has no meaning outside a
// template.
const std::string kRelativeOutside = OneProbe(R"("target": {"ref": "./B"})");
const std::string kMissingTemplateRef = OneProbe(R"("target": {"template": "Ghost"})");

// `levels` objects, each the only child of the one before; `innermost` is the last one's description.
std::string Nested(int levels, const std::string& innermost = R"({"name": "Leaf"})") {
    std::string text;
    // Counting from 1 leaves the innermost object as one of the levels: Nested(1) is the innermost
    // text alone, and Nested(3) wraps it twice. The second loop must run equally often to close
    // what this one opens.
    for (int i = 1; i < levels; ++i) text += R"({"children": [)";
    text += innermost;
    for (int i = 1; i < levels; ++i) text += "]}";
    return text;
}
// The outermost object is the scene's only root, /objects/0, and counts as level 1.
std::string NestedScene(int levels, const std::string& innermost = R"({"name": "Leaf"})") {
    return R"({"scene": "Main", "objects": [)" + Nested(levels, innermost) + "]}";
}
// The pointer part that matches Nested: ChildSteps(2) gives "/children/0/children/0", which leads
// from level 1 to level 3.
std::string ChildSteps(int n) {
    std::string steps;
    for (int i = 0; i < n; ++i) steps += "/children/0";
    return steps;
}

// Made of plain letters, so its length is the one thing that can make it unfit as a template name.
// It stands above the strings built from it because they are initialised in order.
const std::string kLongName(300, 'x');
const std::string kLongTemplateField = OneProbe(R"("pool": [{"template": ")" + kLongName + R"("}])");
const std::string kLongTemplateObject =
    R"({"scene": "Main", "objects": [{"template": ")" + kLongName + R"("}]})";
const std::string kLongExtends = R"({"extends": ")" + kLongName + R"("})";
// Far deeper than the limit, so the loader has to stop at the first level too many and not walk
// down to the leaf.
const std::string kDeepChildren = NestedScene(15000);
// /objects/0 is level 1, so 256 further steps lead to level 257, the first one past the limit.
const std::string kDeepAt = "/objects/0" + ChildSteps(kMaxObjectDepth);
// 200 levels of template under 100 levels of scene: each file is within the limit, the result is not.
const std::string kTallTemplate = Nested(200);
// The template's root lands on level 100 and its leaf on level 100 + 199 = 299, which is over 256.
const std::string kTallPlaced = NestedScene(100, R"({"template": "Tall"})");
// 99 steps below level 1 is level 100, the object that places the template. The error belongs
// there, since the template's file breaks no limit by itself.
const std::string kTallAt = "/objects/0" + ChildSteps(99);

// One byte more than a template file may hold.
const std::string kHugeTemplate = [] {
    // Valid JSON, and the spaces added after it are legal there too, so the size is the only
    // ground for refusal.
    std::string text = R"({"name": "Huge"})";
    // The text is 16 bytes long, so 4,194,289 spaces bring it to 4,194,305, one over the limit.
    return text + std::string(kMaxSceneFileBytes + 1 - text.size(), ' ');
}();
// A template of 1,001 objects placed 19 times: with the template itself, past the ceiling.
const std::string kThousandObjects = [] {
    std::string children;
    for (int i = 0; i < 1000; ++i) children += i ? ", {}" : "{}";
    return R"({"children": [)" + children + "]}";
}();
// The template and 18 instances make 19 * 1,001 = 19,019 objects. The nineteenth would bring the
// total to 20,020, past 20,000, so the refusal is expected at /objects/18.
const std::string kNineteenInstances = [] {
    std::string objects;
    for (int i = 0; i < 19; ++i) objects += std::string(i ? ", " : "") + R"({"template": "Thousand"})";
    return R"({"scene": "Main", "objects": [)" + objects + "]}";
}();

INSTANTIATE_TEST_SUITE_P(
    BadFiles, RefusalTest,
    ::testing::Values(
        BadCase{"SyntaxError", "{\"scene\": \"Main\",\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]}",
                "scene.json", "/", "syntax error at line 3, column 18"},
        // The column is that of the last character read: the end of the unexpected token.
        BadCase{"SyntaxErrorOnTheFirstLine", "{\"scene\" \"Main\"}", "scene.json", "/",
                "syntax error at line 1, column 15"},
        BadCase{"TruncatedFile", "{\"scene\": \"Main\", \"objects\": [", "scene.json", "/",
                "syntax error at line 1"},
        BadCase{"NotAnObject", "[]", "scene.json", "/", "a scene file holds an object"},
        BadCase{"NoSceneName", R"({"objects": []})", "scene.json", "/", "needs a \"scene\" name"},
        BadCase{"UnknownSceneMember", R"({"scene": "Main", "objects": [], "colour": 1})", "scene.json",
                "/colour", "unknown member 'colour'"},
        BadCase{"LayerOutOfRange", R"({"scene": "Main", "layers": {"Low": 3}, "objects": []})", "scene.json",
                "/layers/Low", "numbered 7..31"},
        BadCase{"UnknownComponentType",
                R"({"scene": "Main", "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "scene.json", "/objects/0/components/0/type", "unknown component type 'Nope'"},
        BadCase{"ComponentWithoutType",
                R"({"scene": "Main", "objects": [{"name": "A", "components": [{"hits": 1}]}]})", "scene.json",
                "/objects/0/components/0", "needs a \"type\""},
        BadCase{"UnknownObjectMember", R"({"scene": "Main", "objects": [{"name": "A", "colour": "red"}]})",
                "scene.json", "/objects/0/colour", "unknown member 'colour'"},
        BadCase{"MemberNamesAreEscapedInThePointer",
                R"({"scene": "Main", "objects": [{"name": "A", "a/b~c": 1}]})", "scene.json",
                "/objects/0/a~1b~0c", "unknown member 'a/b~c'"},
        BadCase{"UnknownLayerName", R"({"scene": "Main", "objects": [{"name": "A", "layer": "Lava"}]})",
                "scene.json", "/objects/0/layer", "unknown layer 'Lava'"},
        BadCase{
            "DeepChild",
            R"({"scene": "Main", "objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C", "position": [0, 0]}]}]})",
            "scene.json", "/objects/0/children/1/position", "expected an array of 3 numbers"},
        BadCase{"UnknownField", kUnknownField.c_str(), "scene.json", "/objects/0/components/0/bogus",
                "unknown field 'bogus'"},
        BadCase{"IntFromText", kHitsText.c_str(), "scene.json", "/objects/0/components/0/hits",
                "expected an integer"},
        BadCase{"IntOutOfRange", kIntRange.c_str(), "scene.json", "/objects/0/components/0/hits",
                "out of range"},
        BadCase{"UnsignedOutOfRange", kUnsignedRange.c_str(), "scene.json", "/objects/0/components/0/small",
                "out of range"},
        BadCase{"FloatFromText", kFloatText.c_str(), "scene.json", "/objects/0/components/0/speed",
                "expected a number"},
        BadCase{"BoolFromText", kBoolText.c_str(), "scene.json", "/objects/0/components/0/flag",
                "expected true or false"},
        BadCase{"VectorSize", kVectorSize.c_str(), "scene.json", "/objects/0/components/0/offset",
                "expected an array of 3 numbers"},
        BadCase{"VectorItem", kVectorItem.c_str(), "scene.json", "/objects/0/components/0/offset/1",
                "expected a number"},
        BadCase{"Colour", kColour.c_str(), "scene.json", "/objects/0/components/0/tint", "expected a colour"},
        BadCase{"EnumName", kEnumName.c_str(), "scene.json", "/objects/0/components/0/mood", "\"Happy\""},
        BadCase{"EnumOutOfRange", kEnumRange.c_str(), "scene.json", "/objects/0/components/0/mood",
                "7 is outside 0..2"},
        BadCase{"RecordField", kRecordField.c_str(), "scene.json", "/objects/0/components/0/drop/itemz",
                "unknown field 'itemz'"},
        BadCase{"RecordFieldType", kRecordType.c_str(), "scene.json", "/objects/0/components/0/drop/count",
                "expected an integer"},
        BadCase{"ListItem", kListItem.c_str(), "scene.json", "/objects/0/components/0/levels/1",
                "expected an integer"},
        BadCase{"DanglingReference", kDangling.c_str(), "scene.json", "/objects/0/components/0/target",
                "no object at path 'Nowhere'"},
        BadCase{"DanglingInList", kDanglingInList.c_str(), "scene.json", "/objects/0/components/0/pool/1",
                "no object at path 'B/Gone'"},
        BadCase{"DanglingInRecord", kDanglingInRecord.c_str(), "scene.json",
                "/objects/0/components/0/drops/0/target", "no object at path 'Gone'"},
        BadCase{"ReferenceToAMissingComponent", kNoSuchComponent.c_str(), "scene.json",
                "/objects/0/components/0/marker", "has no LoadMarker"},
        BadCase{"NotAReference", kNotAReference.c_str(), "scene.json", "/objects/0/components/0/target",
                "expected a reference"},
        BadCase{"RelativeOutsideATemplate", kRelativeOutside.c_str(), "scene.json",
                "/objects/0/components/0/target", "relative path './B' outside a template"},
        BadCase{"MissingTemplateReference", kMissingTemplateRef.c_str(), "scene.json",
                "/objects/0/components/0/target", "no such template file"},
        BadCase{"MissingTemplate", R"({"scene": "Main", "objects": [{"template": "Ghost"}]})", "scene.json",
                "/objects/0/template", "no such template file"},
        BadCase{"BadTemplateName", R"({"scene": "Main", "objects": [{"template": "../escape"}]})",
                "scene.json", "/objects/0/template", "not a template name"},
        // Refused by name even where such a file exists.
        BadCase{"DotsInTemplateName",
                R"({"scene": "Main", "objects": [{"template": "Two..Dots"}]})",
                "scene.json",
                "/objects/0/template",
                "not a template name",
                {{"Two..Dots", R"({"name": "Dots"})"}}},
        BadCase{"LongTemplateNameInAField", kLongTemplateField.c_str(), "scene.json",
                "/objects/0/components/0/pool/0", "not a template name"},
        BadCase{"LongTemplateNameOfAnObject", kLongTemplateObject.c_str(), "scene.json",
                "/objects/0/template", "not a template name"},
        BadCase{"LongTemplateNameExtended",
                R"({"scene": "Main", "objects": [{"template": "Heir"}]})",
                "Heir.json",
                "/extends",
                "not a template name",
                {{"Heir", kLongExtends}}},
        BadCase{"ChildrenNestedTooDeep", kDeepChildren.c_str(), "scene.json", kDeepAt.c_str(),
                "objects nest more than 256 levels deep"},
        BadCase{"TemplateNestsTooDeepWhereItIsPlaced",
                kTallPlaced.c_str(),
                "scene.json",
                kTallAt.c_str(),
                "objects nest more than 256 levels deep",
                {{"Tall", kTallTemplate}}},
        BadCase{"TemplateExtendsItself",
                R"({"scene": "Main", "objects": [{"template": "Loop"}]})",
                "Loop.json",
                "/extends",
                "extends or contains itself",
                {{"Loop", R"({"extends": "Loop"})"}}},
        BadCase{"TemplatesExtendEachOther",
                R"({"scene": "Main", "objects": [{"template": "Ping"}]})",
                "Pong.json",
                "/extends",
                "extends or contains itself",
                {{"Ping", R"({"extends": "Pong"})"}, {"Pong", R"({"extends": "Ping"})"}}},
        BadCase{"TemplateContainsItself",
                R"({"scene": "Main", "objects": [{"template": "Nest"}]})",
                "Nest.json",
                "/children/0/template",
                "extends or contains itself",
                {{"Nest", R"({"children": [{"template": "Nest"}]})"}}},
        BadCase{"TemplateExtendsAMissingOne",
                R"({"scene": "Main", "objects": [{"template": "Orphan"}]})",
                "Orphan.json",
                "/extends",
                "no such template file",
                {{"Orphan", R"({"extends": "Nobody"})"}}},
        BadCase{"ErrorInsideATemplate",
                R"({"scene": "Main", "objects": [{"template": "Broken"}]})",
                "Broken.json",
                "/children/0/components/0/hits",
                "expected an integer",
                {{"Broken",
                  R"({"children": [{"name": "X", "components": [{"type": "LoadProbe", "hits": []}]}]})"}}},
        BadCase{"SyntaxErrorInsideATemplate",
                R"({"scene": "Main", "objects": [{"template": "Typo"}]})",
                "Typo.json",
                "/",
                "syntax error at line 2, column 10: syntax error while parsing object separator - invalid "
                "literal; "
                "last read: ",
                {{"Typo", "{\n  \"name\" = 1\n}"}}},
        BadCase{"DanglingRelativeInsideATemplate",
                R"({"scene": "Main", "objects": [{"template": "Lost"}]})",
                "Lost.json",
                "/components/0/target",
                "no object at path './Nope'",
                {{"Lost", R"({"components": [{"type": "LoadProbe", "target": {"ref": "./Nope"}}]})"}}},
        BadCase{"TemplateFileTooLarge",
                R"({"scene": "Main", "objects": [{"template": "Huge"}]})",
                "Huge.json",
                "/",
                "is 4,194,305 bytes; at most 4,194,304 are read",
                {{"Huge", kHugeTemplate}}},
        BadCase{"TemplateInstancesPastTheObjectCeiling",
                kNineteenInstances.c_str(),
                "scene.json",
                "/objects/18",
                "the scene would hold more than 20,000 objects",
                {{"Thousand", kThousandObjects}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of ChildrenNestedTooDeep: exactly the limit must load, and one level more is
// refused.
TEST_F(SceneLoaderTest, ObjectsNestUpToTheLimit) {
    Load(NestedScene(kMaxObjectDepth));
    int deepest = 0;
    scene().ForEachObject([&](GameObject& object) {
        int depth = 0;
        // Counts the object itself and each ancestor, so a root has depth 1, the same way the
        // limit counts.
        for (Transform* t = &object.transform(); t; t = t->parent()) ++depth;
        // The wrapping objects have no name in the file, so "Leaf" picks out the innermost one. If
        // it were missing, deepest would stay 0 and the check would fail.
        if (object.name == "Leaf") deepest = depth;
    });
    EXPECT_EQ(deepest, kMaxObjectDepth);
}

TEST_F(SceneLoaderTest, AFileThatCannotBeReadIsRefused) {
    try {
        // Calls LoadScene directly because Load would first write the scene file, and this test
        // needs it to be absent.
        LoadScene(scene(), dir_ / "missing.json", dir_ / "templates");
        FAIL() << "accepted";
    } catch (const SceneError& e) {
        // Compares the whole message: a file that can't be opened still gets a pointer, "/", in
        // the same form as other refusals.
        EXPECT_EQ(std::string(e.what()), (dir_ / "missing.json").string() + ": /: cannot be read");
    }
}

}  // namespace engine::loader_test
