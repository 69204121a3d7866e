#pragma once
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

  protected:
    Component() = default;

  private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
    mutable std::string typeName_;
};

// A component with the engine's handlers. The scene calls them at fixed moments (see Scene):
// creation once when its object first becomes active, enable/disable as it becomes active and
// enabled or stops being so, first start before its first frame, then frame, late frame and fixed
// step handlers while active and enabled, contact handlers after physics steps, destroy last.
class Behaviour : public Component {
  public:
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
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnFixedStep() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // Inverse-kinematics pass of an animator on this object, after its pose was sampled.
    virtual void OnIK(int /*layer*/) {}

  private:
    friend class Scene;
    bool enabled_ = true;
    bool created_ = false;       // creation handler has run
    bool enableCalled_ = false;  // enable handler ran and no disable since
    bool started_ = false;       // first-start handler has run
    bool startQueued_ = false;
    bool removing_ = false;  // destroyed, waiting for the end of the frame: no more calls
};

}  // namespace engine
