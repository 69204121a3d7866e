/*
 * Checks the search for components by object name below a root, on a small tree with two objects
 * called Coin at different depths and a branch that is switched off. SetUp builds the tree and
 * keeps the two Coin markers in the order the search should meet them.
 */
#include <gtest/gtest.h>

#include "game/framework/BaseBehaviour.h"
#include "game/framework/SearchUtils.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

class Marker : public BaseBehaviour {};

class SearchUtilsTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        root = &scene().CreateObject("Root");
        auto& a = scene().CreateObject("Coin", &root->transform());
        auto& b = scene().CreateObject("Box", &root->transform());
        auto& c = scene().CreateObject("Coin", &b.transform());
        auto& hidden = scene().CreateObject("Hidden", &root->transform());
        hidden.SetActive(false);
        // This object is not switched off itself; its inactive parent takes it out of the search.
        // The parent carries no Marker, so a hit could come only from this child.
        auto& d = scene().CreateObject("Hidden", &hidden.transform());
        for (engine::GameObject* o : {&a, &b, &c, &d}) o->AddComponent<Marker>();
        first = a.GetComponent<Marker>();
        second = c.GetComponent<Marker>();
        Frames(1);
    }
    engine::GameObject* root = nullptr;
    Marker* first = nullptr;
    Marker* second = nullptr;
};

TEST_F(SearchUtilsTest, FindsByExactNameDepthFirst) {
    EXPECT_EQ(SearchUtils::LFirstOrDefault<Marker>(root->transform(), "Coin"), first);
    EXPECT_EQ(SearchUtils::LFirstOrDefault<Marker>(root->transform(), "coin"), nullptr);
    // The nested Coin under Box comes second, so the list shows both the order and that the search
    // goes below direct children.
    std::vector<Marker*> all;
    for (Marker* m : SearchUtils::LWhere<Marker>(root->transform(), "Coin")) all.push_back(m);
    EXPECT_EQ(all, (std::vector<Marker*>{first, second}));
    EXPECT_TRUE(SearchUtils::LAny<Marker>(root->transform(), "Box"));
}

TEST_F(SearchUtilsTest, SkipsInactiveObjects) {
    EXPECT_EQ(SearchUtils::LFirstOrDefault<Marker>(root->transform(), "Hidden"), nullptr);
    EXPECT_FALSE(SearchUtils::LAny<Marker>(root->transform(), "Hidden"));
    EXPECT_TRUE(SearchUtils::LWhere<Marker>(root->transform(), "Hidden").empty());
}

}  // namespace
}  // namespace game::test
