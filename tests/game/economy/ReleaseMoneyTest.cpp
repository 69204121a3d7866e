/*
 * Drives LPoolManager::ReleaseMoney in the running main scene and reads back the pooled text
 * object it returns: its wording, screen position, colour and whether it is active. World hit
 * points go through the main camera, and the results are compared directly with the text's
 * transform position. Tests that depend on time step the game with Frames, where 60 frames make up
 * one full fade. Texts still showing affect where the next one lands, so the order of releases and
 * frames inside a test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/arena/AICtrl.h"
#include "game/economy/UIManager.h"
#include "game/economy/UpgradePanel.h"
#include "game/framework/LPoolManager.h"
#include "tests/game/MainSceneFixture.h"

namespace game::test {
namespace {

// The floating "+" text of a payment, on the real scene's pool and camera.
class ReleaseMoneyTest : public MainSceneTest {
  protected:
    void SetUp() override {
        Start();
        // The fresh game's worker would pay in between; its clock is stopped.
        scene().ForEachObject([](engine::GameObject& object) {
            // An extra payment would take a clone from the pool or push a text up a row, and the
            // tests count clones and compare positions closely. Objects without a worker are
            // passed over.
            if (auto* worker = object.GetComponent<AICtrl>()) worker->time = 1e9f;
        });
    }
    static engine::Text& TextOf(engine::GameObject& object) {
        // Also used on texts that have already been hidden, so the lookup has to find the
        // component on an inactive object. The result is dereferenced unchecked: pass only objects
        // that carry a Text.
        return *object.GetComponentInChildren<engine::Text>(true);
    }
    Pool& Texts() { return *LPoolManager::Find("AddMoneyText"); }
    int ShownTexts() {
        int shown = 0;
        // Hidden clones stay children of the pool's object, so counting children would give the
        // pool's size; only the active ones are on screen.
        for (engine::Transform* clone : Object("UI/PoolAddMoneyText").transform().children())
            shown += clone->gameObject().activeSelf() ? 1 : 0;
        return shown;
    }
    const engine::Vector3 hit{0.3f, 1.6f, 0.2f};
};

// The payment is multiplied by the panel's ratio before it is written: 2 × 1.2 gives "+2.4". The
// ratio is set on the live panel, after Start, so no save is involved.
TEST_F(ReleaseMoneyTest, ShowsThePaymentAfterTheEarningsRatioAtTheHitsScreenPoint) {
    UIManager::GetPanel<UpgradePanel>().MoneyRatio = 1.2f;
    engine::GameObject& text = LPoolManager::ReleaseMoney(Decimal(2), hit);
    EXPECT_EQ(TextOf(text).text, "+2.4");
    EXPECT_EQ(TextOf(text).color.a, 1.0f);
    const engine::Vector3 screen = engine::Camera::Main()->WorldToScreenPoint(hit);
    EXPECT_NEAR(text.transform().position().x, screen.x, 1e-3);
    EXPECT_NEAR(text.transform().position().y, screen.y, 1e-3);
    EXPECT_EQ(text.transform().parent()->gameObject().name, "PoolAddMoneyText");
}

TEST_F(ReleaseMoneyTest, TheTextStandsAboveTheHitSoItDoesNotCoverTheFace) {
    engine::GameObject& object = LPoolManager::ReleaseMoney(Decimal(2), hit);
    const engine::Text& text = TextOf(object);
    const auto corners = text.rectTransform()->WorldCorners();
    const engine::Vector3 screen = engine::Camera::Main()->WorldToScreenPoint(hit);
    // The test above puts the transform's position on the same screen point, so the rect's lower
    // edge lies at its own position and the whole rect extends upwards from the hit.
    EXPECT_NEAR(corners[0].y, screen.y, 1e-3) << "the rect stands on the hit's screen point";
    EXPECT_GT(corners[1].y, screen.y + 40) << "and the text sits at its top";
    EXPECT_EQ(text.alignment, engine::TextAnchor::UpperCenter);
    EXPECT_GT(text.outlineWidth, 0.0f) << "outlined, to read over the arena and over one another";
}

TEST_F(ReleaseMoneyTest, TwoPaymentsInOneFrameRiseFadeAndHideOnTheirOwn) {
    engine::GameObject& first = LPoolManager::ReleaseMoney(Decimal(5), hit);
    engine::GameObject& second = LPoolManager::ReleaseMoney(Decimal(5), hit);
    ASSERT_NE(&first, &second);
    // Taken from the first text alone. The second begins a row higher, so the exact end offset
    // below is checked only on the first.
    const engine::Vector3 start = first.transform().position();
    Frames(30);
    for (engine::GameObject* text : {&first, &second}) {
        EXPECT_TRUE(text->activeSelf());
        EXPECT_GT(TextOf(*text).color.a, 0.2f);
        EXPECT_LT(TextOf(*text).color.a, 0.8f);
        EXPECT_LT(text->transform().position().x, start.x);
        EXPECT_GT(text->transform().position().y, start.y);
    }
    // 30 + 32 = 62 frames, two past the full fade, so both have ended and hidden themselves. The
    // hidden text keeps its final place, 10 to the left and 10 up from its start.
    Frames(32);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
    EXPECT_NEAR(first.transform().position().x, start.x - 10, 1e-3);
    EXPECT_NEAR(first.transform().position().y, start.y + 10, 1e-3);
}

// A burst of hits at one place: each text of its own, a row above the one before, in columns of
// four at most, so fast hits never draw their amounts over one another.
TEST_F(ReleaseMoneyTest, FastHitsAtOnePlaceStackTheirTextsAColumnOfFourHigh) {
    const engine::Vector3 screen = engine::Camera::Main()->WorldToScreenPoint(hit);
    std::vector<engine::GameObject*> texts;
    // No frame runs between the releases, so none of the texts has begun to rise and the distances
    // between them are purely the stacking. The amounts come out as "+1" to "+4" because a fresh
    // game's ratio leaves them unchanged.
    for (int i = 0; i < 4; ++i) texts.push_back(&LPoolManager::ReleaseMoney(Decimal(i + 1), hit));
    // Font size times the world scale gives the text's height in the units of the screen
    // positions. The check that it exceeds 10 keeps the row limits below from passing on a height
    // near zero.
    const float em = static_cast<float>(TextOf(*texts[0]).fontSize) * texts[0]->transform().lossyScale().y;
    ASSERT_GT(em, 10.0f);
    const float row = texts[1]->transform().position().y - screen.y;
    EXPECT_GE(row, em) << "a text's height apart at least";
    EXPECT_LT(row, 1.5f * em) << "and no more than a short gap";
    for (int i = 0; i < 4; ++i) {
        const engine::Vector3 at = texts[i]->transform().position();
        EXPECT_NEAR(at.x, screen.x, 1e-3) << "text " << i;
        // The first text is at the hit itself, the fourth three rows up.
        EXPECT_NEAR(at.y, screen.y + i * row, 1e-3) << "text " << i;
        EXPECT_EQ(TextOf(*texts[i]).text, "+" + std::to_string(i + 1));
    }
    // A full column opens one beside it, at the hit's height; no text is cut short before it has
    // been read.
    engine::GameObject& fifth = LPoolManager::ReleaseMoney(Decimal(5), hit);
    EXPECT_NEAR(fifth.transform().position().y, screen.y, 1e-3);
    // Two text heights sideways leave room for the width of a short amount beside the full column.
    EXPECT_GE(fifth.transform().position().x - screen.x, 2 * em);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(texts[i]->activeSelf()) << "text " << i;
}

TEST_F(ReleaseMoneyTest, MostlyFadedTextsMakeRoomAndTextsFarApartDoNotStack) {
    const engine::Vector3 screen = engine::Camera::Main()->WorldToScreenPoint(hit);
    engine::GameObject& first = LPoolManager::ReleaseMoney(Decimal(1), hit);
    engine::GameObject& second = LPoolManager::ReleaseMoney(Decimal(2), hit);
    // Confirms the second text really was stacked; otherwise "a row up" would be the very spot the
    // third text takes.
    ASSERT_GT(second.transform().position().y, screen.y + 10);
    Frames(30);  // half their fade: a quarter of their alpha left
    EXPECT_NEAR(LPoolManager::ReleaseMoney(Decimal(3), hit).transform().position().y, screen.y, 1e-3);
    EXPECT_FALSE(first.activeSelf()) << "the faint text under the new one would smear it";
    EXPECT_TRUE(second.activeSelf()) << "the one a row up fades on";

    const engine::Vector3 aside = hit + engine::Vector3(1.5f, 0, 0);
    const engine::Vector3 asideScreen = engine::Camera::Main()->WorldToScreenPoint(aside);
    // The two hits must be far apart on screen for the next check to mean anything: the new text
    // has to start at its own hit's height although texts are showing at the other place.
    ASSERT_GT(std::abs(asideScreen.x - screen.x), 200.0f);
    EXPECT_NEAR(LPoolManager::ReleaseMoney(Decimal(4), aside).transform().position().y, asideScreen.y, 1e-3);
}

TEST_F(ReleaseMoneyTest, AReusedTextStartsOpaqueAndThePoolDoesNotGrow) {
    const int size = Texts().runTimeSize();
    engine::GameObject& first = LPoolManager::ReleaseMoney(Decimal(2), hit);
    // Starts at 1 because the release above already took one clone. With a pool of size N this
    // makes N releases, so the next one comes round to the first clone.
    for (int i = 1; i < size; ++i) LPoolManager::ReleaseMoney(Decimal(2), hit);
    Frames(62);
    ASSERT_FALSE(first.activeSelf());
    // The finished fade leaves alpha 0 on the clone, so reuse has to restore it or the new amount
    // would be invisible.
    ASSERT_EQ(TextOf(first).color.a, 0.0f);
    // The pool hands its clones out in rotation: the first one is at the front again.
    engine::GameObject& again = LPoolManager::ReleaseMoney(Decimal(7), hit);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(TextOf(again).color.a, 1.0f);
    EXPECT_EQ(TextOf(again).text, "+7");
    // If time from the old, finished fade carried over, the text would already be hidden after
    // these 20 frames.
    Frames(20);
    EXPECT_TRUE(again.activeSelf()) << "the new fade runs its full second";
    EXPECT_EQ(Texts().runTimeSize(), size);
}

TEST_F(ReleaseMoneyTest, WithoutAMainCameraNothingIsShown) {
    engine::Camera::Main()->SetEnabled(false);
    EXPECT_THROW(LPoolManager::ReleaseMoney(Decimal(2), hit), engine::MissingReferenceError);
    // The exception must not leave a clone showing without a position.
    EXPECT_EQ(ShownTexts(), 0);
}

}  // namespace
}  // namespace game::test
