// The balance simulator through the real executable: reproducible reports, clean refusals.
#include "e2e/RunnerFixture.h"

namespace e2e {
namespace {

class SimulateTest : public RunnerTest {
  protected:
    // The extra arguments go last, so a case may repeat an option: {"--minutes", "0"} gives
    // "simulate --minutes 1 --out <out> --minutes 0".
    std::vector<std::string> Simulate(const fs::path& out, std::vector<std::string> more) {
        std::vector<std::string> args{"simulate", "--minutes", "1", "--out", out.string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

// The same seed and policy are played twice into separate folders, and the tables must agree byte
// for byte. The pictures and the report are not compared between the two.
TEST_F(SimulateTest, OneSeedGivesTheSameCsvsAndAReportWithPictures) {
    const fs::path a = dir_ / "a", b = dir_ / "b";
    for (const auto& out : {a, b}) {
        const Outcome run = Run(Simulate(out, {"--policy", "tapper", "--seed", "5"}));
        ASSERT_EQ(run.status, 0) << run.err;
    }
    for (const char* file : {"timeline.csv", "milestones.csv", "purchases.csv"}) {
        // Two empty files would also be equal, so emptiness is ruled out first.
        EXPECT_FALSE(ReadFile(a / file).empty()) << file;
        EXPECT_EQ(ReadFile(a / file), ReadFile(b / file)) << file;
    }
    // One row a simulated second; the first Add of a fresh game comes within the minute.
    const std::string timeline = ReadFile(a / "timeline.csv");
    // The newline ties 60 to the start of a row, the simulated second; a 60 in another column does
    // not match.
    EXPECT_NE(timeline.find("\n60,"), std::string::npos);
    EXPECT_NE(ReadFile(a / "milestones.csv").find("first Add,"), std::string::npos);
    // The commas on both sides make these whole columns: the purchase is Add, at 25.00.
    EXPECT_NE(ReadFile(a / "purchases.csv").find(",Add,25.00,"), std::string::npos);
    for (const char* file : {"money.png", "workers.png", "report.md"})
        EXPECT_TRUE(fs::exists(a / file)) << file;
    EXPECT_NE(ReadFile(a / "report.md").find("first Add"), std::string::npos);
}

TEST_F(SimulateTest, ParallelRunsEachWriteTheirOwnFolderAndCompareDrawsTwoReports) {
    const fs::path batch = dir_ / "batch", single = dir_ / "single", compared = dir_ / "compared";
    // Seed 3 with two runs plays seeds 3 and 4, each in a folder named after its seed.
    const Outcome run = Run(Simulate(batch, {"--runs", "2", "--seed", "3", "--policy", "idle"}));
    ASSERT_EQ(run.status, 0) << run.err;
    // Seed 4 alone repeats the batch's run i = 1, which makes the two timelines comparable.
    ASSERT_EQ(Run(Simulate(single, {"--seed", "4", "--policy", "idle"})).status, 0);
    // Run i of a batch is the run of seed S+i.
    EXPECT_EQ(ReadFile(batch / "runs" / "seed-4" / "timeline.csv"), ReadFile(single / "timeline.csv"));
    EXPECT_TRUE(fs::exists(batch / "runs" / "seed-3" / "milestones.csv"));
    EXPECT_NE(ReadFile(batch / "report.md").find("2 runs"), std::string::npos);

    // Compare reads the folders the two runs above wrote, so it has to come after them.
    const Outcome compare =
        Run({"simulate", "--compare", batch.string(), single.string(), "--out", compared.string()});
    ASSERT_EQ(compare.status, 0) << compare.err;
    for (const char* file : {"compare-money.png", "compare-workers.png", "report.md"})
        EXPECT_TRUE(fs::exists(compared / file)) << file;
}

TEST_F(SimulateTest, BadInputIsRefusedInOneLineAndWritesNothing) {
    const fs::path out = dir_ / "never";
    // NaN is listed beside 0 because it compares false with any bound, so a check such as "value
    // <= 0" lets it through. The --set entries name in turn an unknown object, an unknown field,
    // and a known field without a value.
    const std::vector<std::vector<std::string>> bad = {
        {"--policy", "lazy"},
        {"--minutes", "0"},
        {"--runs", "0"},
        {"--minutes", "nan"},
        {"--taps-per-second", "nan"},
        {"--set", "UI/Nowhere:UpgradePanel.AddPeopleratio=1.3"},
        {"--set", "UI/UpgradePanel:UpgradePanel.Nothing=1"},
        {"--set", "UI/UpgradePanel:UpgradePanel.AddPeopleratio"},
    };
    for (const auto& args : bad) {
        const Outcome run = Run(Simulate(out, args));
        EXPECT_EQ(run.status, 2) << args[0] << ' ' << args[1];
        // One newline means the whole refusal is a single line, with no usage text after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // The cases share one output path, so a folder left by one would also fail those after it.
        EXPECT_FALSE(fs::exists(out)) << args[0] << ' ' << args[1];
    }
    // Run i plays seed S+i: past the last seed a batch would wrap round to seed 0.
    const Outcome wraps = Run(Simulate(out, {"--seed", "4294967295", "--runs", "2"}));
    // 4,294,967,295 is the largest 32-bit unsigned number. Run 0 would fit, but run 1 would need
    // one more, so the batch is refused as a whole.
    EXPECT_EQ(wraps.status, 2) << wraps.err;
    EXPECT_NE(wraps.err.find("--seed 4,294,967,295 with --runs 2"), std::string::npos) << wraps.err;
    EXPECT_FALSE(fs::exists(out));
    // The folder exists but holds no report, so this tests what is in it and not a missing path.
    const Outcome notReports =
        Run({"simulate", "--compare", dir_.string(), dir_.string(), "--out", out.string()});
    EXPECT_EQ(notReports.status, 2) << notReports.err;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(SimulateTest, ATuneShowsTodaysValuesAsTheSceneWritesThem) {
    const fs::path out = dir_ / "tune";
    // One seed, one trial and one minute keep the tune short; what matters is the value it reports
    // for the scene before tuning.
    const Outcome run =
        Run({"simulate", "tune", "--policy", "idle", "--seeds", "1", "--minutes", "1", "--trials", "1",
             "--no-reports", "--param", "UI/UpgradePanel:UpgradePanel.MergePeopleratio=1.1..1.4", "--goal",
             "first-add=12..20", "--out", out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string best = ReadFile(out / "best.md");
    // The scene's 1.193, not the float's double "1.19299996".
    EXPECT_NE(best.find("| UI/UpgradePanel:UpgradePanel.MergePeopleratio | 1.193 |"), std::string::npos)
        << best;
}

TEST_F(SimulateTest, ATuneWithBadInputIsRefusedInOneLineAndWritesNothing) {
    const fs::path out = dir_ / "never";
    // A valid param for the cases that test the goal or the scheduler, so that nothing else in
    // them can be the cause of the refusal.
    const std::string ratio = "UI/UpgradePanel:UpgradePanel.AddPeopleratio=1.1..1.5";
    const struct {
        const char* what;
        std::string param, goal;
        // Added after the common arguments; empty where the param or the goal is itself the bad
        // input.
        std::vector<std::string> more;
    } cases[] = {
        {"a param with no range", "UI/UpgradePanel:UpgradePanel.AddPeopleratio=1.3", "max-wait-30m<=60", {}},
        {"a range the wrong way round",
         "UI/UpgradePanel:UpgradePanel.AddPeopleratio=1.5..1.1",
         "max-wait<=60",
         {}},
        {"a field that does not exist", "UI/UpgradePanel:UpgradePanel.Cheaper=1..2", "max-wait<=60", {}},
        {"an object that does not exist", "UI/Shop:UpgradePanel.AddPeopleratio=1..2", "max-wait<=60", {}},
        {"a field that is no number", "UI/UpgradePanel:UpgradePanel.btn_AddPeople=1..2", "max-wait<=60", {}},
        {"a goal of no known figure", ratio, "patience<=60", {}},
        {"a goal with no bound", ratio, "max-wait-30m", {}},
        {"a goal range the wrong way round", ratio, "first-add=20..12", {}},
        {"an unreachable scheduler", ratio, "max-wait<=60", {"--scheduler", "tcp://127.0.0.1:1"}},
    };
    for (const auto& c : cases) {
        // The trials and minutes are valid and small, which leaves the param, the goal or the
        // extra option as the thing to refuse.
        std::vector<std::string> args = {"simulate", "tune", "--param",   c.param, "--goal", c.goal,
                                         "--trials", "1",    "--minutes", "1",     "--out",  out.string()};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, 2) << c.what << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
        // Searching backwards from position 0 can match at the very start alone, so 0 means that
        // the line begins with this prefix.
        EXPECT_EQ(run.err.rfind("ragdoll-arena simulate tune: ", 0), 0u) << c.what << ": " << run.err;
        // This holds for the unreachable scheduler too: the connection must fail before the output
        // folder is made.
        EXPECT_FALSE(fs::exists(out)) << c.what;
    }
}

}  // namespace
}  // namespace e2e
