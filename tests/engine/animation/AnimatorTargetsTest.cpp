// The animator keeps what its curve paths lead to; every change that can make a path lead elsewhere
// must make it look again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AnimationFixture.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

// The clip's only key holds this value, so the curve gives it at whatever time is sampled and the
// checks can compare exactly. It differs from kRest in each component.
const Vector3 kPose{1, 2, 3};
const Vector3 kRest{0, 0, 0};

// Root (animated) -> Body -> [Spare, Arm, Twin named "Arm"]; Shelf, a root elsewhere.
struct Tree {
    // The order of creation matters: arm comes before twin, so of the two objects named "Arm" the
    // lookup first leads to arm.
    Tree() {
        Scene& s = engine.scene();
        root = &s.CreateObject("Root");
        body = &s.CreateObject("Body", &root->transform());
        spare = &s.CreateObject("Spare", &body->transform());
        arm = &s.CreateObject("Arm", &body->transform());
        twin = &s.CreateObject("Arm", &body->transform());
        shelf = &s.CreateObject("Shelf");
        root->AddComponent<Animator>().controller = "Reach";
    }

    // Walks the tree afresh on each call, because steps create and destroy objects. It starts from
    // root and shelf, which no step destroys; body and arm may no longer exist by then.
    std::vector<Transform*> All() const {
        std::vector<Transform*> all;
        std::function<void(Transform&)> walk = [&](Transform& t) {
            all.push_back(&t);
            for (Transform* child : t.children()) walk(*child);
        };
        walk(root->transform());
        walk(shelf->transform());
        return all;
    }

    // One frame from rest: the pose must land exactly where a fresh lookup leads, and nowhere else.
    void ExpectPoseWhereFindLeads() {
        // Without this reset, the pose written in an earlier frame would still sit on the old
        // target and look like a fresh write.
        for (Transform* t : All()) t->SetLocalPosition(kRest);
        engine.Frame(0.1f);
        // When the path leads nowhere this is null, which matches no object, so the whole tree
        // must then be at rest.
        const Transform* fresh = root->transform().Find("Body/Arm");
        for (const Transform* t : All())
            EXPECT_EQ(t->localPosition(), t == fresh ? kPose : kRest) << t->gameObject().Path();
    }

    Engine engine;
    GameObject* root = nullptr;
    GameObject* body = nullptr;
    GameObject* spare = nullptr;
    GameObject* arm = nullptr;
    GameObject* twin = nullptr;
    GameObject* shelf = nullptr;
};

class AnimatorTargetsTest : public AnimationFolder {
  protected:
    void SetUp() override {
        AnimationFolder::SetUp();
        Clip("Reach", R"({"length": 1, "curves": [
            {"path": "Body/Arm", "property": "localPosition", "keys": [[0, [1, 2, 3]]]}]})");
        Controller("Reach", R"({"states": [{"name": "Reach", "clip": "Reach", "loop": true}]})");
    }
};

TEST_F(AnimatorTargetsTest, EveryChangeOfWhereAPathLeadsIsSeenNextFrame) {
    using Step = std::function<void(Tree&)>;
    struct Case {
        const char* change;
        // The frame between two steps lets the animator settle on a target before the next change,
        // so a sequence tests more than its final arrangement.
        std::vector<Step> steps;  // each followed by a frame and the check
    };
    const Case cases[] = {
        {"the target renamed", {[](auto& f) { f.arm->SetName("Hand"); }}},
        {"an earlier sibling renamed to its name", {[](auto& f) { f.spare->SetName("Arm"); }}},
        {"a namesake moved before it", {[](auto& f) { f.twin->transform().SetSiblingIndex(0); }}},
        {"the target moved elsewhere",
         {[](auto& f) { f.arm->transform().SetParent(&f.shelf->transform()); }}},
        {"a namesake moved in ahead of it",
         {[](auto& f) { f.twin->transform().SetParent(&f.shelf->transform()); },
          [](auto& f) {
              f.twin->transform().SetParent(&f.body->transform());
              f.twin->transform().SetSiblingIndex(0);
          }}},
        {"the target destroyed", {[](auto& f) {
             // Flushing at once means the object is gone before the next frame. The twin is then
             // the one the path leads to.
             f.engine.scene().Destroy(*f.arm);
             f.engine.scene().FlushDestroyed();
         }}},
        {"its parent destroyed", {[](auto& f) {
             f.engine.scene().Destroy(*f.body);
             f.engine.scene().FlushDestroyed();
         }}},
        {"its parent renamed, then a new one created",
         {[](auto& f) { f.body->SetName("Torso"); },
          [](auto& f) {
              // After the first step no "Body" is left and the path leads nowhere. This step makes
              // it lead somewhere again, to objects that did not exist when the animator last
              // looked.
              GameObject& made = f.engine.scene().CreateObject("Body", &f.root->transform());
              f.engine.scene().CreateObject("Arm", &made.transform());
          }}},
        {"a namesake of its parent moved in ahead of it", {[](auto& f) {
             // The newcomer has no child "Arm". The check compares with Find, so the animator has
             // to agree with whatever Find makes of that.
             GameObject& other = f.engine.scene().CreateObject("Body", &f.shelf->transform());
             other.transform().SetParent(&f.root->transform());
             other.transform().SetSiblingIndex(0);
         }}},
        {"renamed away and back",
         {[](auto& f) { f.arm->SetName("Hand"); }, [](auto& f) { f.arm->SetName("Arm"); },
          [](auto& f) { f.twin->SetName("Hand"); }}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Tree tree;
        // This first frame is needed before any step: it makes the animator look up its target.
        // Otherwise the lookup after the change would be its first and would prove nothing about
        // noticing changes.
        tree.ExpectPoseWhereFindLeads();
        for (const Step& step : c.steps) {
            step(tree);
            tree.ExpectPoseWhereFindLeads();
        }
    }
}

}  // namespace
}  // namespace engine
