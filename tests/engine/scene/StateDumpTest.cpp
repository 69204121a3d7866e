/*
 * Builds small scenes, takes the engine's state dump as JSON and checks what a reader of that JSON
 * finds in it. The fixture gives every test an enabled, emptied log and a new engine whose scene
 * is called "Arena". Tests then set up objects, prefs and log lines, run frames where time or
 * destruction matters, and dump last, since the dump is a snapshot of that moment. One test goes
 * through text and back to prove that the output parses, and another does so with strings that
 * JSON cannot hold as they are.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/StateDump.h"
#include "engine/scene/TypeRegistry.h"

namespace engine::dump_test {

using OJson = nlohmann::ordered_json;

// Carries one field of several kinds: number, text, vector, list and object reference. The names
// given in Reflect are the keys the tests look up in the dump. OnFrame changes count, so a dump
// taken after three frames must show 3 and not the default 0.
class DumpProbe : public Behaviour {
  public:
    int count = 0;
    float speed = 1.5f;
    std::string label = "probe";
    Vector3 offset{1, 2, 3};
    std::vector<int> levels{4, 5};
    Ref<GameObject> target;
    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        t.Field("count", &DumpProbe::count);
        t.Field("speed", &DumpProbe::speed);
        t.Field("label", &DumpProbe::label);
        t.Field("offset", &DumpProbe::offset);
        t.Field("levels", &DumpProbe::levels);
        t.Field("target", &DumpProbe::target);
    }
    void OnFrame() override { ++count; }
};
RA_COMPONENT(DumpProbe);

// Not registered: it still shows up with its type name.
class Unlisted : public Behaviour {};

// Linear search by full path, such as "Root/Child". The result points into the dump that was
// passed in, so that dump must outlive it; a path that is not there gives nullptr.
const OJson* ObjectAt(const OJson& dump, const std::string& path) {
    for (const auto& object : dump["objects"])
        if (object["path"] == path) return &object;
    return nullptr;
}

class StateDumpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The log is reached through static calls and not through the engine, so it is emptied
        // here to keep lines of an earlier test out of this one's dump.
        Log::SetEnabled(true);
        Log::ClearLines();
        engine_ = std::make_unique<Engine>(1, "Arena");
    }
    std::unique_ptr<Engine> engine_;
};

TEST_F(StateDumpTest, HoldsTheClockThePrefsTheObjectsAndTheLog) {
    Scene& scene = engine_->scene();
    GameObject& root = scene.CreateObject("Root");
    // The parent sits at x 10 and the child at local x 1, so the child's dumped position must be
    // 10 + 1 = 11. A dump of local positions would show 1.
    root.transform().SetLocalPosition({10, 0, 0});
    GameObject& child = scene.CreateObject("Child", &root.transform());
    child.transform().SetLocalPosition({1, 2, 3});
    child.layer = 6;
    auto& probe = child.AddComponent<DumpProbe>();
    probe.target = &root;
    child.AddComponent<Unlisted>().SetEnabled(false);
    GameObject& off = scene.CreateObject("Off", &root.transform());
    off.SetActive(false);

    Prefs& prefs = engine_->prefs();
    prefs.SetInt("Level", 3);
    prefs.SetFloat("Ratio", 1.25f);
    prefs.SetString("Name", "arena");
    Log::Info("hello dump");
    Log::Warning("careful");
    // Three frames of 0.25 s give frame 3, time 0.75 and a probe count of 3. These fractions are
    // exact in binary, so no rounding blurs the sums.
    for (int i = 0; i < 3; ++i) engine_->Frame(0.25f);

    // Through text, as a file reader would see it.
    const OJson dump = OJson::parse(DumpState(*engine_).dump());
    EXPECT_EQ(dump["scene"], "Arena");
    EXPECT_EQ(dump["frame"], 3);
    EXPECT_DOUBLE_EQ(dump["time"].get<double>(), 0.75);

    ASSERT_TRUE(dump["prefs"].is_array());
    ASSERT_EQ(dump["prefs"].size(), 3u);
    // Sorted by key.
    EXPECT_EQ(dump["prefs"][0], OJson({{"key", "Level"}, {"type", "int"}, {"value", 3}}));
    EXPECT_EQ(dump["prefs"][1], OJson({{"key", "Name"}, {"type", "string"}, {"value", "arena"}}));
    EXPECT_EQ(dump["prefs"][2]["key"], "Ratio");
    EXPECT_EQ(dump["prefs"][2]["type"], "float");
    EXPECT_DOUBLE_EQ(dump["prefs"][2]["value"].get<double>(), 1.25);

    ASSERT_EQ(dump["objects"].size(), 3u) << "every world object, inactive ones too";
    EXPECT_EQ(dump["objects"][0]["path"], "Root") << "depth-first";
    const OJson* c = ObjectAt(dump, "Root/Child");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ((*c)["active"], true);
    EXPECT_EQ((*c)["layer"], 6);
    EXPECT_EQ((*c)["position"], OJson::parse("[11.0, 2.0, 3.0]")) << "world position";
    ASSERT_EQ((*c)["components"].size(), 2u) << "the transform is not listed";
    // Components are looked up by index, in the order they were added: the probe first, then
    // Unlisted.
    const OJson& fields = (*c)["components"][0];
    EXPECT_EQ(fields["type"], "DumpProbe");
    EXPECT_EQ(fields["enabled"], true);
    EXPECT_EQ(fields["count"], 3);
    EXPECT_DOUBLE_EQ(fields["speed"].get<double>(), 1.5);
    EXPECT_EQ(fields["label"], "probe");
    EXPECT_EQ(fields["offset"], OJson::parse("[1.0, 2.0, 3.0]"));
    EXPECT_EQ(fields["levels"], OJson::parse("[4, 5]"));
    EXPECT_EQ(fields["target"], OJson({{"ref", "Root"}}));
    // Comparing the whole object also proves that an unregistered component brings no keys beyond
    // its type and enabled state.
    EXPECT_EQ((*c)["components"][1], OJson({{"type", "Unlisted"}, {"enabled", false}}));

    const OJson* o = ObjectAt(dump, "Root/Off");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ((*o)["active"], false);

    // The lines are searched for and not taken by index, so other lines in the log do not disturb
    // the test.
    bool sawInfo = false, sawWarning = false;
    for (const auto& line : dump["log"]) {
        sawInfo = sawInfo || line == OJson({{"level", "info"}, {"text", "hello dump"}});
        sawWarning = sawWarning || line == OJson({{"level", "warning"}, {"text", "careful"}});
    }
    EXPECT_TRUE(sawInfo);
    EXPECT_TRUE(sawWarning);
}

TEST_F(StateDumpTest, AnAbsentReferenceIsNullAndTemplatesAreNotObjects) {
    Scene& scene = engine_->scene();
    scene.CreateTemplate("Coin").AddComponent<DumpProbe>();
    GameObject& doomed = scene.CreateObject("Doomed");
    scene.CreateObject("Holder").AddComponent<DumpProbe>().target = &doomed;
    engine_->Frame(0.25f);
    scene.Destroy(doomed);
    // Destroy takes effect at the end of a frame, so this frame is needed before Doomed is gone.
    // Holder is then the one object left, as the Coin template does not count.
    engine_->Frame(0.25f);
    const OJson dump = DumpState(*engine_);
    ASSERT_EQ(dump["objects"].size(), 1u);
    EXPECT_TRUE(dump["objects"][0]["components"][0]["target"].is_null());
}

// Text that is not UTF-8 (a flipped bit in a saved string, a folder named in Latin-1) cannot be
// JSON as it is: the dump writes U+FFFD in its place and keeps everything around it.
TEST_F(StateDumpTest, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    // The bytes F8, FF and FE occur nowhere in valid UTF-8. Each one gets its own replacement
    // character, so the neighbours FF FE become two and not one.
    const std::string bad = "A\xF8Z\xFF\xFEZ";
    const std::string shown = "A\uFFFDZ\uFFFD\uFFFDZ";
    const struct {
        const char* name;
        std::function<void(Engine&)> put;
        std::function<OJson(const OJson&)> find;
        std::string shows;
    } cases[] = {
        {"a stored string", [&](Engine& e) { e.prefs().SetString("Nowbuttton", bad); },
         [](const OJson& dump) { return dump["prefs"][0]["value"]; }, shown},
        {"a component's text field",
         [&](Engine& e) { e.scene().CreateObject("Holder").AddComponent<DumpProbe>().label = bad; },
         [](const OJson& dump) { return ObjectAt(dump, "Holder")->at("components")[0]["label"]; }, shown},
        {"a log line naming a folder",
         [&](Engine&) { Log::Warning("prefs: /tmp/" + bad + "/prefs.db is damaged"); },
         [](const OJson& dump) { return dump["log"].back()["text"]; },
         "prefs: /tmp/" + shown + "/prefs.db is damaged"},
        {"the sound folder", [&](Engine& e) { e.Get<Audio>().SetSoundFolder("/tmp/" + bad); },
         [](const OJson& dump) { return dump["audio"]["soundFolder"]; }, "/tmp/" + shown},
    };
    for (const auto& c : cases) {
        // The old engine goes first; the assignment in SetUp alone would build the new one while
        // the old still lived. SetUp also empties the log, so the last log line belongs to this
        // case.
        engine_.reset();
        SetUp();
        c.put(*engine_);
        std::string text;
        // The JSON library's default is to throw on invalid UTF-8 when it writes text, so a dump
        // that passed the bytes on would fail here, before anything is parsed.
        ASSERT_NO_THROW(text = DumpStateText(*engine_, 2)) << c.name;
        const OJson dump = OJson::parse(text);
        EXPECT_EQ(c.find(dump), c.shows) << c.name;
        EXPECT_EQ(dump["scene"], "Arena") << c.name << ": the rest is written too";
    }
}

}  // namespace engine::dump_test
