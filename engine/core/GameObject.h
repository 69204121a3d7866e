#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectCast.h"
#include "engine/core/Transform.h"

namespace engine {

// A named node of the scene. It owns its transform (always its first component) and its other
// components. Only its scene creates and destroys it.
class GameObject : public Object {
  public:
    ~GameObject() override;

    std::string name;  // changed only through SetName, so that lookups by path can keep their answers
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }
    // Templates are kept outside the world: they are cloned, never run.
    bool IsTemplate() const { return template_; }

    bool activeSelf() const { return activeSelf_; }
    // Kept until this object's or an ancestor's activity or parent changes.
    bool activeInHierarchy() const {
        if (!activityKnown_) LearnActivity();
        return activeInHierarchy_;
    }
    void SetActive(bool active);

    void SetName(std::string newName);

    // Names from the root joined by "/".
    std::string Path() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AddComponent(std::move(component));
        return ref;
    }
    // Takes a component made elsewhere (the loader, a clone). A running, active object starts it at once.
    Component& AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ObjectCast<T>(c.get()); t && t->Alive()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = ObjectCast<T>(c.get()); t && t->Alive()) out.push_back(t);
    }
    // The first live component of type T that `accept` takes, or nullptr; allocates nothing.
    template <class T, class Accept>
    T* FindComponent(Accept&& accept) const {
        for (const auto& c : components_)
            if (auto* t = ObjectCast<T>(c.get()); t && t->Alive() && accept(*t)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Self first, then descendants depth-first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // Self first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  private:
    friend class Scene;
    friend class Transform;
    GameObject(Scene& scene, std::string name, bool isTemplate);
    void MarkGone() { MarkDestroyed(); }

    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    void LearnActivity() const;

    bool activeSelf_ = true;
    mutable bool activeInHierarchy_ = true;
    mutable bool activityKnown_ = false;  // unknown here means unknown in the whole subtree too
    bool template_ = false;
    bool destroyQueued_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject().GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_->children()) {
        const GameObject& object = child->gameObject();
        if (!includeInactive && !object.activeSelf()) continue;
        if (T* found = object.GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents(out);
    for (Transform* child : transform_->children()) {
        const GameObject& object = child->gameObject();
        if (!includeInactive && !object.activeSelf()) continue;
        object.GetComponentsInChildren(out, includeInactive);
    }
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* found = t->gameObject().template GetComponent<T>()) return found;
    return nullptr;
}

}  // namespace engine
