/*
 * Checks that PartInertia, which gives a body's inverse inertia and may keep it between calls,
 * answers correctly after the body, its boxes or its place have changed. The first test builds a
 * fresh rig for each row of a table, asks once, applies the row's change and compares the next
 * answer with that of a PartInertia that has kept nothing. The second test pins the value itself:
 * the inverse of BoxInertia for the first enabled box that is no trigger, or the unit cube's when
 * none is left.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ragdoll/MuscleDrive.h"
#include "engine/ragdoll/PartInertia.h"
#include "tests/engine/ragdoll/RagdollFixture.h"

namespace engine::ragdoll_test {
namespace {

// A kept inertia must read as a fresh one as soon as anything it depends on changed. The part is
// kinematic, so nothing but the change itself touches its transform.
class PartInertiaTest : public RagdollTest {
  protected:
    struct Rig {
        GameObject* root = nullptr;
        GameObject* part = nullptr;
        Rigidbody* body = nullptr;
        BoxCollider* first = nullptr;   // on the part unless it starts without boxes
        BoxCollider* second = nullptr;  // behind the first, larger
        Rigidbody* other = nullptr;     // as heavy, with a box as large, turned another way
    };
    // Box sides differ and the part is turned about a skew axis, so a change of scale, size or
    // rotation shows in the matrix. With equal sides the inertia would be the same in any
    // orientation.
    Rig Build(bool boxes, bool firstIsTrigger) {
        Rig r;
        r.root = &scene().CreateObject("Root");
        r.part = &scene().CreateObject("Part", &r.root->transform());
        r.part->transform().SetRotation(glm::angleAxis(0.5f, glm::normalize(Vector3(1, 2, 3))));
        r.body = &r.part->AddComponent<Rigidbody>();
        r.body->isKinematic = true;
        r.body->mass = 2;
        if (boxes) {
            r.first = &r.part->AddComponent<BoxCollider>();
            r.first->size = {0.2f, 0.4f, 0.6f};
            r.first->isTrigger = firstIsTrigger;
            r.second = &r.part->AddComponent<BoxCollider>();
            r.second->size = {1, 1.5f, 2};
        }
        GameObject& other = scene().CreateObject("Other");
        r.other = &other.AddComponent<Rigidbody>();
        r.other->isKinematic = true;
        r.other->mass = 2;
        other.AddComponent<BoxCollider>().size = {0.2f, 0.4f, 0.6f};
        return r;
    }
};

TEST_F(PartInertiaTest, AKeptInertiaFollowsEveryChangeItDependsOn) {
    struct Case {
        const char* name;
        bool boxes = true;
        bool firstIsTrigger = false;
        std::function<void(Rig&)> change;
    };
    const Case cases[] = {
        {"mass", true, false, [](Rig& r) { r.body->mass = 5; }},
        {"box size", true, false,
         [](Rig& r) {
             r.first->size = {0.3f, 0.4f, 0.6f};
         }},
        {"own scale", true, false,
         [](Rig& r) {
             r.part->transform().SetLocalScale({2, 1, 1});
         }},
        {"a parent's scale", true, false,
         [](Rig& r) {
             r.root->transform().SetLocalScale({1, 3, 1});
         }},
        {"rotation", true, false,
         [](Rig& r) { r.part->transform().SetRotation(glm::angleAxis(1.0f, vec3::up)); }},
        {"the box switched off", true, false, [](Rig& r) { r.first->SetEnabled(false); }},
        {"the box turned trigger", true, false, [](Rig& r) { r.first->isTrigger = true; }},
        {"the box destroyed", true, false,
         [this](Rig& r) {
             // Destroy is followed by FlushDestroyed so that the box is gone before the next
             // question, without a frame in between.
             scene().Destroy(*r.first);
             scene().FlushDestroyed();
         }},
        {"a trigger box ahead turned solid", true, true, [](Rig& r) { r.first->isTrigger = false; }},
        {"a box added", false, false,
         [](Rig& r) {
             r.part->AddComponent<BoxCollider>().size = {0.2f, 0.4f, 0.6f};
         }},
        {"another body asked", true, false, [](Rig& r) { r.body = r.other; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already called SetUp once for the test, so each row tears that engine down and
        // starts a new one. The last SetUp is matched by gtest's own TearDown.
        TearDown();
        SetUp();
        Rig rig = Build(c.boxes, c.firstIsTrigger);
        Steps(1);
        PartInertia kept;
        const glm::mat3 before = kept.InverseOf(*rig.body);
        EXPECT_EQ(kept.InverseOf(*rig.body), before);
        c.change(rig);
        const glm::mat3 after = kept.InverseOf(*rig.body);
        // A new PartInertia has nothing kept, so its answer serves as the reference. The check
        // below it is needed too: a change without effect would let a stale value pass here.
        EXPECT_EQ(after, PartInertia().InverseOf(*rig.body));
        EXPECT_NE(after, before) << "the change should have mattered";
    }
}

TEST_F(PartInertiaTest, IsTheFirstSolidBoxAboutTheCentreInWorldAxes) {
    Rig rig = Build(true, true);
    PartInertia inertia;
    const glm::mat3 expected =
        glm::inverse(BoxInertia(2, rig.second->size, rig.part->transform().rotation()));
    EXPECT_EQ(inertia.InverseOf(*rig.body), expected) << "the trigger ahead is passed over";
    rig.second->SetEnabled(false);
    // A unit cube of mass m has inertia m / 12 * (1 + 1) = m / 6 about each axis, so the inverse
    // is 6 / m. Mass 2 gives 3 on the diagonal.
    EXPECT_EQ(inertia.InverseOf(*rig.body), glm::mat3(6.0f / 2)) << "without a solid box: the unit cube";
}

}  // namespace
}  // namespace engine::ragdoll_test
