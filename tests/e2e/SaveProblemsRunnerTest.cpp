// What a player is told when the save cannot be used as usual, through the real executable.
#include "tests/e2e/RunnerFixture.h"
#include "tests/engine/prefs/Mounts.h"

namespace e2e {
namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A save that cannot be opened must not stop the game: each case still exits with 0, unlike bad
// arguments or a bad scene, which exit with 2. The player learns of it from stderr alone.
TEST_F(RunnerTest, ASaveThatCannotBeOpenedIsSaidOnStderr) {
    struct Case {
        const char* name;
        // Puts the unusable save in place, starting from a data folder that does not exist.
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"the data folder is a file", [](const fs::path& data) { WriteFile(data, "a file"); }},
        {"prefs.db is a folder", [](const fs::path& data) { fs::create_directories(data / "prefs.db"); }},
        {"prefs.db is a dangling link",
         [](const fs::path& data) {
             // The folder must exist before a link can be put in it. The link's target lies in
             // "nowhere", which is not created, so opening prefs.db through the link can neither
             // find nor create a file.
             fs::create_directories(data);
             fs::create_symlink(data / "nowhere" / "prefs.db", data / "prefs.db");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left behind. The first one leaves a plain file at data_,
        // and the next could not create its folder over that.
        fs::remove_all(data_);
        c.make(data_);
        const Outcome run = Run(Headless({"--frames", "5"}));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Has(run.err, "ragdoll-arena: error: prefs: ")) << run.err;
        EXPECT_TRUE(Has(run.err, "running from defaults without saving")) << run.err;
    }
}

TEST_F(RunnerTest, ADamagedSaveIsMovedAsideSayingWhereOnStderrAndInTheLogFile) {
    // The game has not run yet, so the folder has to be made here; WriteFile would fail without
    // it.
    fs::create_directories(data_);
    WriteFile(data_ / "prefs.db", "this is not a save");
    const Outcome run = Run(Headless({"--frames", "5"}));
    ASSERT_EQ(run.status, 0) << run.err;
    // The expected text stops after "prefs.db.damaged-" because the rest of the new name is not
    // fixed. The same sentence is looked for on stderr, behind the warning prefix, and in the log
    // file.
    const std::string said =
        "prefs: " + (data_ / "prefs.db").string() +
        " is damaged or not a preferences store (file is not a database); moved aside to " +
        (data_ / "prefs.db.damaged-").string();
    EXPECT_TRUE(Has(run.err, "ragdoll-arena: warning: " + said)) << run.err;
    EXPECT_TRUE(Has(ReadFile(data_ / "ragdoll-arena.log"), said));
    // The content is compared as well as the name, so this proves that the player's bytes were
    // kept and not replaced by a fresh store. Any one matching file is enough.
    bool aside = false;
    for (const auto& entry : fs::directory_iterator(data_))
        aside = aside || (entry.path().filename().string().starts_with("prefs.db.damaged-") &&
                          ReadFile(entry.path()) == "this is not a save");
    EXPECT_TRUE(aside);
}

// -5 is a well-formed float, so it is the rule for this key that refuses it, not the parser. As
// with other bad arguments, the run ends before a store is made.
TEST_F(RunnerTest, AnUnusableSetPrefValueIsRefusedWithExit2AndWritesNothing) {
    const Outcome run = Run(Headless({"--frames", "2", "--set-pref", "MoneyRatio=float:-5"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Has(run.err, "--set-pref: 'MoneyRatio' cannot be -5: an earnings ratio must be above 0"))
        << run.err;
    EXPECT_FALSE(fs::exists(data_ / "prefs.db"));
}

TEST_F(RunnerTest, AReadOnlySaveIsPlayedWithoutSavingAndSaysSo) {
    const fs::path save = dir_ / "save";
    // Makes a real save to play from later. Headless is not used because it would point the run at
    // data_ and not at this folder.
    const Outcome first =
        Run({"--headless", "--data-dir", save.string(), "--frames", "2", "--set-pref",
             "MainTotalMoney=float:240", "MainTotalMoneyExact=string:240", "UpperRightPoint=int:2"});
    ASSERT_EQ(first.status, 0) << first.err;
    engine::test::Mount view;
    const fs::path readOnly = dir_ / "read-only";
    // An empty string means the view was made; otherwise it is the reason it could not be, and the
    // test is skipped with it. `view` is a local, so it is destroyed before TearDown removes the
    // folder that holds the read-only view.
    if (const std::string why = view.ReadOnlyView(save, readOnly); !why.empty()) GTEST_SKIP() << why;
    const fs::path dump = dir_ / "dump.json";
    // The dump goes to dir_, outside the read-only folder, where it can still be written.
    const Outcome run =
        Run({"--headless", "--data-dir", readOnly.string(), "--frames", "3", "--dump-state", dump.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Has(run.err, "is read-only; playing from it without saving")) << run.err;
    const Json state = Json::parse(ReadFile(dump));
    const Json* balance = Pref(state, "MainTotalMoney");
    const Json* worker = Pref(state, "UpperRightPoint");
    ASSERT_NE(balance, nullptr);
    ASSERT_NE(worker, nullptr);
    // A lower bound and not an exact match, since the balance may grow during the three frames
    // played.
    EXPECT_GE((*balance)["value"].get<double>(), 240.0) << "the saved balance, not a fresh game's";
    EXPECT_EQ((*worker)["value"], 2) << "the saved worker is there";
    EXPECT_TRUE(fs::exists(save / "prefs.db"));
}

}  // namespace
}  // namespace e2e
