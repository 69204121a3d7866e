/*
 * Covers two ways of finding a service: the registry, which collects the services under its object
 * by type name, and the self-registering singleton. Both are filled while the engine starts
 * components, so each test builds its objects, runs frames and then looks things up. A failed
 * lookup shows as an exception and a refused duplicate as a log line.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/framework/DataManager.h"
#include "game/framework/FuncManager.h"
#include "game/framework/LPoolManager.h"
#include "game/framework/NameCode.h"
#include "game/framework/SingletonManager.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

// Adds nothing but a new type name, which is what the registry uses as its key.
class SubData : public DataManager {};

class Solo : public SingletonManager<Solo> {
  public:
    int starts = 0;
    void OnStart() override { ++starts; }
};

using RegistryTest = GameTest;

TEST_F(RegistryTest, FindsServicesOnInactiveDescendantsByExactType) {
    auto& root = scene().CreateObject("Services");
    root.AddComponent<FuncManager>();
    // The service sits on an inactive child, so the registry must search descendants without
    // regard to their active flag.
    auto& hidden = scene().CreateObject("Hidden", &root.transform());
    hidden.SetActive(false);
    auto& data = hidden.AddComponent<DataManager>();
    auto& pool = root.AddComponent<LPoolManager>();
    Frames(1);

    EXPECT_EQ(&FuncManager::GetManager<DataManager>(), &data);
    EXPECT_EQ(&FuncManager::GetManager<LPoolManager>(), &pool);
    // Two and not three: the registry does not list itself.
    EXPECT_EQ(FuncManager::instance->managers.size(), 2u);
}

TEST_F(RegistryTest, SubclassIsRegisteredUnderItsOwnName) {
    auto& root = scene().CreateObject("Services");
    root.AddComponent<FuncManager>();
    root.AddComponent<SubData>();
    Frames(1);
    // The base type is not a fallback. A caller has to ask for the exact type that was attached.
    EXPECT_THROW(FuncManager::GetManager<DataManager>(), engine::MissingKeyError);
    EXPECT_NO_THROW(FuncManager::GetManager<SubData>());
}

TEST_F(RegistryTest, SecondServiceOfATypeStopsTheBuildThere) {
    auto& root = scene().CreateObject("Services");
    // The order of adding matters. The first DataManager is registered, the second ends the build,
    // and the pool service behind it is not reached.
    root.AddComponent<FuncManager>();
    root.AddComponent<DataManager>();
    root.AddComponent<DataManager>();
    root.AddComponent<LPoolManager>();
    Frames(1);
    EXPECT_TRUE(engine::Log::Contains("already has a service DataManager"));
    EXPECT_NO_THROW(FuncManager::GetManager<DataManager>());
    // Services after the duplicate stay unregistered.
    EXPECT_THROW(FuncManager::GetManager<LPoolManager>(), engine::MissingKeyError);
}

TEST_F(RegistryTest, ResetLevelStoresOneUnderTheLevelKey) {
    auto& root = scene().CreateObject("Services");
    auto& registry = root.AddComponent<FuncManager>();
    Frames(1);
    registry.ResetLevel();
    // The default is 0, so a 1 can come only from the stored value.
    EXPECT_EQ(engine().prefs().GetInt("leveNo", 0), 1);
}

TEST_F(RegistryTest, SecondSingletonIsRemovedAndTheFirstStays) {
    auto& first = scene().CreateObject("First").AddComponent<Solo>();
    auto& second = scene().CreateObject("Second").AddComponent<Solo>();
    // A reference that turns empty when its object is removed. The plain `second` must not be used
    // after the frames below.
    engine::Ref<Solo> secondRef = &second;
    Frames(2);
    EXPECT_EQ(Solo::Instance().get(), &first);
    EXPECT_TRUE(Solo::IsInitialized());
    EXPECT_EQ(first.starts, 1);
    EXPECT_FALSE(secondRef);  // removed, and it never started
    EXPECT_TRUE(engine::Log::Contains("Second is a second instance"));
}

TEST_F(RegistryTest, RemovedSingletonReadsAsAbsent) {
    auto& object = scene().CreateObject("Solo");
    object.AddComponent<Solo>();
    Frames(1);
    EXPECT_TRUE(Solo::IsInitialized());
    scene().Destroy(object);
    Frames(1);
    EXPECT_FALSE(Solo::IsInitialized());
    // Instance() itself can still be called after the removal. It is the access through the result
    // that throws, so callers can test IsInitialized() first.
    EXPECT_THROW(Solo::Instance()->starts, engine::MissingReferenceError);
}

}  // namespace
}  // namespace game::test
