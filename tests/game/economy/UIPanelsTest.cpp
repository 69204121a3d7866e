/*
 * Checks how UI panels are filed in UIManager, collect their images and texts, and show, hide,
 * scale or tint them. SetUp builds a small UI tree and runs one frame, so each test starts with
 * the panels registered and their lists filled. The tests then call the panels, directly or
 * through UIManager's templates, and read the results back from the components the fixture points
 * to.
 */
#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/BaseUIManager.h"
#include "game/economy/UIManager.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

class SettingsPanel : public BaseUIManager {};
class ShopPanel : public BaseUIManager {};

// A UI root with two panels; the settings panel holds images and texts, one pair named "SettingBtn".
class UIPanelsTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::GameObject& root = scene().CreateObject("UI");
        root.AddComponent<engine::Canvas>();
        root.AddComponent<UIManager>();
        engine::GameObject& settings = Child(root, "Settings");
        settingsPanel = &settings.AddComponent<SettingsPanel>();
        button = &Child(settings, "SettingBtn").AddComponent<engine::Image>();
        // The text sits under the button image and bears the same name, so one excepted name has
        // to spare an image and a text alike.
        buttonText = &Child(button->gameObject(), "SettingBtn").AddComponent<engine::Text>();
        engine::GameObject& hidden = Child(settings, "Sound");
        // Made inactive before its Image is added, so the image count of two proves that
        // collecting does not skip inactive objects.
        hidden.SetActive(false);
        sound = &hidden.AddComponent<engine::Image>();
        label = &Child(settings, "Label").AddComponent<engine::Text>();
        engine::GameObject& shop = Child(root, "Shop");
        // Shop is inactive from the start, so lookup by class has to find a panel that was not
        // active in the first frame.
        shop.SetActive(false);
        shopPanel = &shop.AddComponent<ShopPanel>();
        Frames(1);
    }
    engine::GameObject& Child(engine::GameObject& parent, const char* name) {
        engine::GameObject& child = scene().CreateObject(name, &parent.transform());
        child.AddComponent<engine::RectTransform>();
        return child;
    }

    SettingsPanel* settingsPanel = nullptr;
    ShopPanel* shopPanel = nullptr;
    engine::Image* button = nullptr;
    engine::Text* buttonText = nullptr;
    engine::Image* sound = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(UIPanelsTest, PanelsAreFiledByClassInactiveOnesIncluded) {
    EXPECT_EQ(&UIManager::GetPanel<SettingsPanel>(), settingsPanel);
    EXPECT_EQ(&UIManager::GetPanel<ShopPanel>(), shopPanel);
    // Filed once each, under the plain class name the scene's code asks for.
    EXPECT_EQ(UIManager::instance->UIDic.size(), 2u);
    EXPECT_TRUE(UIManager::instance->UIDic.contains("ShopPanel"));
    // Lookup goes by exact class: both panels derive from BaseUIManager, yet asking for the base
    // finds no entry and throws.
    EXPECT_THROW(UIManager::GetPanel<BaseUIManager>(), engine::MissingKeyError);
}

TEST_F(UIPanelsTest, ListsHoldEveryElementAndTheOwnRect) {
    EXPECT_EQ(settingsPanel->imagelist.size(), 2u);  // the inactive one too
    EXPECT_EQ(settingsPanel->textlist.size(), 2u);
    EXPECT_EQ(settingsPanel->rect.get(), settingsPanel->GetComponent<engine::RectTransform>());
}

TEST_F(UIPanelsTest, ShowAndHideRecordTheLastCall) {
    UIManager::ShowPanel<ShopPanel>();
    EXPECT_TRUE(shopPanel->gameObject().activeSelf());
    EXPECT_TRUE(shopPanel->ShowIng);
    UIManager::HidePanel<ShopPanel>();
    EXPECT_FALSE(shopPanel->gameObject().activeSelf());
    EXPECT_FALSE(shopPanel->ShowIng);
    // ShowIng holds the last request and does not toggle, so a repeated Hide leaves it false.
    shopPanel->Hide();  // already hidden
    EXPECT_FALSE(shopPanel->ShowIng);
}

TEST_F(UIPanelsTest, ScaleSparesTheExceptedName) {
    settingsPanel->UIToScale({0, 0, 0}, "SettingBtn");
    EXPECT_EQ(button->transform().localScale(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(buttonText->transform().localScale(), engine::Vector3(1, 1, 1));
    EXPECT_EQ(sound->transform().localScale(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(label->transform().localScale(), engine::Vector3(0, 0, 0));
}

TEST_F(UIPanelsTest, TweensRunInRealTimeAndSpareTheExceptedName) {
    // Game time stands still from here on, so the tweens can reach their ends only if they run on
    // unscaled time.
    engine().SetTimeScale(0);
    const engine::Color clear{1, 0, 0, 0};
    settingsPanel->UIToColorTween(clear, 0.5f, "SettingBtn");
    settingsPanel->UIToScaleTween({2, 2, 2}, 0.5f, "SettingBtn");
    // The frames have to cover the 0.5 s tweens completely, because the checks below compare with
    // the exact end values.
    Frames(40);
    EXPECT_EQ(label->color, clear);
    EXPECT_EQ(sound->color, clear);
    EXPECT_EQ(label->transform().localScale(), engine::Vector3(2, 2, 2));
    // White and scale 1 are the starting values; the excepted pair must still have them.
    EXPECT_EQ(button->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(buttonText->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(button->transform().localScale(), engine::Vector3(1, 1, 1));
}

}  // namespace
}  // namespace game::test
