/*
 * Checks transforms against results worked out by hand: reparenting, Euler angles, looking and
 * turning, mapping points, setting world poses, activity and sibling order. Each test builds a
 * small hierarchy in a new engine through a shared fixture, changes it with local or world
 * setters, and reads it back through the getters. Vectors and rotations are mostly compared with a
 * small tolerance by two helpers. The test that sets position and rotation together instead builds
 * two equal hierarchies and compares them byte for byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::transform_test {

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float eps = 1e-4f) {
    // The tolerance is an absolute distance, and is in degrees when Euler angles are passed. A NaN
    // makes the comparison false and so counts as a failure.
    if (glm::length(actual - expected) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// Strict: the images of the three axes agree to about 0.01 degrees.
::testing::AssertionResult Same(const Quaternion& actual, const Quaternion& expected) {
    // Comparing the four components would not do, because q and -q are the same rotation. What
    // each does to the axes is the same for both.
    bool same = true;
    for (const Vector3 axis : {vec3::right, vec3::up, vec3::forward})
        same = same && glm::length(actual * axis - expected * axis) < 2e-4f;
    if (same) return ::testing::AssertionSuccess();
    // Only for the message: near x = 90 equal rotations can have quite different angles, so these
    // are not what is compared.
    const Vector3 a = ToEuler(actual), e = ToEuler(expected);
    return ::testing::AssertionFailure() << "rotation (" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                         << e.x << ", " << e.y << ", " << e.z << ")";
}

class TransformTest : public ::testing::Test {
  protected:
    void SetUp() override { engine_ = std::make_unique<Engine>(1, "Main"); }
    Scene& scene() { return engine_->scene(); }
    // The parent is given at creation and the setters run afterwards, so position, Euler angles in
    // degrees and scale are all local to that parent.
    Transform& Make(const std::string& name, Vector3 position, Vector3 euler, Vector3 scale,
                    Transform* parent = nullptr) {
        Transform& t = scene().CreateObject(name, parent).transform();
        t.SetLocalPosition(position);
        t.SetLocalEulerAngles(euler);
        t.SetLocalScale(scale);
        return t;
    }

    std::unique_ptr<Engine> engine_;
};

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseByDefault) {
    Transform& parent = Make("Parent", {1, 2, 3}, {0, 90, 0}, {2, 2, 2});
    Transform& child = Make("Child", {5, 0, 0}, {10, 20, 30}, {3, 1, 0.5f});
    // Taken while the child is still a root, so these are the world values that SetParent has to
    // preserve.
    const Vector3 worldPos = child.position();
    const Quaternion worldRot = child.rotation();

    child.SetParent(&parent);
    EXPECT_EQ(child.parent(), &parent);
    EXPECT_TRUE(Near(child.position(), worldPos));
    EXPECT_TRUE(Same(child.rotation(), worldRot));
    // The parent's 2 times the new local (1.5, 0.5, 0.25) gives the old world scale again.
    EXPECT_TRUE(Near(child.lossyScale(), {3, 1, 0.5f}));
    // The local values now say the same thing relative to the parent: (4, -2, -3) in world, turned back
    // by -90 about y and halved.
    EXPECT_TRUE(Near(child.localPosition(), {1.5f, -1, 2}));
    EXPECT_TRUE(Near(child.localScale(), {1.5f, 0.5f, 0.25f}));
    // World rotation is parent times local, so the local one is the parent's inverse times the old
    // world rotation.
    EXPECT_TRUE(Same(child.localRotation(), glm::inverse(FromEuler({0, 90, 0})) * FromEuler({10, 20, 30})));

    child.SetParent(nullptr);
    // Without a parent, local and world are the same, so the local values must return to what the
    // child started with.
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_TRUE(Near(child.localPosition(), worldPos));
    EXPECT_TRUE(Same(child.localRotation(), worldRot));
    EXPECT_TRUE(Near(child.localScale(), {3, 1, 0.5f}));
}

TEST_F(TransformTest, ReparentingWithoutWorldPositionStaysKeepsTheLocalValues) {
    Transform& parent = Make("Parent", {1, 2, 3}, {0, 90, 0}, {2, 2, 2});
    Transform& child = Make("Child", {5, 0, 0}, {10, 20, 30}, {3, 1, 0.5f});
    const Quaternion local = child.localRotation();

    child.SetParent(&parent, false);
    EXPECT_TRUE(Near(child.localPosition(), {5, 0, 0}));
    EXPECT_TRUE(Same(child.localRotation(), local));
    EXPECT_TRUE(Near(child.localScale(), {3, 1, 0.5f}));
    EXPECT_TRUE(Near(child.position(), {1, 2, -7})) << "(5,0,0) doubled and turned to -z, from (1,2,3)";
    // The local rotation is untouched, so the parent's quarter turn is simply put in front of it.
    EXPECT_TRUE(Same(child.rotation(), FromEuler({0, 90, 0}) * local));
    // The parent's 2 now multiplies the unchanged local scale (3, 1, 0.5).
    EXPECT_TRUE(Near(child.lossyScale(), {6, 2, 1}));
}

TEST_F(TransformTest, ReparentingUnderAnUnevenlyScaledParentKeepsTheWorldScale) {
    Transform& parent = Make("Parent", {0, 0, 0}, {0, 0, 0}, {2, 4, 0.5f});
    Transform& child = Make("Child", {2, 4, 1}, {0, 0, 0}, {1, 1, 1});
    child.SetParent(&parent);
    // One over the parent's scale on each axis: 1/2, 1/4 and 1/0.5. Neither object is turned, so
    // the axes line up and the world scale can be kept exactly.
    EXPECT_TRUE(Near(child.localScale(), {0.5f, 0.25f, 2}));
    // The world position divided by the parent's scale: 2/2, 4/4 and 1/0.5.
    EXPECT_TRUE(Near(child.localPosition(), {1, 1, 2}));
    EXPECT_TRUE(Near(child.lossyScale(), {1, 1, 1}));
    EXPECT_TRUE(Near(child.position(), {2, 4, 1}));
}

TEST_F(TransformTest, AnObjectCannotBeParentedUnderItsOwnDescendant) {
    Transform& a = Make("A", {}, {}, {1, 1, 1});
    Transform& b = Make("B", {}, {}, {1, 1, 1}, &a);
    // Such a parent would close a loop, and a walk up the chain would never reach a root. The
    // object itself counts as its own descendant here.
    EXPECT_THROW(a.SetParent(&b), std::logic_error);
    EXPECT_THROW(a.SetParent(&a), std::logic_error);
    // The refused calls must leave both links as they were, not half changed.
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
}

TEST_F(TransformTest, EulerConventionAppliesZThenXThenY) {
    // Left-handed, y up, z forward: a quarter turn about y takes forward to the right, about x takes
    // forward down, about z takes right up.
    EXPECT_TRUE(Near(FromEuler({0, 90, 0}) * vec3::forward, vec3::right));
    EXPECT_TRUE(Near(FromEuler({90, 0, 0}) * vec3::forward, -vec3::up));
    EXPECT_TRUE(Near(FromEuler({0, 0, 90}) * vec3::right, vec3::up));
    const Vector3 e{30, 50, 70};
    // The rightmost factor acts first, so this product spells out z, then x, then y.
    EXPECT_TRUE(Same(FromEuler(e), FromEuler({0, e.y, 0}) * FromEuler({e.x, 0, 0}) * FromEuler({0, 0, e.z})));
    // A pure z-then-x-then-y turn of (90, 90, 0): forward goes down first and stays down.
    EXPECT_TRUE(Near(FromEuler({90, 90, 0}) * vec3::forward, -vec3::up));
    // The x turn leaves right alone and the y turn then takes it to the back, which shows that x
    // is applied before y.
    EXPECT_TRUE(Near(FromEuler({90, 90, 0}) * vec3::right, -vec3::forward));
}

// Angles in degrees: what goes into FromEuler, and what ToEuler is expected to give back for the
// same rotation.
struct EulerCase {
    Vector3 given;
    Vector3 reported;
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, ReportsTheSameRotationInTheRange0To360) {
    const auto [given, reported] = GetParam();
    const Vector3 back = ToEuler(FromEuler(given));
    for (int i = 0; i < 3; ++i) {
        // The range is half open, so a full turn has to come back as 0 and not as 360.
        EXPECT_GE(back[i], 0.0f) << "axis " << i;
        EXPECT_LT(back[i], 360.0f) << "axis " << i;
    }
    // Compared as rotations first, since different angles can mean the same turn: (120, 0, 0)
    // comes back as (60, 180, 180).
    EXPECT_TRUE(Same(FromEuler(back), FromEuler(given)));
    // Compare angles on the circle, so 359.9999 and 0 are neighbours.
    for (int i = 0; i < 3; ++i) {
        // For 359.9999 against 0 the plain difference is 359.9999, and 360 minus that is 0.0001,
        // the shorter way round.
        const float diff = std::fmod(std::abs(back[i] - reported[i]), 360.0f);
        EXPECT_LT(std::min(diff, 360.0f - diff), 0.05f)
            << "axis " << i << ": " << back[i] << " instead of " << reported[i];
    }
}

// At x = 90 only y - z matters, so (90, 30, 40) becomes 30 - 40 = -10, reported as 350. At x = -90
// it is y + z, so (-90, 30, 40) becomes 70.
INSTANTIATE_TEST_SUITE_P(
    Angles, EulerRoundTrip,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{30, 0, 0}, {30, 0, 0}},
                      EulerCase{{0, 45, 0}, {0, 45, 0}}, EulerCase{{0, 0, 60}, {0, 0, 60}},
                      EulerCase{{10, 20, 30}, {10, 20, 30}}, EulerCase{{-30, -45, -60}, {330, 315, 300}},
                      EulerCase{{45, 190, 270}, {45, 190, 270}}, EulerCase{{89, 10, 20}, {89, 10, 20}},
                      EulerCase{{89.9f, 10, 20}, {89.9f, 10, 20}},
                      EulerCase{{-89.95f, 100, 5}, {270.05f, 100, 5}}, EulerCase{{0, 360, 0}, {0, 0, 0}},
                      EulerCase{{0, -90, 0}, {0, 270, 0}}, EulerCase{{0, 720.5f, 0}, {0, 0.5f, 0}},
                      // Beyond the top: the same rotation reached the other way round.
                      EulerCase{{120, 0, 0}, {60, 180, 180}}, EulerCase{{180, 0, 0}, {0, 180, 180}},
                      // Gimbal lock: x at +-90 leaves one free axis, reported as y with z at 0.
                      EulerCase{{90, 30, 0}, {90, 30, 0}}, EulerCase{{90, 30, 40}, {90, 350, 0}},
                      EulerCase{{-90, 30, 40}, {270, 70, 0}}, EulerCase{{270, 0, 15}, {270, 15, 0}}));

TEST_F(TransformTest, WorldEulerAnglesComposeWithTheParent) {
    Transform& parent = Make("Parent", {}, {0, 90, 0}, {1, 1, 1});
    Transform& child = Make("Child", {}, {0, 45, 0}, {1, 1, 1}, &parent);
    // Both turns are about y, so they add up: 90 + 45.
    EXPECT_TRUE(Near(child.eulerAngles(), {0, 135, 0}));
    child.SetEulerAngles({0, 10, 0});
    // The world turn of 10 less the parent's 90 is -80, reported as 280. The setter takes a world
    // angle and stores a local one.
    EXPECT_TRUE(Near(child.localEulerAngles(), {0, 280, 0}));
    EXPECT_TRUE(Near(child.eulerAngles(), {0, 10, 0}));
}

// Both points are in world space and must differ, because the test normalises the vector between
// them.
struct LookCase {
    Vector3 from;
    Vector3 target;
};

// The first base brings the engine and Make, the second the parameter that TEST_P reads through
// GetParam.
class LookAtTest : public TransformTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAtTest, ForwardPointsAtTheTargetAndStaysUpright) {
    const auto [from, target] = GetParam();
    Transform& t = Make("Eye", from, {0, 0, 0}, {1, 1, 1});
    t.LookAt(target);
    const Vector3 direction = glm::normalize(target - from);
    EXPECT_TRUE(Near(t.forward(), direction));
    // Straight up or down the direction is parallel to world up, and a cross product of the two is
    // zero. Normalising that would give NaN, so this is checked for every target.
    EXPECT_FALSE(std::isnan(t.up().x));
    // Looking straight up or down, no roll can be called upright, so those two targets skip the
    // checks. From (1,2,3) to (4,6,3) the direction is (0.6, 0.8, 0), which is within the limit.
    if (std::abs(direction.y) < 0.99f) {
        EXPECT_NEAR(t.right().y, 0, 1e-5f) << "no roll: right stays horizontal";
        EXPECT_GT(t.up().y, 0) << "upright";
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, LookAtTest,
                         ::testing::Values(LookCase{{0, 0, 0}, {0, 0, 5}}, LookCase{{0, 0, 0}, {0, 0, -5}},
                                           LookCase{{1, 2, 3}, {4, 6, 3}}, LookCase{{0, 6, -10}, {0, 1, 0}},
                                           LookCase{{-2, 0, 0}, {3, -1, 2}}, LookCase{{0, 0, 0}, {0, 10, 0}},
                                           LookCase{{0, 0, 0}, {0, -3, 0}}));

// The target is a world point, so the parent's turn has to be taken out of the stored local
// rotation for forward to come out right in the world.
TEST_F(TransformTest, LookAtWorksUnderATurnedParent) {
    Transform& parent = Make("Parent", {5, 0, 0}, {0, 90, 30}, {2, 2, 2});
    Transform& eye = Make("Eye", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, &parent);
    const Vector3 target{-3, 4, 8};
    eye.LookAt(target);
    // The start point must be the world position: the eye's (1, 1, 1) is local to a moved, turned
    // and doubled parent.
    EXPECT_TRUE(Near(eye.forward(), glm::normalize(target - eye.position())));
}

// The direction to the target has length zero and cannot be normalised, so the old rotation has to
// stay.
TEST_F(TransformTest, LookingAtItsOwnPositionChangesNothing) {
    Transform& t = Make("Eye", {1, 1, 1}, {10, 20, 30}, {1, 1, 1});
    const Quaternion before = t.rotation();
    t.LookAt({1, 1, 1});
    EXPECT_TRUE(Same(t.rotation(), before));
}

TEST_F(TransformTest, RotateTurnsAboutTheObjectsOwnAxis) {
    // Tipped forward by 90 degrees, the object's own up is the world's forward: a turn about its
    // own up is a turn about world z, not world y.
    Transform& t = Make("Tipped", {0, 0, 0}, {90, 0, 0}, {1, 1, 1});
    // An ASSERT, because the checks after the turn mean nothing unless up really points along
    // world z first.
    ASSERT_TRUE(Near(t.up(), vec3::forward));
    t.Rotate(vec3::up, 90);
    EXPECT_TRUE(Near(t.up(), vec3::forward));
    // A turn about the object's own axis goes on the right of the current rotation; on the left it
    // would be about the world's axis.
    EXPECT_TRUE(Same(t.rotation(), FromEuler({90, 0, 0}) * FromEuler({0, 90, 0})));
    // Small steps add up to the same turn; a zero axis changes nothing.
    Transform& s = Make("Stepped", {0, 0, 0}, {0, 30, 0}, {1, 1, 1});
    // Fifty steps of 2 degrees about -x make 100 degrees, the same as -100 about +x.
    for (int i = 0; i < 50; ++i) s.Rotate({-1, 0, 0}, 2);
    s.Rotate(vec3::zero, 45);
    EXPECT_TRUE(Same(s.localRotation(), FromEuler({0, 30, 0}) * FromEuler({-100, 0, 0})));
}

TEST_F(TransformTest, TransformPointAndItsInverse) {
    Transform& parent = Make("Parent", {1, 2, 3}, {0, 90, 0}, {2, 2, 2});
    Transform& child = Make("Child", {0, 1, 0}, {90, 0, 0}, {1, 1, 1}, &parent);

    // Scale, turn, move: (1,0,0) doubles to (2,0,0), the quarter turn about y takes it to
    // (0,0,-2), and adding (1,2,3) gives (1,2,1).
    EXPECT_TRUE(Near(parent.TransformPoint({1, 0, 0}), {1, 2, 1}));
    EXPECT_TRUE(Near(parent.TransformPoint({0, 0, 1}), {3, 2, 3}));
    EXPECT_TRUE(Near(parent.InverseTransformPoint({1, 2, 1}), {1, 0, 0}));
    // The child's (0,1,0) doubles to (0,2,0), is not affected by a turn about y, and is added to
    // (1,2,3).
    EXPECT_TRUE(Near(child.position(), {1, 4, 3}));
    // Child forward is parent-local down, which in the world is still down, scaled by 2.
    EXPECT_TRUE(Near(child.TransformPoint({0, 0, 1}), {1, 2, 3}));
    // Directions ignore both scale and position, so the length stays 1 where the point above moved
    // by 2.
    EXPECT_TRUE(Near(child.TransformDirection({0, 0, 1}), {0, -1, 0}));
    EXPECT_TRUE(Near(child.InverseTransformDirection({0, -1, 0}), {0, 0, 1}));

    for (const Vector3 p : {Vector3{0, 0, 0}, Vector3{1, -2, 3}, Vector3{-7, 0.5f, 4}}) {
        // Run in both orders, since each mapping has to undo the other. The origin is included
        // because there only the translation counts.
        EXPECT_TRUE(Near(child.InverseTransformPoint(child.TransformPoint(p)), p));
        EXPECT_TRUE(Near(child.TransformPoint(child.InverseTransformPoint(p)), p));
    }
}

TEST_F(TransformTest, SettingTheWorldPositionUnderAParent) {
    Transform& parent = Make("Parent", {1, 2, 3}, {0, 90, 0}, {2, 2, 2});
    Transform& child = Make("Child", {}, {}, {1, 1, 1}, &parent);
    child.SetPosition({1, 2, 1});
    // The same numbers as in the point test above, run backwards: world (1, 2, 1) is local (1, 0,
    // 0) under this parent.
    EXPECT_TRUE(Near(child.localPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(child.position(), {1, 2, 1}));
}

// Setting both at once must give the same bits as SetPosition then SetRotation, here and below.
struct PoseCase {
    const char* name;
    // When false, the parent's angles and scale are not used and parentMovedFirst must be false
    // too, since there is no parent to move.
    bool parented;
    Vector3 parentEuler, parentScale;
    bool parentMovedFirst;  // the parent's kept values are stale when the pose is set
    Vector3 position;
    Quaternion rotation;  // not necessarily normalised
};

// GoogleTest finds this by its name and the argument's type and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const PoseCase& c, std::ostream* os) {
    *os << c.name;
}

class SetPoseTest : public TransformTest, public ::testing::WithParamInterface<PoseCase> {};

// Needed for the NaN case, where == would be false even for identical results, and for the
// negative zeros, where == would hide a changed sign.
template <class T>
bool Bitwise(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST_P(SetPoseTest, BothAtOnceMatchOneAfterTheOther) {
    const PoseCase& c = GetParam();
    // One hierarchy per way of setting the pose. The child below shows whether the change also
    // reaches descendants.
    struct Chain {
        Transform* parent;
        Transform* self;
        Transform* child;
    };
    auto make = [&](const char* name) {
        Transform* parent =
            c.parented ? &Make(std::string(name) + "Parent", {3, -1, 2}, c.parentEuler, c.parentScale)
                       : nullptr;
        Transform& self = Make(name, {0.5f, 1, -2}, {10, 20, 30}, {1, 2, 1}, parent);
        Transform& child = Make(std::string(name) + "Child", {0, 1, 0}, {0, 45, 0}, {1, 1, 1}, &self);
        return Chain{parent, &self, &child};
    };
    // Both get the same local values, so any difference at the end comes only from how the pose
    // was set.
    const Chain apart = make("Apart"), together = make("Together");
    for (const Chain& chain : {apart, together}) {
        chain.child->position();  // kept, so a missed change would show
        if (c.parentMovedFirst) chain.parent->SetLocalPosition({-4, 2, 7});
    }
    // With a parent moved first, this read comes after the move and touches only the first
    // hierarchy. The second is not read again before its pose is set.
    const Vector3 childBefore = apart.child->position();
    // This pair of calls is the reference, position before rotation; the combined call has to
    // reproduce its bits.
    apart.self->SetPosition(c.position);
    apart.self->SetRotation(c.rotation);
    together.self->SetPositionAndRotation(c.position, c.rotation);

    EXPECT_TRUE(Bitwise(together.self->localPosition(), apart.self->localPosition()));
    EXPECT_TRUE(Bitwise(together.self->localRotation(), apart.self->localRotation()));
    EXPECT_TRUE(Bitwise(together.self->localToWorldMatrix(), apart.self->localToWorldMatrix()));
    EXPECT_TRUE(Bitwise(together.child->localToWorldMatrix(), apart.child->localToWorldMatrix()));
    EXPECT_TRUE(Bitwise(together.child->rotation(), apart.child->rotation()));
    // Guards against an empty pass: if neither way had moved anything, the comparisons above would
    // still agree.
    EXPECT_FALSE(Bitwise(together.child->position(), childBefore));
}

// The cases aim at arithmetic where a different route would show: uneven scale, stale parent
// values, a quaternion with squared length 4 + 0.25 + 1 + 9 = 14.25, signed zeros, large
// coordinates and NaN.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetPoseTest,
    ::testing::Values(
        PoseCase{"Root", false, {}, {}, false, {1, 2, 3}, FromEuler({0, 90, 0})},
        PoseCase{
            "TurnedScaledParent", true, {15, 80, -40}, {2, 2, 2}, false, {1, 2, 3}, FromEuler({30, 0, 10})},
        PoseCase{"UnevenParent", true, {0, 30, 0}, {1, 3, 0.5f}, false, {-7, 0.25f, 9}, FromEuler({5, 6, 7})},
        PoseCase{"StaleParent", true, {45, 0, 45}, {1, 1, 1}, true, {2, 2, 2}, FromEuler({0, 0, 90})},
        PoseCase{"UnnormalisedRotation",
                 true,
                 {0, 10, 0},
                 {1, 1, 1},
                 false,
                 {0, 0, 0},
                 Quaternion(2, 0.5f, -1, 3)},
        PoseCase{"NegativeZero",
                 true,
                 {0, 0, 0},
                 {1, 1, 1},
                 false,
                 {-0.0f, -0.0f, -0.0f},
                 Quaternion(-1, -0.0f, 0, -0.0f)},
        PoseCase{"FarAway", true, {0, 90, 0}, {1, 1, 1}, false, {1e6f, -3e5f, 2e6f}, FromEuler({1, 2, 3})},
        PoseCase{"NotANumber", true, {0, 20, 0}, {1, 1, 1}, false, {NAN, 1, 2}, FromEuler({0, 0, 0})}),
    [](const ::testing::TestParamInfo<PoseCase>& info) { return std::string(info.param.name); });

// Counts the callbacks, so a test can tell a missing call from a repeated one.
class Activity : public Behaviour {
  public:
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

TEST_F(TransformTest, ParentingUnderAnInactiveParentDeactivatesInTheHierarchy) {
    GameObject& hidden = scene().CreateObject("Hidden");
    hidden.SetActive(false);
    GameObject& object = scene().CreateObject("Object");
    auto& activity = object.AddComponent<Activity>();
    engine_->Frame(0.02f);
    // Sets the baseline of one enable; without it the counts that follow would prove nothing.
    ASSERT_EQ(activity.enables, 1);

    object.transform().SetParent(&hidden.transform());
    // The object's own flag must survive, as only the parent is switched off. That is why leaving
    // the parent is enough to make it active again.
    EXPECT_TRUE(object.activeSelf());
    EXPECT_FALSE(object.activeInHierarchy());
    // Checked without another frame, so the callback has to run inside SetParent itself.
    EXPECT_EQ(activity.disables, 1);
    EXPECT_EQ(object.Path(), "Hidden/Object");
    EXPECT_EQ(scene().Find("Hidden/Object"), &object);

    object.transform().SetParent(nullptr);
    EXPECT_TRUE(object.activeInHierarchy());
    // One enable from the start and one from leaving the inactive parent, again with no frame in
    // between.
    EXPECT_EQ(activity.enables, 2);
    EXPECT_EQ(scene().Find("Object"), &object);
}

TEST_F(TransformTest, SiblingOrderAndFind) {
    Transform& root = Make("Root", {}, {}, {1, 1, 1});
    Make("A", {}, {}, {1, 1, 1}, &root);
    Transform& b = Make("B", {}, {}, {1, 1, 1}, &root);
    Make("Hand", {}, {}, {1, 1, 1}, &b);
    // The path is relative to root and leaves out root's own name; a missing last part gives null
    // instead of throwing.
    EXPECT_EQ(root.Find("B/Hand"), &b.GetChild(0));
    EXPECT_EQ(root.Find("B/Foot"), nullptr);
    EXPECT_EQ(b.GetSiblingIndex(), 1);
    b.SetSiblingIndex(0);
    EXPECT_EQ(&root.GetChild(0), &b);
    // Root has two children, so 2 is the first index past the end.
    EXPECT_THROW(root.GetChild(2), std::out_of_range);
    // Hand is a grandchild of root, so IsChildOf looks further up than the direct parent.
    EXPECT_TRUE(b.GetChild(0).IsChildOf(root));
}

TEST_F(TransformTest, ASiblingIndexAtOrPastTheCountMakesTheLastChild) {
    struct Case {
        int index;
        const char* order;
    };
    for (const Case c :
         {Case{-1, "ABC"}, Case{0, "ABC"}, Case{1, "BAC"}, Case{2, "BCA"}, Case{3, "BCA"}, Case{99, "BCA"}}) {
        SCOPED_TRACE(c.index);
        Transform& parent = scene().CreateObject("Parent").transform();
        Transform& a = scene().CreateObject("A", &parent).transform();
        scene().CreateObject("B", &parent);
        scene().CreateObject("C", &parent);
        // A is taken out first and then inserted into "BC". Index 1 gives "BAC" and 2 gives "BCA";
        // a negative index counts as 0, and one past the end as the last place.
        a.SetSiblingIndex(c.index);
        std::string children;
        for (Transform* child : parent.children()) children += child->gameObject().name;
        EXPECT_EQ(children, c.order);
        // Both calls are needed here: the next round creates another "Parent", and the root check
        // after the loop expects only its own two objects to be left.
        scene().Destroy(parent.gameObject());
        scene().FlushDestroyed();
    }
    // Scene roots follow the same rule.
    GameObject& root = scene().CreateObject("Root");
    scene().CreateObject("Other");
    for (const int index : {2, 3}) {
        // Puts Root back in front, so that each index has to move it to the end; otherwise the
        // second round could pass without doing anything.
        root.transform().SetSiblingIndex(0);
        root.transform().SetSiblingIndex(index);
        // Moving a root must neither lose it nor list it twice.
        EXPECT_EQ(scene().roots().size(), 2u);
        EXPECT_EQ(scene().roots().back(), &root) << index;
    }
}

}  // namespace engine::transform_test
