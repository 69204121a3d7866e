/*
 * Feeds clip and controller definitions to the loaders and checks both what comes out and what the
 * error text says. The malformed cases parse inline JSON and hand it to FromJson, with ErrorOf
 * turning the thrown SceneError into text that is searched for the file name and the place in the
 * document. The library tests go through real files instead: they write into the fixture's folder,
 * then ask AnimationLibrary by name, which exercises caching, the checks on names and the errors
 * that pass from a clip up to the controller using it.
 */
#include <gtest/gtest.h>

#include <string>

#include "AnimationFixture.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Errors.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

// The error text of a malformed file, or "" when it loads.
template <class F>
std::string ErrorOf(F load) {
    // Only SceneError is turned into text. An exception of an unrelated type goes on to the test
    // framework and fails the test, so a loader that throws the wrong kind of error is noticed.
    try {
        load();
    } catch (const SceneError& e) {
        return e.what();
    }
    // An empty text contains none of the expected messages, so a malformed file that loads without
    // complaint fails its row.
    return "";
}

TEST(AnimationFiles, MalformedClipsNameTheFileAndThePlace) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The expected text is searched for as a substring, so only some rows spell out the file name.
    // The place is a path into the JSON: in the first row /curves/0/keys/1/0 is the time of the
    // second key of the first curve, 0.2, which comes after a key at 0.5.
    const Case cases[] = {
        {R"({"curves": [{"property": "localPosition", "keys": [[0.5, [0, 0, 0]], [0.2, [1, 1, 1]]]}]})",
         "x.clip.json: /curves/0/keys/1/0: keys must be in time order"},
        {R"({"curves": [{"property": "rotation", "keys": [[0, [0, 0, 0]]]}]})",
         "/curves/0/property: unknown property"},
        {R"({"curves": [{"property": "enabled", "keys": [[0, true]]}]})", "/curves/0: missing \"component\""},
        {R"({"curves": [{"property": "enabled", "component": "Box", "keys": [[0, 1]]}]})",
         "/curves/0/keys/0/1: expected true or false"},
        {R"({"curves": [{"property": "localScale", "keys": [[0, [1, 1]]]}]})",
         "/curves/0/keys/0/1: expected an array of 3 numbers"},
        {R"({"curves": [{"property": "localScale", "keys": []}]})",
         "/curves/0/keys: expected a non-empty array"},
        {R"({"events": [{"time": -1, "function": "Hit"}]})", "/events/0/time: a time cannot be negative"},
        {R"({"events": [{"time": 1, "function": ""}]})", "/events/0/function: names no method"},
        {R"({"events": [{"time": 1, "function": "Hit", "argument": [1]}]})",
         "/events/0/argument: expected a number"},
        {R"({"length": 1, "events": [{"time": 2, "function": "Hit"}]})",
         "/length: an event lies after the clip's end"},
        {R"({"lenght": 1})", "/lenght: unknown key"},
        {R"([1, 2])", "x.clip.json: /: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The last argument is the label that the messages put before the place. Parsing happens
        // inside the lambda, but these texts are well-formed JSON, so the errors checked here come
        // from FromJson.
        const std::string error =
            ErrorOf([&] { AnimationClip::FromJson(Json::parse(c.json), "x", "x.clip.json"); });
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(AnimationFiles, ClipLengthDefaultsToItsLastKeyOrEvent) {
    // No "length" is given: the last key lies at 0.8 and the last event at 1.2, so the later of
    // the two, 1.2, becomes the length. The key "// note" is let through, while a plain unknown
    // key such as "lenght" is an error.
    const AnimationClip clip = AnimationClip::FromJson(Json::parse(R"({"// note": "comments are allowed",
        "curves": [{"property": "localScale", "keys": [[0, [1, 1, 1]], [0.8, [2, 2, 2]]]}],
        "events": [{"time": 1.2, "function": "B"}, {"time": 0.3, "function": "A"}]})"),
                                                       "c", "c.clip.json");
    EXPECT_FLOAT_EQ(clip.length, 1.2f);
    // Asserted rather than expected, because the next line indexes into the list. The file lists B
    // at 1.2 before A at 0.3, so finding A first shows that loading sorts them.
    ASSERT_EQ(clip.events.size(), 2u);
    EXPECT_EQ(clip.events[0].function, "A") << "events are kept in time order";
}

TEST(AnimationFiles, MalformedControllersNameTheFileAndThePlace) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Apart from the one mistake a row is about, its definition is valid. The row with a
    // transition to "B" declares trigger "T", for example, so that the missing state is what gets
    // reported and not the trigger.
    const Case cases[] = {
        {R"({"states": []})", "w.controller.json: /states: expected a non-empty array"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name: a second state \"A\""},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "/defaultState: no state \"B\""},
        {R"({"states": [{"name": "A", "speed": -1}]})", "/states/0/speed: clips do not play backwards"},
        {R"({"states": [{"name": "A"}], "triggers": ["T"], "transitions": [{"trigger": "T", "to": "B"}]})",
         "/transitions/0/to: no state \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"trigger": "T", "to": "A"}]})",
         "/transitions/0/trigger: no trigger \"T\" in \"triggers\""},
        {R"({"states": [{"name": "A"}], "triggers": ["T", "T"]})",
         "/triggers/1: an empty or repeated trigger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string error =
            ErrorOf([&] { AnimatorController::FromJson(Json::parse(c.json), "w", "w.controller.json"); });
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Adds nothing to the fixture but gives these tests their own suite name, which also becomes part
// of the folder name.
class AnimationLibraryTest : public AnimationFolder {};

TEST_F(AnimationLibraryTest, LoadsControllersWithTheirClipsOnceAndSharesThem) {
    Clip("Swing", R"({"length": 0.5})");
    Controller(
        "Bat",
        R"({"states": [{"name": "Idle"}, {"name": "Swing", "clip": "Swing"}], "defaultState": "Swing"})");
    // The file names its default state, while the loaded controller holds an index: "Swing" is the
    // second state, hence 1. "Idle" names no clip, so its clip stays empty and must be tested
    // before use.
    const auto controller = AnimationLibrary::Controller("Bat");
    EXPECT_EQ(controller->defaultState, 1);
    ASSERT_TRUE(controller->states[1].clip);
    EXPECT_FLOAT_EQ(controller->states[1].clip->length, 0.5f);
    EXPECT_FALSE(controller->states[0].clip);
    // These compare the handles, not the contents. Asking again by name gives the same object, and
    // the clip reached through the controller is the one the library hands out by itself.
    EXPECT_EQ(AnimationLibrary::Controller("Bat"), controller);
    EXPECT_EQ(AnimationLibrary::Clip("Swing"), controller->states[1].clip);

    // The folder is the same as before, so it is the call itself that drops the loaded objects,
    // not a change of path.
    AnimationLibrary::SetRoot(folder());  // a new root forgets what was loaded
    EXPECT_NE(AnimationLibrary::Controller("Bat"), controller);
}

// A name that could lead out of the folder, or that is empty or hidden, fails with the same
// exception type as a file that does not exist, so callers handle one kind of error for both.
TEST_F(AnimationLibraryTest, MissingFilesAndUnsafeNamesAreRefused) {
    EXPECT_THROW(AnimationLibrary::Clip("Nothing"), MissingKeyError);
    for (const char* name : {"", "../Secret", "a/b", ".hidden", "a\\b"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(AnimationLibrary::Controller(name), MissingKeyError);
    }
    // The controller itself is well formed and only its clip is absent. The error has to name the
    // controller file and the state that asks for the clip, since that is where the wrong name
    // stands.
    Controller("Broken", R"({"states": [{"name": "A", "clip": "Gone"}]})");
    const std::string error = ErrorOf([] { AnimationLibrary::Controller("Broken"); });
    EXPECT_NE(error.find("Broken.controller.json: /states/0/clip: no animation clip \"Gone\""),
              std::string::npos)
        << error;
    // The text stops in the middle of an array. The parser's failure must arrive as a SceneError
    // carrying the file name, because ErrorOf catches nothing else.
    Controller("Garbled", "{\"states\": [");
    EXPECT_NE(ErrorOf([] { AnimationLibrary::Controller("Garbled"); }).find("Garbled.controller.json"),
              std::string::npos);
}

// Uses no fixture, because AnimationFolder would point the library elsewhere. It also relies on
// that fixture putting the earlier root back after its tests.
TEST(AnimationLibraryRoot, DefaultsToTheCheckoutsAnimationFolder) {
    EXPECT_EQ(AnimationLibrary::Root().filename(), "animation");
    EXPECT_EQ(AnimationLibrary::Root().parent_path().filename(), "assets");
}

}  // namespace
}  // namespace engine
