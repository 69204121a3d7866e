#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ObjectCast.h"

namespace engine::object_cast_test {

class Shape : public Behaviour {};
class Box : public Shape {};
class SmallBox : public Box {};
class Sphere : public Shape {};
// An interface beside the component tree.
struct Clickable {
    virtual ~Clickable() = default;
};
class Button : public Behaviour, public Clickable {};

// Answers must match dynamic_cast's for every pair, on the first look (learning) and on the later
// ones (from the table), whatever order the types are met in.
TEST(ObjectCast, AnswersAsDynamicCastDoes) {
    Engine engine(1, "Main");
    GameObject& object = engine.scene().CreateObject("O");
    std::vector<Component*> all = {&object.transform(),
                                   &object.AddComponent<Shape>(),
                                   &object.AddComponent<Box>(),
                                   &object.AddComponent<SmallBox>(),
                                   &object.AddComponent<Sphere>(),
                                   &object.AddComponent<Button>()};
    for (int round = 0; round < 2; ++round) {
        for (Component* c : all) {
            SCOPED_TRACE(c->TypeName());
            EXPECT_EQ(ObjectCast<Box>(c), dynamic_cast<Box*>(c));
            EXPECT_EQ(ObjectCast<SmallBox>(c), dynamic_cast<SmallBox*>(c));
            EXPECT_EQ(ObjectCast<Shape>(c), dynamic_cast<Shape*>(c));
            EXPECT_EQ(ObjectCast<Behaviour>(c), dynamic_cast<Behaviour*>(c));
            EXPECT_EQ(ObjectCast<Transform>(c), dynamic_cast<Transform*>(c));
            EXPECT_EQ(ObjectCast<Clickable>(c), dynamic_cast<Clickable*>(c));
            const Component* constant = c;
            EXPECT_EQ(ObjectCast<const Box>(constant), dynamic_cast<const Box*>(constant));
            Object* base = c;
            EXPECT_EQ(ObjectCast<const Component>(base), dynamic_cast<const Component*>(base));
            EXPECT_EQ(ObjectCast<Sphere>(base), dynamic_cast<Sphere*>(base));
        }
    }
    EXPECT_EQ(ObjectCast<Box>(static_cast<Component*>(nullptr)), nullptr);
    // The lookups built on it find the first component of a kind, derived kinds included.
    EXPECT_EQ(object.GetComponent<Box>(), all[2]);
    EXPECT_EQ(object.GetComponents<Shape>().size(), 4u);
}

}  // namespace engine::object_cast_test
