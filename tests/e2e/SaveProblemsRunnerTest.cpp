// What a player is told when the save cannot be used as usual, through the real executable.
#include "engine/prefs/Prefs.h"
#include "tests/e2e/RunnerFixture.h"
#include "tests/engine/prefs/Mounts.h"

namespace e2e {
namespace {

// An empty part counts as found in whatever text is given, so callers pass the words they expect.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Different ways to make the store impossible to open. In all of them the game must still run and
// exit with 0, and stderr must tell both the error and its consequence, that nothing will be
// saved.
TEST_F(RunnerTest, ASaveThatCannotBeOpenedIsSaidOnStderr) {
    struct Case {
        const char* name;
        // Gets the data path with nothing at it, and makes the obstacle there itself, parent
        // folders included.
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"the data folder is a file", [](const fs::path& data) { WriteFile(data, "a file"); }},
        {"prefs.db is a folder", [](const fs::path& data) { fs::create_directories(data / "prefs.db"); }},
        {"prefs.db is a dangling link",
         [](const fs::path& data) {
             // A symlink does not bring its parent folder with it, so the folder comes first.
             fs::create_directories(data);
             // The target lies in a folder that does not exist, so the store can neither be read
             // nor be created through the link.
             fs::create_symlink(data / "nowhere" / "prefs.db", data / "prefs.db");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves a plain file at data_, and create_directories in the next one
        // would fail on it.
        fs::remove_all(data_);
        c.make(data_);
        const Outcome run = Run(Headless({"--frames", "5"}));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Has(run.err, "ragdoll-arena: error: prefs: ")) << run.err;
        EXPECT_TRUE(Has(run.err, "running from defaults without saving")) << run.err;
    }
}

// The old bytes must survive under a new name, and the player must be told that name in both
// places.
TEST_F(RunnerTest, ADamagedSaveIsMovedAsideSayingWhereOnStderrAndInTheLogFile) {
    fs::create_directories(data_);
    WriteFile(data_ / "prefs.db", "this is not a save");
    const Outcome run = Run(Headless({"--frames", "5"}));
    ASSERT_EQ(run.status, 0) << run.err;
    // The text stops at "damaged-" because the rest of the new name is not known here.
    const std::string said =
        "prefs: " + (data_ / "prefs.db").string() +
        " is damaged or not a preferences store (file is not a database); moved aside to " +
        (data_ / "prefs.db.damaged-").string();
    // On stderr the message follows the program's name and its level; in the log file just the
    // message itself is looked for.
    EXPECT_TRUE(Has(run.err, "ragdoll-arena: warning: " + said)) << run.err;
    EXPECT_TRUE(Has(ReadFile(data_ / "ragdoll-arena.log"), said));
    bool aside = false;
    // With the end of the name unknown, the folder is searched. Name and content must match in the
    // same entry, so an empty or rewritten copy does not count.
    for (const auto& entry : fs::directory_iterator(data_))
        aside = aside || (entry.path().filename().string().starts_with("prefs.db.damaged-") &&
                          ReadFile(entry.path()) == "this is not a save");
    EXPECT_TRUE(aside);
}

// The value is well-formed as a float but out of range for this key, so the message must name the
// key, the value and the rule.
TEST_F(RunnerTest, AnUnusableSetPrefValueIsRefusedWithExit2AndWritesNothing) {
    const Outcome run = Run(Headless({"--frames", "2", "--set-pref", "MoneyRatio=float:-5"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Has(run.err, "--set-pref: 'MoneyRatio' cannot be -5: an earnings ratio must be above 0"))
        << run.err;
    // The refusal has to come before a store is created.
    EXPECT_FALSE(fs::exists(data_ / "prefs.db"));
}

// A hand-edited save's unusable value is quoted in part in the warning, on stderr and in the log.
TEST_F(RunnerTest, AHugeUnusableSavedValueIsQuotedShort) {
    {
        // The inner block ends the life of this handle before the game opens the same folder.
        const auto save = engine::Prefs::Open(data_);
        // 1024 * 1024 is 1,048,576 characters of one byte, the size the warning must state below.
        save->SetString("MainTotalMoneyExact", std::string(1024 * 1024, 'x'));
    }
    const Outcome run = Run(Headless({"--frames", "2"}));
    // Failure messages are cut to 500 characters here, since a broken run could print the whole
    // megabyte.
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 500);
    // Three x are enough to find the quote without fixing how many the game chooses to show.
    const std::string said = "saved value MainTotalMoneyExact = 'xxx";
    const std::string log = ReadFile(data_ / "ragdoll-arena.log");
    for (const std::string* text : {&run.err, &log}) {
        const auto at = text->find(said);
        ASSERT_NE(at, std::string::npos) << text->substr(0, 500);
        // Cuts from the key to the end of its line. Without a newline find gives npos, and the
        // huge count makes substr run to the end of the text.
        const std::string line = text->substr(at, text->find('\n', at) - at);
        EXPECT_LT(line.size(), 500u) << line.substr(0, 500);
        EXPECT_NE(line.find("' (1,048,576 bytes) is not usable"), std::string::npos) << line.substr(0, 500);
    }
}

// A first run writes the save in an ordinary folder, then a second plays the same files through a
// read-only view. The dump of the second shows whether it really began from the saved values.
TEST_F(RunnerTest, AReadOnlySaveIsPlayedWithoutSavingAndSaysSo) {
    const fs::path save = dir_ / "save";
    const Outcome first =
        Run({"--headless", "--data-dir", save.string(), "--frames", "2", "--set-pref",
             "MainTotalMoney=float:240", "MainTotalMoneyExact=string:240", "UpperRightPoint=int:2"});
    ASSERT_EQ(first.status, 0) << first.err;
    // Declared at the scope of the whole test, so that it outlives the run reading through it.
    engine::test::Mount view;
    const fs::path readOnly = dir_ / "read-only";
    // A non-empty answer is the reason no view could be made on this machine, which skips the test
    // instead of failing it.
    if (const std::string why = view.ReadOnlyView(save, readOnly); !why.empty()) GTEST_SKIP() << why;
    const fs::path dump = dir_ / "dump.json";
    const Outcome run =
        Run({"--headless", "--data-dir", readOnly.string(), "--frames", "3", "--dump-state", dump.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Has(run.err, "is read-only; playing from it without saving")) << run.err;
    const Json state = Json::parse(ReadFile(dump));
    const Json* balance = Pref(state, "MainTotalMoney");
    const Json* worker = Pref(state, "UpperRightPoint");
    // These two stop the test, because the pointers are dereferenced next.
    ASSERT_NE(balance, nullptr);
    ASSERT_NE(worker, nullptr);
    // At least 240 and not exactly 240, as the frames played may add earnings.
    EXPECT_GE((*balance)["value"].get<double>(), 240.0) << "the saved balance, not a fresh game's";
    EXPECT_EQ((*worker)["value"], 2) << "the saved worker is there";
    EXPECT_TRUE(fs::exists(save / "prefs.db"));
}

// Text that is not UTF-8 cannot go into JSON as it is: the state dump shows U+FFFD in its place,
// and the run goes on to its end.
TEST_F(RunnerTest, TextThatIsNotUtf8IsDumpedWithReplacementCharacters) {
    const struct {
        const char* name;
        // Called in the loop after data_ is cleared, so it may build a save there or run the game
        // to get one.
        std::function<fs::path()> prepare;  // gives the data folder
        std::vector<std::string> more;
        std::string shows;  // somewhere in the dump
    } cases[] = {
        {"a string given by --set-pref",
         [&] { return data_; },
         {"--set-pref", "Nowbuttton=string:A\xF8Z"},
         "A\uFFFDZ"},
        {"a stored string with a flipped bit",
         [&] {
             // Zero frames are enough to have the string stored, and a real store is needed to
             // damage.
             Run(Headless({"--frames", "0", "--set-pref", "Nowbuttton=string:Chosen-Weapon"}));
             std::string bytes = ReadFile(data_ / "prefs.db");
             const auto at = bytes.find("Chosen-Weapon");
             // An ASSERT would not compile here: it returns without a value, and this lambda
             // returns a path.
             EXPECT_NE(at, std::string::npos) << "the save holds the string as it is";
             // Index 6 of "Chosen-Weapon" is the '-', 0x2D; with 0x80 added it is 0xAD, a
             // continuation byte with no lead byte before it. The length stays the same, so
             // nothing else in the file moves.
             if (at != std::string::npos) bytes[at + 6] = '\xAD';  // '-' with its top bit set
             WriteFile(data_ / "prefs.db", bytes);
             return data_;
         },
         {},
         "Chosen\uFFFDWeapon"},
        {"a data folder's name in a log line",
         [&] {
             // The byte 0xFF occurs nowhere in valid UTF-8. The escape ends at 'y', which is no
             // hex digit.
             const fs::path data = dir_ / "x\xFFy";
             fs::create_directories(data);
             // The damaged store is there to cause a warning that names its path, which carries
             // the bad byte into the dump.
             WriteFile(data / "prefs.db", "this is not a save");
             return data;
         },
         {},
         (dir_ / "x\uFFFDy" / "prefs.db is damaged").string()},
    };
    const fs::path dump = dir_ / "end.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data_);
        // A dump left by the case before would otherwise pass for this one's.
        fs::remove(dump);
        // The folder comes from prepare(), called while this list is built, since one case uses a
        // folder other than data_.
        std::vector<std::string> args{"--headless", "--data-dir",   c.prepare().string(), "--frames",
                                      "5",          "--dump-state", dump.string()};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string text = ReadFile(dump);
        // Parsing an empty text would throw, so the test stops here with a plain failure.
        ASSERT_FALSE(text.empty());
        // Frame 5 of 5 shows that the bad text did not cut the run short.
        EXPECT_EQ(Json::parse(text)["frame"], 5);
        EXPECT_TRUE(Has(text, c.shows)) << c.shows;
    }
}

}  // namespace
}  // namespace e2e
