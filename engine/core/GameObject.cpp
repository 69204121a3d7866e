#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string objectName, bool isTemplate)
    : name(std::move(objectName)), scene_(&scene), template_(isTemplate) {
    auto transform = std::make_unique<Transform>();
    transform->owner_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    scene_->ActivityChanged(*this, wasActive);
}

std::string GameObject::Path() const {
    std::string path = name;
    for (const Transform* t = transform_->parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& added = *component;
    components_.push_back(std::move(component));
    scene_->ComponentAdded(added);
    return added;
}

}  // namespace engine
