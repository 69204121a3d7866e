// The worker slots as the runner sees them on the shipped scene.
#include "tests/e2e/RunnerFixture.h"

namespace e2e {
namespace {

// These names serve twice: as objects in the scene's paths and as the preference keys that hold
// each slot's level.
constexpr const char* kSlots[] = {"UpperLeftPoint",      "UpperRightPoint",      "DownLeftPoint",
                                  "DownRightPoint",      "RemoteUpperLeftPoint", "RemoteUpperRightPoint",
                                  "RemoteLeftMidPoint",  "RemoteRightMidPoint",  "RemoteDownLeftPoint",
                                  "RemoteDownRightPoint"};

class SlotsRunnerTest : public RunnerTest {
  protected:
    // Plays three frames with the given "key=int:level" entries, each behind its own --set-pref,
    // and returns the final state.
    Json RunAndDump(std::vector<std::string> prefs) {
        const fs::path dump = dir_ / "out.json";
        std::vector<std::string> args{"--frames", "3", "--dump-state", dump.string()};
        for (auto& pref : prefs) {
            args.push_back("--set-pref");
            args.push_back(pref);
        }
        const Outcome run = Run(Headless(args));
        EXPECT_EQ(run.status, 0) << run.err;
        return Json::parse(ReadFile(dump));
    }
    // The active workers standing in each slot, by template name.
    static std::map<std::string, std::vector<std::string>> Workers(const Json& dump) {
        // A slot gets an entry only when an active worker is found in it, so the size of the map
        // is the number of occupied slots.
        std::map<std::string, std::vector<std::string>> out;
        for (const auto& object : dump["objects"]) {
            const std::string path = object["path"];
            for (const char* slot : kSlots) {
                // The slash in front matters: without it "UpperLeftPoint/" would also match inside
                // "RemoteUpperLeftPoint/", and one worker would count for two slots.
                const std::string prefix = std::string("/") + slot + "/";
                const auto at = path.find(prefix);
                if (at == std::string::npos || !object["active"].get<bool>()) continue;
                const std::string rest = path.substr(at + prefix.size());
                // Only direct children are workers: a rest of "AIAxe" is kept, while something
                // below it, such as "AIAxe/Hips", still has a slash and is dropped.
                if (rest.find('/') == std::string::npos) out[slot].push_back(rest);
            }
        }
        return out;
    }
    // Counts active direct children of `holder`: the search for another slash starts just after
    // the one that follows the holder's name, and finding one means the object lies deeper. The
    // name is matched anywhere in the path, so it must not be the ending of another object's name.
    static int ActiveUnder(const Json& dump, const std::string& holder) {
        int count = 0;
        for (const auto& object : dump["objects"]) {
            const std::string path = object["path"];
            const auto at = path.find(holder + "/");
            if (at != std::string::npos && path.find('/', at + holder.size() + 1) == std::string::npos &&
                object["active"].get<bool>())
                ++count;
        }
        return count;
    }
};

// The starting worker comes from the game and not from a stored level, so the slot keys must still
// be missing from the dump after the run.
TEST_F(SlotsRunnerTest, AFreshGameHasOneBatWorkerUpperLeftAndWritesNoSlotKey) {
    const Json dump = RunAndDump({});
    const auto workers = Workers(dump);
    ASSERT_EQ(workers.size(), 1u);
    EXPECT_EQ(workers.at("UpperLeftPoint"), std::vector<std::string>{"AIBaseballBit"});
    EXPECT_EQ(ActiveUnder(dump, "PoolAIUP"), 0);
    for (const char* slot : kSlots) EXPECT_EQ(Pref(dump, slot), nullptr) << slot;
}

TEST_F(SlotsRunnerTest, AStoredLevelIsRestoredExactly) {
    std::vector<std::string> prefs;
    // Nine slots get -1, which leaves a slot empty, and one gets 3. The -1 also keeps the starting
    // worker out of UpperLeftPoint, so exactly one worker remains, and level 3 gives the cleaver.
    for (const char* slot : kSlots)
        prefs.push_back(std::string(slot) +
                        "=int:" + (std::string(slot) == "RemoteDownLeftPoint" ? "3" : "-1"));
    const auto workers = Workers(RunAndDump(prefs));
    ASSERT_EQ(workers.size(), 1u);
    EXPECT_EQ(workers.at("RemoteDownLeftPoint"), std::vector<std::string>{"AICleaver"});
}

TEST_F(SlotsRunnerTest, ADamagedLevelIsLoggedAndTheOtherSlotsRestore) {
    // 42 matches no worker, while 1 and 4 do. The bad level comes first in the list, so the other
    // two show that it does not stop the remaining slots from being restored.
    const Json dump =
        RunAndDump({"UpperLeftPoint=int:42", "UpperRightPoint=int:1", "RemoteLeftMidPoint=int:4"});
    const auto workers = Workers(dump);
    // The slot stays empty and does not fall back to the bat worker of a fresh game.
    EXPECT_FALSE(workers.contains("UpperLeftPoint"));
    EXPECT_EQ(workers.at("UpperRightPoint"), std::vector<std::string>{"AIAxe"});
    EXPECT_EQ(workers.at("RemoteLeftMidPoint"), std::vector<std::string>{"AIShuriken"});
    // The message may be on any line of the log, so the lines are searched in turn and one match
    // is enough. It has to name both the slot and the level found in it.
    bool logged = false;
    for (const auto& line : dump["log"])
        logged |= line["text"].get<std::string>().find("UpperLeftPoint holds level 42") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace e2e
