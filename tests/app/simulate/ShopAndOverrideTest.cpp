/*
 * Checks two text readers, one for printed prices and one for scene overrides, and the step that
 * writes a parsed override into a loaded scene. The fixture loads the Main scene from the assets,
 * so its tests rest on the object paths and start values kept there, while the other tests need no
 * engine. An override goes from text through ParseSceneOverride to ApplySceneOverrides, and the
 * refusal test runs both inside one try because it accepts an OverrideError from either.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/Options.h"
#include "app/simulate/SceneOverride.h"
#include "app/simulate/ShopReader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "game/economy/UpgradePanel.h"

namespace app::simulate {
namespace {

TEST(ShopReaderTest, ReadsPricesAsTheyArePrinted) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"$25", 25},           {"$1.25K", 1250},       {"800", 800},       {"3,5M", 3.5e6},
        {"$2G", 2e9},          {"1.5T", 1.5e12},       {"", std::nullopt}, {"$", std::nullopt},
        {"Add", std::nullopt}, {"12KM", std::nullopt},
    };
    // An empty optional never equals a number, so a reader that gave 0 for "$" or "Add" would fail
    // here. The suffix scales the number: "$1.25K" is 1.25 * 1000 = 1250, and the comma in "3,5M"
    // counts as a decimal point, giving 3.5e6. Two suffixes, as in "12KM", give no value.
    for (const auto& c : cases) EXPECT_EQ(ParseAmount(c.text), c.value) << c.text;
}

// GoogleTest builds a new fixture for each test, so an override written by one test can't reach
// the next.
class MainSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto assets = FindAssets("");
        engine::LoadScene(engine.scene(), assets / "scenes" / "Main.json", assets / "templates");
    }
    engine::Engine engine;
};

TEST_F(MainSceneTest, AnOverrideWritesTheSceneValueThroughItsField) {
    ApplySceneOverrides(engine.scene(),
                        {ParseSceneOverride("UI/UpgradePanel:UpgradePanel.AddPeopleratio=1.3"),
                         ParseSceneOverride("UI/UpgradePanel:UpgradePanel.AddPeopleNowMoney=40")});
    const auto* panel = engine.scene().Find("UI/UpgradePanel")->GetComponent<game::UpgradePanel>();
    EXPECT_FLOAT_EQ(panel->AddPeopleratio, 1.3f);
    EXPECT_FLOAT_EQ(panel->AddPeopleNowMoney, 40);
}

TEST_F(MainSceneTest, AnOverrideThatCannotApplySaysWhy) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"UI/Nowhere:UpgradePanel.AddPeopleratio=1.3", "no object 'UI/Nowhere'"},
        {"UI/UpgradePanel:Nothing.AddPeopleratio=1.3", "has no component Nothing"},
        {"UI/UpgradePanel:UpgradePanel.Nope=1.3", "has no field 'Nope'"},
        {"UI/UpgradePanel:UpgradePanel.AddPeopleratio=cheap", "/AddPeopleratio"},
        // Values the game could not use, by the rules saved values follow.
        {"UI/UpgradePanel:UpgradePanel.AddPeopleNowMoney=-100",
         "-100 cannot be used: a price must be above 0"},
        {"UI/UpgradePanel:UpgradePanel.MergePeopleNowMoney=1e300", "not a finite number (it does not fit"},
        {"UI/UpgradePanel:UpgradePanel.EarningNowMoney=0", "a price must be above 0"},
        {"UI/UpgradePanel:UpgradePanel.AddPeopleratio=0", "a price factor must be above 0"},
        {"UI/UpgradePanel:UpgradePanel.Earningratio=-2", "a price factor must be above 0"},
        {"UI/UpgradePanel:UpgradePanel.MergePeopleratio=1e300", "not a finite number"},
        {"UI/UpgradePanel:UpgradePanel.MoneyRatio=-1", "an earnings ratio must be above 0"},
        {"UI/UpgradePanel:UpgradePanel.MoneyRatio=2e9", "an earnings ratio must be at most 1,000,000,000"},
        {"UI/WeaponBar/Axe:ButtonData.ButtonMoney=-300", "a price cannot be negative"},
    };
    // All cases run against the same loaded scene, so a refused override must leave no trace for
    // the check after the loop to hold.
    for (const auto& c : cases) {
        try {
            ApplySceneOverrides(engine.scene(), {ParseSceneOverride(c.text)});
            ADD_FAILURE() << c.text << " was taken";
        } catch (const OverrideError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            // The message must also repeat the override as it was typed, so that one among several
            // can be found.
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }
    // This is the field the -100 case aimed at. It must still hold the 25 it was loaded with.
    const auto* panel = engine.scene().Find("UI/UpgradePanel")->GetComponent<game::UpgradePanel>();
    EXPECT_FLOAT_EQ(panel->AddPeopleNowMoney, 25) << "a refused value leaves the scene's";
}

TEST(SceneOverrideTest, RefusesTextThatIsNoOverride) {
    // Each text lacks one part: the '=', the path, the field, the component's name or the value.
    for (const char* bad :
         {"UI/UpgradePanel:UpgradePanel.AddPeopleratio", "UpgradePanel.AddPeopleratio=1",
          ":UpgradePanel.AddPeopleratio=1", "UI/UpgradePanel:UpgradePanel=1", "UI/UpgradePanel:.x=1",
          "UI/UpgradePanel:UpgradePanel.=1", "UI/UpgradePanel:UpgradePanel.AddPeopleratio="})
        EXPECT_THROW(ParseSceneOverride(bad), OverrideError) << bad;
    const auto plain = ParseSceneOverride("A/B:Text.text=hello world");
    EXPECT_EQ(plain.path, "A/B");
    EXPECT_EQ(plain.value, "hello world");
    // The size tells a parsed list from plain text: the list has 4 items, but the same value kept
    // as a string would have 9 characters.
    EXPECT_EQ(ParseSceneOverride("A:Image.color=[1,0,0,1]").value.size(), 4u);
}

}  // namespace
}  // namespace app::simulate
