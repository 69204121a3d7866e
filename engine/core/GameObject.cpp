/*
 * Builds a scene node around its transform, works out whether it is active in the hierarchy, and
 * passes changes on to its scene and its transform. The activity answer is learnt on demand by
 * walking up the parents and is then kept. SetActive drops it and hands the scene the earlier
 * answer, which the scene compares with the new one.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string objectName, bool isTemplate)
    : name(std::move(objectName)), scene_(&scene), template_(isTemplate) {
    auto transform = std::make_unique<Transform>();
    // Stored directly rather than through AddComponent, so the scene is not told about an object
    // still under construction.
    transform->owner_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::LearnActivity() const {
    // Up to the first ancestor that knows (or the root), remembering the highest inactive object on the way.
    bool above = true;
    const GameObject* highestInactive = nullptr;
    for (const Transform* t = transform_; t; t = t->parent()) {
        const GameObject& object = t->gameObject();
        if (object.activityKnown_) {
            above = object.activeInHierarchy_;
            break;
        }
        if (!object.activeSelf_) highestInactive = &object;
    }
    // Then every object on the way learns its own answer: inactive up to that one, the rest as above.
    bool underInactive = highestInactive != nullptr;
    // For root > M > A > B, with the root known active and A switched off, asking B gives false to
    // B and A but true to M, which lies above A.
    for (const Transform* t = transform_; t && !t->gameObject().activityKnown_; t = t->parent()) {
        const GameObject& object = t->gameObject();
        object.activeInHierarchy_ = !underInactive && above;
        object.activityKnown_ = true;
        if (&object == highestInactive) underInactive = false;
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before activeSelf_ changes: an answer not yet known would otherwise be learnt from the
    // new value.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    transform_->MarkStale(false, true);
    scene_->ActivityChanged(*this, wasActive);
}

void GameObject::SetName(std::string newName) {
    name = std::move(newName);
    if (Transform* parent = transform_->parent()) parent->PathsChanged();
}

std::string GameObject::Path() const {
    std::string path = name;
    for (const Transform* t = transform_->parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    // The owner is set before the scene is told, since ComponentAdded asks the component for its
    // object and may run OnCreate and OnEnable before this returns.
    component->owner_ = this;
    Component& added = *component;
    components_.push_back(std::move(component));
    scene_->TreeChanged(*this);
    scene_->ComponentAdded(added);
    return added;
}

}  // namespace engine
