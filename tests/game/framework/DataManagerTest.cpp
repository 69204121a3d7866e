/*
 * Tests DataManager's stored values: scene-scoped and common keys, actions tied to a stored flag,
 * and the game record kept as JSON text. Key tests write through DataManager and read back through
 * another route to show the real key name. The record tests follow the data from the defaults,
 * through UpdateData, to the "Data" entry.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/framework/DataManager.h"
#include "game/framework/NameCode.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

using DataManagerTest = GameTest;

TEST_F(DataManagerTest, FreshStoreDefaultsAndSceneScope) {
    EXPECT_EQ(DataManager::GetKey("Anything"), -1);
    EXPECT_EQ(DataManager::GetFloatKey("TotalMoney"), 0.0f);
    EXPECT_EQ(DataManager::GetCommonKey("Anything"), -1);

    // The scene's name is put in front of the key, so "X" is stored as "MainX" and the common
    // lookup of plain "X" finds nothing.
    DataManager::SetKey("X", 5);
    EXPECT_EQ(DataManager::GetCommonKey("MainX"), 5);
    EXPECT_EQ(DataManager::GetCommonKey("X"), -1);
    DataManager::SetFloatKey(NameCode::PreTotalMoney, 12.5f);
    EXPECT_EQ(engine().prefs().GetFloat("MainTotalMoney", 0), 12.5f);
}

TEST_F(DataManagerTest, DoOnceWithFlagFollowsTheStoredValue) {
    std::vector<bool> calls;
    auto record = [&](bool shown) { calls.push_back(shown); };
    // A missing key reads -1, which counts as the first time: the flag becomes 1 and the callback
    // gets true. After that a stored 1 passes true and a 0 passes false, and neither is
    // overwritten.
    DataManager::DoOnce("Hint", record);  // first ever: marks 1
    EXPECT_EQ(DataManager::GetKey("Hint"), 1);
    DataManager::DoOnce("Hint", record);  // still 1
    DataManager::SetKey("Hint", 0);       // turned off for good
    DataManager::DoOnce("Hint", record);
    EXPECT_EQ(calls, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(DataManager::GetKey("Hint"), 0);
}

TEST_F(DataManagerTest, DoOnceWithoutFlagRunsOnlyTheFirstTime) {
    int runs = 0;
    DataManager::DoOnce("Intro", [&] { ++runs; });
    DataManager::DoOnce("Intro", [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(engine::Log::Contains("DoOnceIntro"));
    EXPECT_EQ(DataManager::GetKey("Intro"), 1);
}

TEST_F(DataManagerTest, RecordStartsFromDefaultsAndIsStoredAsText) {
    scene().CreateObject("Data").AddComponent<DataManager>();
    Frames(1);
    EXPECT_EQ(DataManager::gameData.player.Speed.ToString(), "4");
    EXPECT_EQ(DataManager::gameData.player.Money.ToString(), "80");
    EXPECT_EQ(DataManager::gameData.player.TurnSpeed.ToString(), "1.5");
    EXPECT_FALSE(engine().prefs().HasKey("Data"));  // building the defaults writes nothing

    GameData changed = DataManager::gameData;
    changed.player.Money = Decimal(125);
    DataManager::UpdateData(&changed);
    // Parsing the text keeps the check free of key order and spacing. The amounts must be JSON
    // numbers, as a quoted "125" would not equal 125.
    const auto text = nlohmann::json::parse(engine().prefs().GetString("Data", ""));
    EXPECT_EQ(text["player"]["Money"], 125);
    EXPECT_EQ(text["player"]["Speed"], 4);
    EXPECT_EQ(text["player"]["TurnSpeed"], 1.5);

    // A new start rebuilds the defaults whatever was stored.
    DataManager::UpdateData();
    // Calling without a record replaces the changed 125 with the default of 80.
    EXPECT_EQ(DataManager::gameData.player.Money.ToString(), "80");
}

}  // namespace
}  // namespace game::test
