/*
 * Checks how Ref handles behave while their target lives, after it is destroyed and when they were
 * never set. Most tests create objects in the fixture's scene, take handles, call Destroy and then
 * run a frame, because an object's destruction only shows in its handles once the frame ends.
 * MissingMessage turns the error of a failed access into text, so that the tests can look for the
 * type's name in it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"

namespace engine::ref_test {

class Keeper : public Behaviour {
  public:
    int value = 7;
};
// Adds nothing to Keeper; it only gives the conversion tests a more derived type.
class SpecialKeeper : public Keeper {};

// The message of the MissingReferenceError that `use` throws, or "" when it throws nothing.
template <class F>
std::string MissingMessage(F&& use) {
    // Only MissingReferenceError is caught; another exception passes through and fails the calling
    // test.
    try {
        use();
    } catch (const MissingReferenceError& e) {
        return e.what();
    }
    return "";
}

class RefTest : public ::testing::Test {
  protected:
    // Each test gets a new engine, so no object or handle carries over.
    void SetUp() override { engine_ = std::make_unique<Engine>(1, "Main"); }
    Scene& scene() { return engine_->scene(); }
    void EndFrame() { engine_->Frame(0.02f); }

    std::unique_ptr<Engine> engine_;
};

TEST_F(RefTest, ALiveHandleReachesItsTarget) {
    GameObject& object = scene().CreateObject("Box");
    auto& keeper = object.AddComponent<Keeper>();
    Ref<GameObject> ref(object);
    Ref<Keeper> keeperRef(keeper);
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref.get(), &object);
    EXPECT_EQ(ref->name, "Box");
    EXPECT_EQ((*keeperRef).value, 7);
}

TEST_F(RefTest, HandlesReadAsAbsentOnceTheObjectIsDestroyed) {
    GameObject& object = scene().CreateObject("Box");
    auto& keeper = object.AddComponent<Keeper>();
    Ref<GameObject> ref(object);
    Ref<Keeper> keeperRef(keeper);
    Ref<Transform> transformRef(object.transform());
    // Copied while the target lives, to show that a copy goes absent together with its source.
    const Ref<GameObject> copy = ref;

    scene().Destroy(object);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    EndFrame();

    for (bool present : {static_cast<bool>(ref), static_cast<bool>(copy), static_cast<bool>(keeperRef),
                         static_cast<bool>(transformRef)})
        EXPECT_FALSE(present);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(keeperRef.get(), nullptr);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_NE(ref.Identity(), nullptr) << "the identity stays for remapping tables";

    // The access itself must throw, and the message must name the type although the target is
    // gone.
    EXPECT_NE(MissingMessage([&] { (void)ref->name; }).find("GameObject"), std::string::npos);
    EXPECT_NE(MissingMessage([&] { (void)keeperRef->value; }).find("Keeper"), std::string::npos);
    EXPECT_NE(MissingMessage([&] { (void)(*transformRef).localPosition(); }).find("Transform"),
              std::string::npos);
}

TEST_F(RefTest, DestroyingOneComponentLeavesTheObjectsOtherHandlesAlive) {
    GameObject& object = scene().CreateObject("Box");
    Ref<Keeper> keeper(object.AddComponent<Keeper>());
    Ref<GameObject> ref(object);
    EndFrame();
    scene().Destroy(*keeper);
    EndFrame();
    EXPECT_FALSE(keeper);
    EXPECT_TRUE(ref);
    // The object's own lookup must forget the component too, not just the handle.
    EXPECT_EQ(object.GetComponent<Keeper>(), nullptr);
}

// Runs without the fixture, so unset handles have to work when the test has built no engine.
TEST(RefNeverSet, ReadsAsAbsentAndThrowsNamingTheType) {
    Ref<GameObject> none;
    Ref<Keeper> alsoNone(nullptr);
    Ref<Keeper> fromNullPointer(static_cast<Keeper*>(nullptr));
    EXPECT_FALSE(none);
    EXPECT_FALSE(alsoNone);
    EXPECT_FALSE(fromNullPointer);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_TRUE(none == nullptr);
    EXPECT_EQ(alsoNone, fromNullPointer);
    EXPECT_THROW((void)none->name, MissingReferenceError);
    const std::string message = MissingMessage([&] { (void)alsoNone->value; });
    EXPECT_NE(message.find("Keeper"), std::string::npos) << message;
}

TEST_F(RefTest, EqualityIsIdentityAndAllAbsentHandlesAreEqual) {
    GameObject& a = scene().CreateObject("A");
    GameObject& b = scene().CreateObject("B");
    // a1 is made from a reference and a2 from a pointer; both must name the same target.
    Ref<GameObject> a1(a), a2(&a), bRef(b), never;
    EXPECT_EQ(a1, a2);
    EXPECT_FALSE(a1 == bRef);
    EXPECT_TRUE(a1 == &a);
    EXPECT_FALSE(a1 == &b);

    scene().Destroy(b);
    EndFrame();
    // bRef was set and never was not, so equality cannot rest on the kept identity alone once the
    // target is gone.
    EXPECT_EQ(bRef, never) << "two absent handles are equal whatever they once named";
    EXPECT_FALSE(a1 == bRef);
}

TEST_F(RefTest, HandlesConvertBetweenRelatedTypes) {
    GameObject& object = scene().CreateObject("Box");
    auto& special = object.AddComponent<SpecialKeeper>();
    auto& plain = object.AddComponent<Keeper>();
    Ref<SpecialKeeper> specialRef(special);
    // The conversion to a base type is implicit, while the way back needs As, which gives an
    // absent handle on a type mismatch instead of throwing.
    Ref<Behaviour> asBehaviour = specialRef;
    EXPECT_EQ(asBehaviour.get(), &special);
    EXPECT_EQ(asBehaviour.As<SpecialKeeper>().get(), &special);
    EXPECT_FALSE(Ref<Keeper>(plain).As<SpecialKeeper>()) << "not a SpecialKeeper";

    scene().Destroy(object);
    EndFrame();
    EXPECT_FALSE(asBehaviour);
    EXPECT_FALSE(asBehaviour.As<SpecialKeeper>());
    // Converting a handle whose target is dead must give an absent handle and not throw.
    const Ref<Behaviour> late = specialRef;  // converted after the target died
    EXPECT_FALSE(late);
}

TEST_F(RefTest, AHandleSetAgainAfterDestructionFollowsTheNewTarget) {
    Ref<GameObject> ref(scene().CreateObject("Old"));
    // The handle is dereferenced while its target still lives; after EndFrame the same expression
    // would throw.
    scene().Destroy(*ref);
    EndFrame();
    ASSERT_FALSE(ref);
    GameObject& fresh = scene().CreateObject("New");
    // Assigning a pointer binds the same handle to another target, so having once gone absent is
    // not permanent.
    ref = &fresh;
    EXPECT_TRUE(ref);
    EXPECT_EQ(ref->name, "New");
}

}  // namespace engine::ref_test
