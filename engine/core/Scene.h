#pragma once
// The object world. What lives where: Object (liveness, Ref), GameObject (name, activity,
// components), Component/Behaviour (Component.h), Transform (the tree), Dispatch (the one place game
// handlers are called), Task (coroutines on a behaviour); this file owns the objects and the order
// of the handlers. The rule: keep objects through Ref, never a raw pointer across frames; Destroy
// takes effect at the end of the frame, after which every Ref to the object reads as absent.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/BehaviourPass.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"

namespace engine {

class Engine;

// Owns the game objects of the running world and the templates they are cloned from, and drives
// the behaviours' handlers in the engine's orders:
// - Activate(): every creation handler of the active objects, then every enable handler; first-start
//   handlers run before the first frame.
// - An object that becomes active later (instantiated, or set active) gets creation (once) and
//   enable at once, and its first start before the next frame.
// - Inactive objects get no calls; deactivation runs disable handlers and stops the tasks.
// - Destruction is deferred to the end of the frame; disable then destroy handlers run then.
class Scene {
  public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Engine& engine() const { return *engine_; }
    Layers& layers() { return layers_; }
    const Layers& layers() const { return layers_; }

    // A new empty object (with its transform) in the world, under `parent` or at the root.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A new template object, kept outside the world: it never runs and is only cloned.
    GameObject& CreateTemplate(std::string name, Transform* parent = nullptr);

    // Objects and templates it holds (destroyed ones until the end of their frame).
    std::size_t objectCount() const { return objects_.size(); }
    const std::vector<GameObject*>& roots() const { return roots_; }
    const std::vector<GameObject*>& templateRoots() const { return templateRoots_; }
    // World objects depth-first in child order, inactive ones included.
    void ForEachObject(const std::function<void(GameObject&)>& visit) const;
    // A world object by its path ("UI/Canvas/Money"), or nullptr.
    GameObject* Find(std::string_view path) const;
    GameObject* FindTemplate(std::string_view name) const;

    void Destroy(GameObject& object);
    void Destroy(Component& component);

    bool activated() const { return activated_; }
    // Starts the lifecycle of everything loaded so far.
    void Activate();

    // Frame phases, in the order the engine calls them.
    void RunStarts();
    void RunFixedStep();
    void RunFrame();
    void RunLateFrame();
    void FlushDestroyed();
    // Calls `call` on every running behaviour of the object (contacts, animation events). The
    // behaviours are taken before the first call, so handlers that add or remove components do not
    // change this round.
    template <class Call>
    void ForEachRunningBehaviour(GameObject& object, Call&& call) const {
        const std::size_t from = calling_.size();
        for (const auto& component : object.Components())
            if (auto* behaviour = component->AsBehaviour()) calling_.emplace_back(behaviour);
        const std::size_t to = calling_.size();
        const CallingFrame frame{calling_, from};
        for (std::size_t i = from; i < to; ++i)
            if (Behaviour* behaviour = calling_[i].get();
                behaviour && behaviour->started_ && behaviour->IsActiveAndEnabled())
                call(*behaviour);
    }

    // Told of every world object whose children or components change (one added, removed or
    // moved away), so that what is derived from the tree and kept (the interface layout) is
    // worked out again only then.
    using TreeWatcher = void (*)(GameObject& object);
    void WatchTree(TreeWatcher watcher) { treeWatcher_ = watcher; }

  private:
    friend class Transform;
    friend class GameObject;
    friend class Behaviour;

    GameObject& Create(std::string name, Transform* parent, bool isTemplate);
    void AttachRoot(GameObject& object);
    void DetachRoot(GameObject& object);
    int RootIndex(const GameObject& object) const;
    void MoveRoot(GameObject& object, int index);

    // Called after anything that may change an object's activity in the hierarchy.
    void ActivityChanged(GameObject& object, bool wasActive);
    void Awaken(GameObject& root);
    void Quiet(GameObject& root);
    void ComponentAdded(Component& component);
    void TreeChanged(GameObject& object) {
        if (treeWatcher_ && !object.IsTemplate()) treeWatcher_(object);
    }
    void Created(Behaviour& behaviour);
    void Enable(Behaviour& behaviour);
    void Disable(Behaviour& behaviour);
    void JoinPasses(Behaviour& behaviour);
    void LeavePasses(Behaviour& behaviour);
    void QueueStart(Behaviour& behaviour);
    void DestroyNow(GameObject& object);
    template <class List>
    void CollectBehaviours(GameObject& root, List& out, bool activeOnly) const;
    template <class Handler>
    void RunEach(const char* name, BehaviourPass& pass, Handler handler);

    Engine* engine_;
    std::string name_;
    bool activated_ = false;
    Layers layers_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> templateRoots_;
    std::uint64_t nextOrder_ = 0;  // creation order of the next behaviour created
    BehaviourPass fixedStepPass_{Behaviour::kFixedStepPass};
    BehaviourPass framePass_{Behaviour::kFramePass};
    BehaviourPass lateFramePass_{Behaviour::kLateFramePass};
    // The behaviours a walk is calling, as a stack: a handler may start another walk. Kept between
    // frames, so activating a pooled object or delivering a contact allocates nothing.
    mutable std::vector<Ref<Behaviour>> calling_;
    std::vector<Behaviour*> collected_;
    // Pops what one walk pushed, however it ends.
    struct CallingFrame {
        std::vector<Ref<Behaviour>>& stack;
        std::size_t from;
        ~CallingFrame() { stack.resize(from); }
    };
    // Pushes the behaviours under root onto calling_ and returns the new top.
    std::size_t PushBehaviours(GameObject& root, bool activeOnly);
    std::vector<Behaviour*> startQueue_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    TreeWatcher treeWatcher_ = nullptr;
};

}  // namespace engine
