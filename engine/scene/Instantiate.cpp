/*
 * Copies an object tree in two passes. CloneNode recurses through the original, makes the new
 * objects and components, and records old-to-new pairs in a CloneMap; Clone then runs the fields'
 * remap functions, which need the finished map. The root copy stays inactive until both passes and
 * any placement are done. CloneSize only counts, so a caller can check a limit before cloning.
 */
#include "engine/scene/Instantiate.h"

#include <stdexcept>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace {

struct ClonedComponent {
    const TypeInfo* type;
    Component* clone;
};

// Returns the copy still inactive; setting its activity is left to the caller, which is CloneNode
// for a child and Clone for the root.
GameObject& CloneNode(const GameObject& source, Transform* parent, bool asTemplate, CloneMap& map,
                      std::vector<ClonedComponent>& cloned) {
    Scene& scene = source.scene();
    GameObject& copy =
        asTemplate ? scene.CreateTemplate(source.name, parent) : scene.CreateObject(source.name, parent);
    // Quiet until the whole clone exists; the root gets its real activity at the end.
    copy.SetActive(false);
    copy.tag = source.tag;
    copy.layer = source.layer;
    Transform& t = copy.transform();
    t.SetLocalPosition(source.transform().localPosition());
    t.SetLocalRotation(source.transform().localRotation());
    t.SetLocalScale(source.transform().localScale());
    // A reference may point at the object or at its Transform, and the component loop skips the
    // Transform, so both are entered here.
    map[&source] = &copy;
    map[&source.transform()] = &t;

    for (const auto& component : source.Components()) {
        if (component.get() == &source.transform() || !component->Alive()) continue;
        const TypeInfo* type = TypeRegistry::Of(*component);
        if (!type || !type->create)
            throw std::logic_error("cannot clone " + source.Path() + ": component " + component->TypeName() +
                                   " is not registered");
        Component& added = copy.AddComponent(type->create());
        // After this copy a reference field can still point into the original; Clone's second pass
        // corrects it.
        for (const auto& field : type->fields) field.copy(type->self(&added), type->self(component.get()));
        if (auto* behaviour = component->AsBehaviour())
            static_cast<Behaviour&>(added).SetEnabled(behaviour->enabled());
        map[component.get()] = &added;
        cloned.push_back({type, &added});
    }
    for (Transform* child : source.transform().children()) {
        GameObject& childCopy = CloneNode(child->gameObject(), &t, asTemplate, map, cloned);
        // The parent copy is still inactive, so the child's own flag can be set without making it
        // active in the hierarchy yet.
        childCopy.SetActive(child->gameObject().activeSelf());
    }
    return copy;
}

struct Placement {
    Vector3 position;
    Quaternion rotation;
};

GameObject& Clone(const GameObject& original, Transform* parent, bool asTemplate,
                  const Placement* placement) {
    CloneMap map;
    std::vector<ClonedComponent> cloned;
    GameObject& root = CloneNode(original, parent, asTemplate, map, cloned);
    // Waits for the whole tree: a field in the first child may refer to the third, which has no
    // map entry while the first is being copied.
    for (const auto& [type, component] : cloned)
        for (const auto& field : type->fields)
            if (field.remap) field.remap(type->self(component), map);
    // Placed before activation, so enable handlers see the final pose.
    if (placement) {
        root.transform().SetPosition(placement->position);
        root.transform().SetRotation(placement->rotation);
    }
    root.SetActive(original.activeSelf());
    return root;
}

}  // namespace

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    return Clone(original, parent, false, nullptr);
}

GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    const Placement placement{position, rotation};
    return Clone(original, parent, false, &placement);
}

GameObject& CloneTemplate(const GameObject& original, Transform* parent) {
    return Clone(original, parent, true, nullptr);
}

// Uses its own stack instead of recursion. A root with two children, one of which has a child,
// gives 4.
std::size_t CloneSize(const GameObject& original) {
    std::size_t objects = 0;
    std::vector<const Transform*> open{&original.transform()};
    while (!open.empty()) {
        const Transform* t = open.back();
        open.pop_back();
        ++objects;
        open.insert(open.end(), t->children().begin(), t->children().end());
    }
    return objects;
}

}  // namespace engine
