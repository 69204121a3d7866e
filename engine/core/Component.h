#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;
class Task;
class Behaviour;
class BehaviourPass;

// A part of a game object. Only its game object creates and destroys it.
class Component : public Object {
  public:
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    // The plain class name ("ControlPoint"); registries key by it.
    const std::string& TypeName() const;

    template <class T>
    T* GetComponent() const;

    // This component as a behaviour, or nullptr; a flag test, for walks over every component.
    Behaviour* AsBehaviour();
    const Behaviour* AsBehaviour() const;

  protected:
    Component() = default;

  private:
    friend class GameObject;
    friend class Behaviour;
    GameObject* owner_ = nullptr;
    mutable std::string typeName_;
    bool behaviour_ = false;
};

// A component with the engine's handlers. The scene calls them at fixed moments (see Scene):
// creation once when its object first becomes active, enable/disable as it becomes active and
// enabled or stops being so, first start before its first frame, then frame, late frame and fixed
// step handlers while active and enabled, contact handlers after physics steps, destroy last.
class Behaviour : public Component {
  public:
    Behaviour() { behaviour_ = true; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, not being removed, and on an object that is active in the hierarchy of a running scene.
    bool IsActiveAndEnabled() const;

    // Starts a delayed task owned by this behaviour; it stops when the behaviour is disabled or
    // destroyed. The task runs at once up to its first wait.
    void StartTask(Task task);
    void StopAllTasks();

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // Inverse-kinematics pass of an animator on this object, after its pose was sampled.
    virtual void OnIK(int /*layer*/) {}

  private:
    friend class Scene;
    friend class BehaviourPass;

    // The per-frame passes (Scene::RunFixedStep, RunFrame, RunLateFrame). Most behaviours leave
    // some of these as they are here: the first call tells the scene so, and it stops calling.
    // Kept private so an override cannot call up into these and be taken for one that was left.
    static constexpr std::uint8_t kFixedStepPass = 1, kFramePass = 2, kLateFramePass = 4;
    virtual void OnFixedStep() { idlePasses_ |= kFixedStepPass; }
    virtual void OnFrame() { idlePasses_ |= kFramePass; }
    virtual void OnLateFrame() { idlePasses_ |= kLateFramePass; }

    std::uint64_t order_ = 0;      // creation order, counted by the scene
    std::uint8_t idlePasses_ = 0;  // passes whose handler is the one above
    std::uint8_t listedIn_ = 0;    // passes whose list holds this behaviour
    bool enabled_ = true;
    bool created_ = false;       // creation handler has run
    bool enableCalled_ = false;  // enable handler ran and no disable since
    bool started_ = false;       // first-start handler has run
    bool startQueued_ = false;
    bool removing_ = false;  // destroyed, waiting for the end of the frame: no more calls
};

inline Behaviour* Component::AsBehaviour() {
    return behaviour_ ? static_cast<Behaviour*>(this) : nullptr;
}
inline const Behaviour* Component::AsBehaviour() const {
    return behaviour_ ? static_cast<const Behaviour*>(this) : nullptr;
}

}  // namespace engine
