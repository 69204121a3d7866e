/*
 * Reaches the scene and transform through the owning game object, and turns enabled-flag changes
 * into scene calls. Tasks go to the engine's scheduler with the behaviour as their owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine {

Transform& Component::transform() const {
    return owner_->transform();
}
Scene& Component::scene() const {
    return owner_->scene();
}

const std::string& Component::TypeName() const {
    // Worked out on first use and cached; typeid on the object gives its most derived class.
    if (typeName_.empty()) typeName_ = ShortTypeName(typeid(*this));
    return typeName_;
}

bool Behaviour::IsActiveAndEnabled() const {
    const GameObject& object = gameObject();
    return enabled_ && !removing_ && !object.IsTemplate() && object.scene().activated() &&
           object.activeInHierarchy();
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Scene& owner = scene();
    // Until the behaviour is created and its object active in a running scene, just the flag
    // changes.
    if (!created_ || !owner.activated() || !gameObject().activeInHierarchy()) return;
    if (on) {
        owner.Enable(*this);
        owner.QueueStart(*this);
    } else {
        owner.Disable(*this);
    }
}

void Behaviour::StartTask(Task task) {
    scene().engine().tasks().Start(*this, std::move(task));
}

void Behaviour::StopAllTasks() {
    scene().engine().tasks().StopAll(*this);
}

}  // namespace engine
