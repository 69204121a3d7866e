/*
 * Checks how a pool hands out clones, using the small set-up of one service with one "Coin" pool.
 * The service fills the pool during its first frame, and after that requests go through its static
 * calls by name. Clones form a queue: a request looks at the front, reuses that clone if it is
 * hidden, otherwise makes a new one, and puts the result at the back.
 */
#include <gtest/gtest.h>

#include "game/framework/LPoolManager.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

class PoolTest : public GameTest {
  protected:
    // A pool service with one pool of `size` clones of a template named "Coin".
    LPoolManager& MakeService(int size, bool repeat = true) {
        auto& coin = scene().CreateTemplate("Coin");
        coin.transform().SetLocalPosition({1, 2, 3});
        auto& service = scene().CreateObject("Services").AddComponent<LPoolManager>();
        Pool pool;
        pool.size = size;
        pool.repeat = repeat;
        pool.templateObject = &coin;
        service.pools.push_back(pool);
        // The pool has to be in the list before this frame, because the service prepares its
        // clones when it starts.
        Frames(1);
        return service;
    }
    // Dereferences the lookup directly, so MakeService must have run first.
    Pool& CoinPool() { return *LPoolManager::Find("Coin"); }
};

TEST_F(PoolTest, PreparedClonesAreHiddenUnderTheirHolder) {
    auto& service = MakeService(3);
    engine::Transform* holder = service.transform().Find("PoolCoin");
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->childCount(), 3);
    for (engine::Transform* clone : holder->children()) {
        EXPECT_FALSE(clone->gameObject().activeSelf());
        EXPECT_EQ(clone->localPosition(), engine::Vector3(1, 2, 3));  // the template's own placement
    }
}

TEST_F(PoolTest, GrowsOnlyWhenEveryPreparedCloneIsOut) {
    MakeService(3);
    for (int i = 0; i < 3; ++i) LPoolManager::Release("Coin");
    EXPECT_EQ(CoinPool().runTimeSize(), 3);
    // The front is now the first clone handed out, and it is still shown, so the size goes from 3
    // to 4.
    LPoolManager::Release("Coin");
    EXPECT_EQ(CoinPool().runTimeSize(), 4);
}

TEST_F(PoolTest, EmptyPoolMakesAClone) {
    MakeService(0);
    auto& clone = LPoolManager::Release("Coin", {5, 0, 0});
    EXPECT_TRUE(clone.activeSelf());
    EXPECT_EQ(clone.transform().position(), engine::Vector3(5, 0, 0));
    EXPECT_EQ(CoinPool().runTimeSize(), 1);
}

TEST_F(PoolTest, OnlyTheFrontCloneIsExamined) {
    MakeService(3);
    LPoolManager::Release("Coin");            // A
    auto& b = LPoolManager::Release("Coin");  // B
    LPoolManager::Release("Coin");            // C
    b.SetActive(false);
    // The queue is A, B, C. B is hidden and could be reused, but the search stops at A, so a
    // fourth clone is made. Looking further would change the order in which clones come back.
    LPoolManager::Release("Coin");  // A is at the front and still shown
    EXPECT_EQ(CoinPool().runTimeSize(), 4);
}

TEST_F(PoolTest, DestroyAllHidesEverythingAndTheFrontIsReusedNext) {
    MakeService(2);
    auto& a = LPoolManager::Release("Coin");
    auto& b = LPoolManager::Release("Coin");
    // Hides the clones without removing them or changing their order, so the first one is at the
    // front again.
    LPoolManager::DestroyAll();
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    EXPECT_EQ(&LPoolManager::Release("Coin"), &a);
    EXPECT_EQ(CoinPool().runTimeSize(), 2);
}

TEST_F(PoolTest, HandsOutInRotation) {
    MakeService(2);
    auto& a = LPoolManager::Release("Coin");
    a.SetActive(false);
    auto& b = LPoolManager::Release("Coin");
    b.SetActive(false);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(&LPoolManager::Release("Coin"), &a);
}

TEST_F(PoolTest, AGrownCloneJoinsTheBackAndTheHiddenFrontComesBack) {
    // With one clone the queue is A. The second request finds A shown, creates B and leaves the
    // queue as A, B, so A is the next one examined once it is hidden.
    MakeService(1);
    auto& a = LPoolManager::Release("Coin");
    auto& b = LPoolManager::Release("Coin");  // A is still shown: the pool grows
    EXPECT_NE(&a, &b);
    EXPECT_EQ(CoinPool().runTimeSize(), 2);
    a.SetActive(false);
    EXPECT_EQ(&LPoolManager::Release("Coin"), &a);
    EXPECT_EQ(CoinPool().runTimeSize(), 2);
}

TEST_F(PoolTest, UnknownNameFails) {
    MakeService(1);
    EXPECT_THROW(LPoolManager::Release("Nope"), engine::MissingKeyError);
}

TEST_F(PoolTest, WithRepeatOffAFilledPoolGrowsAtEveryRequest) {
    // Both clones are hidden and free, yet the first request already takes the size from 2 to 3:
    // with repeat off, prepared clones are not reused.
    MakeService(2, false);
    LPoolManager::Release("Coin");
    EXPECT_EQ(CoinPool().runTimeSize(), 3);
}

}  // namespace
}  // namespace game::test
