// The kept world values and hierarchy activity against a fresh walk up the parent chain, after each
// kind of change, with every value read (and so kept) before the change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {
namespace {

// The world values as a walk up the chain computes them, with the same arithmetic.
Matrix4 WalkMatrix(const Transform& t) {
    // Scale acts first, then rotation, then translation. The result is compared byte for byte, so
    // the order and grouping of these products matter: regrouping them could round differently.
    const Matrix4 local = glm::translate(Matrix4(1.0f), t.localPosition()) *
                          glm::mat4_cast(t.localRotation()) * glm::scale(Matrix4(1.0f), t.localScale());
    // A root returns its local matrix as it is. Multiplying by an identity instead could turn a -0
    // into +0 and fail the byte comparison.
    return t.parent() ? WalkMatrix(*t.parent()) * local : local;
}
// The local position goes through the parent's matrix with w = 1, so the parent's translation
// counts while the object's own rotation and scale play no part.
Vector3 WalkPosition(const Transform& t) {
    return t.parent() ? Vector3(WalkMatrix(*t.parent()) * Vector4(t.localPosition(), 1.0f))
                      : t.localPosition();
}
// Each level is normalised after its product, but a root's rotation is returned untouched, even
// when its length is not 1.
Quaternion WalkRotation(const Transform& t) {
    return t.parent() ? glm::normalize(WalkRotation(*t.parent()) * t.localRotation()) : t.localRotation();
}
// A plain product per component that ignores rotation. For Finger it gives (2,2,2) * (1,0.5,1) *
// (1,1,3) * (1,1,1) = (2,1,6).
Vector3 WalkScale(const Transform& t) {
    return t.parent() ? WalkScale(*t.parent()) * t.localScale() : t.localScale();
}
// The walk starts at the object itself and stops at the first inactive one, so a single
// switched-off ancestor is enough for false.
bool WalkActive(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

// Stricter than ==, since +0 and -0 differ here, yet two NaNs with the same bytes are equal. T
// must be plain data without padding bytes.
template <class T>
bool Bitwise(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// One kind of change. It is applied twice to the same scene, so it must still find its objects
// after its own first run; several cases switch back and forth for that reason.
struct Case {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::function<void(Scene&)> change;
};

class TransformCacheTest : public ::testing::TestWithParam<Case> {
  protected:
    // Root > Arm > Hand > Finger, and a second root Other > Pad; turned, scaled and moved.
    void SetUp() override {
        engine_ = std::make_unique<Engine>(1, "Main");
        // Adds each transform to all_ in creation order, parents before children. Snapshots are
        // matched by index, so this order must not change during a test.
        auto make = [&](const char* name, Transform* parent, Vector3 p, Vector3 euler,
                        Vector3 s) -> Transform& {
            Transform& t = scene().CreateObject(name, parent).transform();
            t.SetLocalPosition(p);
            t.SetLocalEulerAngles(euler);
            t.SetLocalScale(s);
            all_.push_back(&t);
            return t;
        };
        Transform& root = make("Root", nullptr, {1, 2, 3}, {10, 20, 30}, {2, 2, 2});
        Transform& arm = make("Arm", &root, {0.5f, 0, 0}, {0, 45, 0}, {1, 0.5f, 1});
        Transform& hand = make("Hand", &arm, {0.3f, 0.1f, 0}, {15, 0, 5}, {1, 1, 3});
        make("Finger", &hand, {0.05f, 0, 0.01f}, {0, 0, 90}, {1, 1, 1});
        Transform& other = make("Other", nullptr, {-4, 0, 1}, {0, 180, 0}, {1, 1, 1});
        make("Pad", &other, {0, 1, 0}, {30, 0, 0}, {0.5f, 0.5f, 0.5f});
    }
    Scene& scene() { return engine_->scene(); }

    // The results are dropped on purpose. Calling the getters is what makes the transforms hold
    // values that a later change has to invalidate.
    void ReadAll() {
        for (Transform* t : all_) {
            (void)t->localToWorldMatrix();
            (void)t->worldToLocalMatrix();
            (void)t->position();
            (void)t->rotation();
            (void)t->lossyScale();
            (void)t->gameObject().activeInHierarchy();
        }
    }

    // Goes through the public getters straight after a change, so a value left over from before it
    // differs from the walk. EXPECT rather than ASSERT lets the other transforms still be checked
    // after a mismatch.
    void ExpectAllAsWalked() {
        for (Transform* t : all_) {
            SCOPED_TRACE(t->gameObject().Path());
            EXPECT_TRUE(Bitwise(t->localToWorldMatrix(), WalkMatrix(*t)));
            EXPECT_TRUE(Bitwise(t->worldToLocalMatrix(), glm::inverse(WalkMatrix(*t))));
            EXPECT_TRUE(Bitwise(t->position(), WalkPosition(*t)));
            EXPECT_TRUE(Bitwise(t->rotation(), WalkRotation(*t)));
            EXPECT_TRUE(Bitwise(t->lossyScale(), WalkScale(*t)));
            EXPECT_TRUE(Bitwise(t->TransformPoint({1, 2, 3}), Vector3(WalkMatrix(*t) * Vector4(1, 2, 3, 1))));
            EXPECT_EQ(t->gameObject().activeInHierarchy(), WalkActive(t->gameObject()));
        }
    }

    struct Seen {
        Matrix4 matrix;
        Quaternion rotation;
        uint32_t version;
    };
    // Braces evaluate from left to right, so the version is read after the matrix and the
    // rotation, and belongs to the values stored beside it.
    std::vector<Seen> Look() const {
        std::vector<Seen> seen;
        for (const Transform* t : all_)
            seen.push_back({t->localToWorldMatrix(), t->rotation(), t->worldVersion()});
        return seen;
    }
    // The physics skips what kept its version, so a changed world value must come with a new one.
    void ExpectVersionsFollow(const std::vector<Seen>& before) const {
        const std::vector<Seen> after = Look();
        // The check goes one way: changed bits with the old version fail, while a new version with
        // unchanged bits passes. The activity cases depend on no version at all.
        for (size_t i = 0; i < all_.size(); ++i) {
            SCOPED_TRACE(all_[i]->gameObject().Path());
            if (!Bitwise(before[i].matrix, after[i].matrix) ||
                !Bitwise(before[i].rotation, after[i].rotation))
                EXPECT_NE(before[i].version, after[i].version);
        }
    }

    std::unique_ptr<Engine> engine_;
    std::vector<Transform*> all_;
};

// The path must name an existing object, because the result of Find is dereferenced at once. Cases
// that move objects therefore test the path first.
Transform& T(Scene& scene, const char* path) {
    return scene.Find(path)->transform();
}

TEST_P(TransformCacheTest, KeptValuesFollowTheChange) {
    ReadAll();
    std::vector<Seen> before = Look();
    GetParam().change(scene());
    ExpectAllAsWalked();
    ExpectVersionsFollow(before);
    // A second change of the same kind, on values kept again in between.
    ReadAll();
    before = Look();
    ReadAll();
    // Reading alone must not produce a new version, or an object at rest would look changed to
    // whoever compares versions.
    for (size_t i = 0; i < all_.size(); ++i) EXPECT_EQ(before[i].version, all_[i]->worldVersion());
    GetParam().change(scene());
    ExpectAllAsWalked();
    ExpectVersionsFollow(before);
}

// Each Case runs as its own test on a new scene, with the closing lambda supplying the name.
INSTANTIATE_TEST_SUITE_P(
    Changes, TransformCacheTest,
    ::testing::Values(
        Case{
            "RootMoved",
            [](Scene& s) { T(s, "Root").SetLocalPosition(T(s, "Root").localPosition() + Vector3(1, 0, 0)); }},
        Case{"RootTurned",
             [](Scene& s) {
                 // The second run sets the same angles again, so that round covers a setter call
                 // that alters nothing.
                 T(s, "Root").SetLocalEulerAngles({5, 70, 0});
             }},
        Case{"RootScaled", [](Scene& s) { T(s, "Root").SetLocalScale(T(s, "Root").localScale() * 1.5f); }},
        Case{"MiddleScaledByZero",
             [](Scene& s) {
                 // Arm's first matrix column becomes zero, so no true inverse exists. Whatever
                 // glm::inverse gives for it, the kept inverse must have the same bytes.
                 T(s, "Root/Arm").SetLocalScale({0, 1, 1});
             }},
        Case{"LeafPlacedInTheWorld",
             [](Scene& s) {
                 // Two world-space setters in a row with no read by the test in between, so the
                 // second has to work from the state the first one left.
                 T(s, "Root/Arm/Hand/Finger").SetPosition({3, 3, 3});
                 T(s, "Root/Arm/Hand/Finger").SetRotation(FromEuler({0, 10, 0}));
             }},
        Case{"MiddlePlacedInTheWorld",
             [](Scene& s) { T(s, "Root/Arm").SetPosition(T(s, "Root/Arm").position() + Vector3(0, 1, 0)); }},
        Case{"LookAt",
             [](Scene& s) {
                 T(s, "Root/Arm/Hand").LookAt({0, 10, 0});
             }},
        Case{"ReparentedKeepingTheWorldPose",
             [](Scene& s) {
                 // The first run takes Hand from Arm to Pad and the second brings it back. Its
                 // path depends on where it is, so it is looked up under both.
                 Transform& hand = T(s, s.Find("Root/Arm/Hand") ? "Root/Arm/Hand" : "Other/Pad/Hand");
                 hand.SetParent(
                     hand.parent()->gameObject().name == "Arm" ? &T(s, "Other/Pad") : &T(s, "Root/Arm"),
                     true);
             }},
        Case{"ReparentedKeepingTheLocalValues",
             [](Scene& s) {
                 // Arm alternates between Root and Other. With false its local values stay, so the
                 // world values of Arm, Hand and Finger have to move with the new parent.
                 Transform& arm = T(s, s.Find("Root/Arm") ? "Root/Arm" : "Other/Arm");
                 arm.SetParent(arm.parent()->gameObject().name == "Root" ? &T(s, "Other") : &T(s, "Root"),
                               false);
             }},
        Case{"ReparentedToTheRoot",
             [](Scene& s) {
                 // The first run makes Hand a scene root, found as plain "Hand". In the second run
                 // the long path gives null and the else branch puts it back under Arm.
                 if (GameObject* hand = s.Find("Root/Arm/Hand"))
                     hand->transform().SetParent(nullptr);
                 else
                     s.Find("Hand")->transform().SetParent(&T(s, "Root/Arm"));
             }},
        Case{"AncestorDeactivatedThenBack",
             [](Scene& s) { s.Find("Root/Arm")->SetActive(!s.Find("Root/Arm")->activeSelf()); }},
        Case{"LeafDeactivatedUnderAnInactiveAncestor",
             [](Scene& s) {
                 // Root stays inactive through both runs, so toggling Finger's own flag off and on
                 // must leave it inactive in the hierarchy each time.
                 s.Find("Root")->SetActive(false);
                 GameObject& finger = *s.Find("Root/Arm/Hand/Finger");
                 finger.SetActive(!finger.activeSelf());
             }},
        Case{"MovedUnderAnInactiveParentAndOut",
             [](Scene& s) {
                 // Hand goes under the inactive Other first and returns to the active Arm in the
                 // second run, so its activity has to change in both directions through
                 // reparenting alone.
                 s.Find("Other")->SetActive(false);
                 Transform& hand = T(s, s.Find("Root/Arm/Hand") ? "Root/Arm/Hand" : "Other/Hand");
                 hand.SetParent(hand.parent()->gameObject().name == "Arm" ? &T(s, "Other")
                                                                          : &T(s, "Root/Arm"));
             }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Local poses whose factors hold exact zeros and ones, signed zeros, extremes and non-finite values:
// any shortcut in the matrix arithmetic that glm does not take would show in the bits here.
struct LocalPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Ten poses written by hand and thirty drawn ones, forty in all. Both the getters and the walk
// read the same stored pose, so the exact draws do not affect what is expected.
std::vector<LocalPose> FinitePoses() {
    const float nz = -0.0f;
    std::vector<LocalPose> poses = {
        {{0, 0, 0}, kIdentity, {1, 1, 1}},
        {{nz, 0, nz}, Quaternion(1, nz, 0, nz), {1, 1, 1}},
        {{nz, nz, nz}, Quaternion(nz, 1, nz, nz), {nz, 1, -1}},
        {{1, 2, 3}, FromEuler({0, 90, 0}), {-2, 1, 1}},
        {{-1, 0, 0}, FromEuler({180, 0, 0}), {0, 1, 1}},
        {{0, -5, 0}, Quaternion(0, 0, 0, 1), {1, 1, nz}},
        {{0, 0, 4}, FromEuler({0, 0, -90}), {-1, -1, -1}},
        {{1e30f, -1e-30f, 3}, FromEuler({0, 0, 90}), {1e-20f, 1e20f, 1}},
        {{1e-38f, 0, -1e-38f}, FromEuler({90, 90, 0}), {1e-30f, -1e-30f, 1e-30f}},
        {{-7, 0.5f, nz}, FromEuler({10, 20, 30}), {0, 0, 0}},
    };
    std::mt19937 random(20261224);
    std::uniform_real_distribution<float> coordinate(-10, 10), part(-1, 1);
    const float scales[] = {1, -1, 0, nz, 0.5f, 3};
    for (int i = 0; i < 30; ++i) {
        // The four parts are not normalised here, so the length is seldom 1.
        const Quaternion q(part(random), part(random), part(random), part(random));
        // Odd rounds draw a scale from the whole range; even rounds pick from the short list, so
        // exact zeros, ones and signed zeros keep turning up.
        const Vector3 s = i % 2 ? Vector3(coordinate(random), coordinate(random), coordinate(random))
                                : Vector3(scales[random() % 6], scales[random() % 6], scales[random() % 6]);
        poses.push_back({{coordinate(random), i % 3 ? coordinate(random) : 0.0f, coordinate(random)}, q, s});
    }
    return poses;
}

// Bit for bit, but any NaN matches any other: which operand's payload survives depends on the
// compiler's operand order.
template <class T>
bool SameFloats(const T& a, const T& b) {
    // T must consist of floats only: a Matrix4 gives 16 and a Vector3 gives 3.
    constexpr size_t n = sizeof(T) / sizeof(float);
    float x[n], y[n];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    for (size_t i = 0; i < n; ++i)
        if (!(std::isnan(x[i]) && std::isnan(y[i])) && !Bitwise(x[i], y[i])) return false;
    return true;
}

TEST(TransformMatrixTest, WorldValuesAreGlmsToTheBit) {
    Engine engine(1, "Main");
    std::vector<LocalPose> finite = FinitePoses();
    // The non-finite poses go only into this list. In the deep chain one NaN would spread to the
    // transforms below it and hide their own arithmetic.
    std::vector<LocalPose> all = finite;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    all.push_back({{inf, 0, 0}, kIdentity, {1, 1, 1}});
    all.push_back({{0, 1, 0}, FromEuler({0, 45, 0}), {nan, 1, 1}});
    all.push_back({{0, 1, 0}, FromEuler({0, 45, 0}), {1, -inf, 1}});

    std::vector<Transform*> made;
    auto make = [&](const LocalPose& pose, Transform* parent) -> Transform& {
        Transform& t = engine.scene().CreateObject("T", parent).transform();
        t.SetLocalPosition(pose.position);
        t.SetLocalRotation(pose.rotation);
        t.SetLocalScale(pose.scale);
        made.push_back(&t);
        return t;
    };
    // Every pose under every pose, and one deep chain of the finite ones.
    for (const LocalPose& above : all) {
        // 43 poses give 43 parents with 43 children each, 1,892 transforms before the chain adds
        // its 40.
        Transform& parent = make(above, nullptr);
        for (const LocalPose& below : all) make(below, &parent);
    }
    Transform* chain = nullptr;
    for (const LocalPose& pose : finite) chain = &make(pose, chain);

    // Children first and positions before matrices, so the matrices are worked out after the poses.
    for (size_t i = made.size(); i-- > 0;) {
        // The index runs from the last transform down to 0, as the loop condition tests before it
        // decrements. ASSERT then ends the test at the first mismatch, and this trace names the
        // transform.
        SCOPED_TRACE("transform " + std::to_string(i));
        const Transform& t = *made[i];
        ASSERT_TRUE(SameFloats(t.position(), WalkPosition(t)));
        ASSERT_TRUE(SameFloats(t.localToWorldMatrix(), WalkMatrix(t)));
        ASSERT_TRUE(SameFloats(t.worldToLocalMatrix(), glm::inverse(WalkMatrix(t))));
        ASSERT_TRUE(
            SameFloats(t.TransformPoint({-0.0f, 1, -2}), Vector3(WalkMatrix(t) * Vector4(-0.0f, 1, -2, 1))));
    }
}

// Nothing walks the chain by recursion: a very deep one is read, moved and read again.
TEST(TransformCacheDepthTest, AVeryDeepChainIsReadWithoutRecursion) {
    Engine engine(1, "Main");
    constexpr int kDepth = 30'000;
    Transform* parent = nullptr;
    std::vector<GameObject*> chain;
    for (int i = 0; i < kDepth; ++i) {
        GameObject& object = engine.scene().CreateObject("Link", parent);
        object.transform().SetLocalPosition({0, 1, 0});
        parent = &object.transform();
        chain.push_back(&object);
    }
    // Each link adds 1 to y. Whole numbers of this size are exact in a float, so plain equality
    // holds without a tolerance.
    EXPECT_EQ(parent->position().y, static_cast<float>(kDepth));
    EXPECT_TRUE(chain.back()->activeInHierarchy());
    // The top link goes from 1 to 2, so the leaf 29,999 levels below must read 30,001 instead of
    // the value kept before.
    chain.front()->transform().SetLocalPosition({0, 2, 0});
    // Near the leaf: the scene's own enable and disable walks go down the subtree that changed.
    chain[kDepth - 2]->SetActive(false);
    EXPECT_EQ(parent->position().y, static_cast<float>(kDepth + 1));
    // The last link sits directly under the one switched off, and the link checked next sits
    // directly above it, so the change must reach down but not up.
    EXPECT_FALSE(chain.back()->activeInHierarchy());
    EXPECT_TRUE(chain[kDepth - 3]->activeInHierarchy());
    // The scene's teardown walks recursively (loaded files are kept shallow); flatten the chain first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->transform().SetParent(nullptr);
}

}  // namespace
}  // namespace engine
