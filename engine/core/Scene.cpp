/*
 * Owns the scene's objects and takes their behaviours through creation, enabling, start, the
 * repeated passes and destruction. Activate, Awaken and ComponentAdded run OnCreate, then
 * OnEnable, and queue the start; RunStarts works through that queue, and the passes skip
 * behaviours that have not started. Destroy just queues, and FlushDestroyed later runs the last
 * handlers and frees the memory. Handlers may change the scene while they run, so state is checked
 * again before calls and removed behaviours are blanked out of the start queue.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/Task.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Scene::~Scene() {
    // Unloading: running behaviours see their disable and destroy handlers, as at any removal.
    std::vector<GameObject*> roots = roots_;
    // The loop walks a copy because DestroyNow takes the root out of roots_.
    for (GameObject* root : roots) DestroyNow(*root);
    startQueue_.clear();
    // Templates are still owned here; they are released without any handler calls.
    objects_.clear();
}

GameObject& Scene::Create(std::string name, Transform* parent, bool isTemplate) {
    if (parent && parent->gameObject().IsTemplate() != isTemplate)
        throw std::logic_error("cannot create " + name + " across a template and the world");
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), isTemplate));
    GameObject& ref = *object;
    // objects_ owns the object wherever it sits in the tree; the root lists hold plain pointers.
    // The reference stays good when the vector grows, since the object itself does not move.
    objects_.push_back(std::move(object));
    if (parent)
        parent->AttachChild(ref.transform(), parent->childCount());
    else if (isTemplate)
        templateRoots_.push_back(&ref);
    else
        roots_.push_back(&ref);
    return ref;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    GameObject& object = Create(std::move(name), parent, false);
    if (activated_ && object.activeInHierarchy()) Awaken(object);
    return object;
}

GameObject& Scene::CreateTemplate(std::string name, Transform* parent) {
    return Create(std::move(name), parent, true);
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& visit) const {
    std::function<void(GameObject&)> walk = [&](GameObject& object) {
        visit(object);
        for (Transform* child : object.transform().children()) walk(child->gameObject());
    };
    // The root list is walked in place, so the visitor must not add, remove or reorder roots.
    // Templates are not visited.
    for (GameObject* root : roots_) walk(*root);
}

namespace {
// "Arena/Door/Hinge" looks for a root named "Arena" and asks its transform for "Door/Hinge". When
// several roots share the name, the next one is tried if the first lacks the rest of the path.
GameObject* FindUnder(const std::vector<GameObject*>& roots, std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (GameObject* root : roots) {
        if (root->name != head) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* found = root->transform().Find(path.substr(slash + 1))) return &found->gameObject();
    }
    return nullptr;
}
}  // namespace

GameObject* Scene::Find(std::string_view path) const {
    return FindUnder(roots_, path);
}
GameObject* Scene::FindTemplate(std::string_view name) const {
    return FindUnder(templateRoots_, name);
}

void Scene::AttachRoot(GameObject& object) {
    (object.IsTemplate() ? templateRoots_ : roots_).push_back(&object);
}

void Scene::DetachRoot(GameObject& object) {
    auto& list = object.IsTemplate() ? templateRoots_ : roots_;
    // The object must be in the list: erasing the end iterator is undefined.
    list.erase(std::find(list.begin(), list.end(), &object));
}

int Scene::RootIndex(const GameObject& object) const {
    const auto& list = object.IsTemplate() ? templateRoots_ : roots_;
    return static_cast<int>(std::find(list.begin(), list.end(), &object) - list.begin());
}

void Scene::MoveRoot(GameObject& object, int index) {
    auto& list = object.IsTemplate() ? templateRoots_ : roots_;
    list.erase(std::find(list.begin(), list.end(), &object));
    // Clamped after the removal, so the index counts places in the list without the object. Moving
    // the first of three roots to 2, or to 7, makes it the last.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, &object);
}

template <class List>
void Scene::CollectBehaviours(GameObject& root, List& out, bool activeOnly) const {
    // Skips the whole subtree of a switched-off object. Just the object's own switch is read, so
    // the state of the ancestors above the starting object is the caller's concern.
    if (activeOnly && !root.activeSelf()) return;
    for (const auto& component : root.Components())
        if (auto* behaviour = component->AsBehaviour()) out.push_back(behaviour);
    for (Transform* child : root.transform().children())
        CollectBehaviours(child->gameObject(), out, activeOnly);
}

void Scene::Activate() {
    if (activated_) return;
    // Set before any handler runs, so that objects a handler creates are awakened at once instead
    // of being missed by the list collected below.
    activated_ = true;
    std::vector<Behaviour*> all;
    for (GameObject* root : std::vector<GameObject*>(roots_)) CollectBehaviours(*root, all, true);
    std::vector<Ref<Behaviour>> refs(all.begin(), all.end());
    // Creation and enabling are separate rounds, so an OnEnable handler can rely on the other
    // active behaviours of the list having had their OnCreate. The checks are made anew for each
    // entry because an earlier handler may have switched it off or enabled it already.
    for (auto& behaviour : refs)
        if (behaviour && behaviour->gameObject().activeInHierarchy()) Created(*behaviour);
    for (auto& behaviour : refs)
        if (behaviour && behaviour->IsActiveAndEnabled() && !behaviour->enableCalled_) {
            Enable(*behaviour);
            QueueStart(*behaviour);
        }
}

// Appends the subtree's behaviours to calling_ and returns the end of the new range. calling_
// works as a stack: if an outer call holds slots 0 to 4 and a handler activates an object with two
// behaviours, the nested call uses 5 and 6.
std::size_t Scene::PushBehaviours(GameObject& root, bool activeOnly) {
    const std::size_t from = collected_.size();
    CollectBehaviours(root, collected_, activeOnly);
    for (std::size_t i = from; i < collected_.size(); ++i) calling_.emplace_back(collected_[i]);
    // Cuts the scratch list back to its earlier length, leaving its capacity for the next use.
    collected_.resize(from);
    return calling_.size();
}

void Scene::Awaken(GameObject& root) {
    const std::size_t from = calling_.size();
    const std::size_t to = PushBehaviours(root, true);
    const CallingFrame frame{calling_, from};
    // Slots are reached by index because a handler may cause a nested push, which can move the
    // vector's storage and would break iterators or references into it.
    for (std::size_t i = from; i < to; ++i)
        if (Behaviour* behaviour = calling_[i].get();
            behaviour && !behaviour->created_ && behaviour->gameObject().activeInHierarchy())
            Created(*behaviour);
    for (std::size_t i = from; i < to; ++i)
        if (Behaviour* behaviour = calling_[i].get();
            behaviour && behaviour->IsActiveAndEnabled() && !behaviour->enableCalled_) {
            Enable(*behaviour);
            QueueStart(*behaviour);
        }
}

void Scene::Quiet(GameObject& root) {
    const std::size_t from = calling_.size();
    // Collects inactive objects too: the root may itself have just been switched off, and an
    // active-only walk would then stop there and find nothing to disable.
    const std::size_t to = PushBehaviours(root, false);
    const CallingFrame frame{calling_, from};
    for (std::size_t i = from; i < to; ++i)
        if (Behaviour* behaviour = calling_[i].get();
            behaviour && behaviour->enableCalled_ && !behaviour->IsActiveAndEnabled())
            Disable(*behaviour);
}

void Scene::ActivityChanged(GameObject& object, bool wasActive) {
    if (object.IsTemplate() || !activated_) return;
    const bool nowActive = object.activeInHierarchy();
    // Compares the effective state, so switching an object on beneath an inactive parent calls no
    // handlers. They run when the parent becomes active.
    if (nowActive == wasActive) return;
    if (nowActive)
        Awaken(object);
    else
        Quiet(object);
}

void Scene::ComponentAdded(Component& component) {
    auto* behaviour = component.AsBehaviour();
    GameObject& object = component.gameObject();
    if (!behaviour || object.IsTemplate() || !activated_ || !object.activeInHierarchy()) return;
    Created(*behaviour);
    if (behaviour->IsActiveAndEnabled() && !behaviour->enableCalled_) {
        Enable(*behaviour);
        QueueStart(*behaviour);
    }
}

void Scene::Created(Behaviour& behaviour) {
    if (behaviour.created_) return;
    // Set before OnCreate, so a nested activation from inside the handler cannot create the
    // behaviour twice.
    behaviour.created_ = true;
    behaviour.order_ = nextOrder_++;
    // Joining the passes needs both flags, so whichever of Created and Enable comes second does
    // it.
    if (behaviour.enableCalled_) JoinPasses(behaviour);
    Guard("OnCreate", &behaviour, [&] { behaviour.OnCreate(); });
}

void Scene::Enable(Behaviour& behaviour) {
    behaviour.enableCalled_ = true;
    if (behaviour.created_) JoinPasses(behaviour);
    Guard("OnEnable", &behaviour, [&] { behaviour.OnEnable(); });
}

// The behaviour is out of the passes and its tasks are stopped before OnDisable runs. The flag
// drops first, so a nested Quiet finds nothing left to disable.
void Scene::Disable(Behaviour& behaviour) {
    behaviour.enableCalled_ = false;
    LeavePasses(behaviour);
    engine_->tasks().StopAll(behaviour);
    Guard("OnDisable", &behaviour, [&] { behaviour.OnDisable(); });
}

// The passes hold exactly the created behaviours whose enable handler ran and no disable since.
void Scene::JoinPasses(Behaviour& behaviour) {
    fixedStepPass_.Add(behaviour);
    framePass_.Add(behaviour);
    lateFramePass_.Add(behaviour);
}

void Scene::LeavePasses(Behaviour& behaviour) {
    fixedStepPass_.Remove(behaviour);
    framePass_.Remove(behaviour);
    lateFramePass_.Remove(behaviour);
}

void Scene::QueueStart(Behaviour& behaviour) {
    // started_ limits OnStart to once in a lifetime, while startQueued_ prevents a second entry
    // when a behaviour is switched off and on again before its start.
    if (behaviour.started_ || behaviour.startQueued_) return;
    behaviour.startQueued_ = true;
    startQueue_.push_back(&behaviour);
}

void Scene::RunStarts() {
    // Starts may instantiate objects whose own starts join the queue; they run in this pass too.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* behaviour = startQueue_[i];
        // A destroyed behaviour leaves a null slot rather than being erased, which keeps the index
        // of this loop valid.
        if (!behaviour) continue;
        // Cleared even when the start is skipped below: a behaviour inactive at its turn loses its
        // place, and can be queued again when it is next enabled.
        behaviour->startQueued_ = false;
        if (behaviour->started_ || !behaviour->IsActiveAndEnabled()) continue;
        behaviour->started_ = true;
        Guard("OnStart", behaviour, [&] { behaviour->OnStart(); });
    }
    startQueue_.clear();
}

template <class Handler>
void Scene::RunEach(const char* name, BehaviourPass& pass, Handler handler) {
    // Behaviours created during this pass wait for the next one.
    pass.Run(nextOrder_, [&](Behaviour& behaviour) {
        // Being in the pass is not enough: a behaviour joins on being enabled, while its OnStart
        // may still be waiting in the queue.
        if (!behaviour.started_ || !behaviour.IsActiveAndEnabled()) return;
        Guard(name, &behaviour, [&] { handler(behaviour); });
    });
}

void Scene::RunFixedStep() {
    RunEach("OnFixedStep", fixedStepPass_, [](Behaviour& b) { b.OnFixedStep(); });
}
void Scene::RunFrame() {
    RunEach("OnFrame", framePass_, [](Behaviour& b) { b.OnFrame(); });
}
void Scene::RunLateFrame() {
    RunEach("OnLateFrame", lateFramePass_, [](Behaviour& b) { b.OnLateFrame(); });
}

void Scene::Destroy(GameObject& object) {
    if (object.destroyQueued_) return;
    // The flag keeps a second request from queueing the object twice. The object itself stays in
    // place until FlushDestroyed.
    object.destroyQueued_ = true;
    destroyQueue_.push_back(&object);
}

void Scene::Destroy(Component& component) {
    if (dynamic_cast<Transform*>(&component))
        throw std::logic_error("a transform goes only with its object: " + component.gameObject().name);
    if (auto* behaviour = component.AsBehaviour()) behaviour->removing_ = true;
    if (std::find(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), &component) ==
        componentDestroyQueue_.end())
        componentDestroyQueue_.push_back(&component);
}

void Scene::DestroyNow(GameObject& object) {
    std::vector<Behaviour*> found;
    CollectBehaviours(object, found, false);
    // All disable handlers run before the first destroy handler, and both before the tree is taken
    // apart, so handlers still find the object's parent and children.
    for (Behaviour* behaviour : found)
        if (behaviour->enableCalled_) Disable(*behaviour);
    for (Behaviour* behaviour : found)
        if (behaviour->created_) Guard("OnDestroy", behaviour, [&] { behaviour->OnDestroy(); });
    for (Behaviour* behaviour : found) {
        // Done even after Disable, since a later handler may have enabled the behaviour again; no
        // pass or start queue may keep a pointer to memory about to be freed.
        LeavePasses(*behaviour);
        std::replace(startQueue_.begin(), startQueue_.end(), behaviour, static_cast<Behaviour*>(nullptr));
    }
    Transform& transform = object.transform();
    if (transform.parent())
        transform.parent()->DetachChild(transform);
    else
        DetachRoot(object);
    // Children go first so that every owned object is released exactly once.
    std::function<void(GameObject&)> release = [&](GameObject& node) {
        for (Transform* child : std::vector<Transform*>(node.transform().children()))
            release(child->gameObject());
        // Leaves the queue before it is freed. This is also what shortens the queue for the loop
        // in FlushDestroyed.
        std::erase_if(destroyQueue_, [&](GameObject* queued) { return queued == &node; });
        // Its components go with it, whatever a handler queued for them meanwhile.
        std::erase_if(componentDestroyQueue_,
                      [&](Component* queued) { return &queued->gameObject() == &node; });
        auto it = std::find_if(objects_.begin(), objects_.end(),
                               [&](const auto& owned) { return owned.get() == &node; });
        if (it != objects_.end()) objects_.erase(it);
    };
    release(object);
}

void Scene::FlushDestroyed() {
    while (!componentDestroyQueue_.empty()) {
        Component* component = componentDestroyQueue_.back();
        // Taken off before its handlers run, so components they queue are handled by this same
        // loop.
        componentDestroyQueue_.pop_back();
        // Fetched while the component still exists, because the owner is needed after the
        // component has been erased.
        GameObject& owner = component->gameObject();
        if (auto* behaviour = component->AsBehaviour()) {
            if (behaviour->enableCalled_) Disable(*behaviour);
            if (behaviour->created_) Guard("OnDestroy", behaviour, [&] { behaviour->OnDestroy(); });
            LeavePasses(*behaviour);
            std::replace(startQueue_.begin(), startQueue_.end(), behaviour, static_cast<Behaviour*>(nullptr));
        }
        std::erase_if(owner.components_, [&](const auto& owned) { return owned.get() == component; });
        TreeChanged(owner);
    }
    while (!destroyQueue_.empty()) {
        // Not popped here: DestroyNow removes the object and its queued descendants. With a parent
        // and then its child queued, one call empties the queue and the child is not destroyed
        // twice.
        GameObject* object = destroyQueue_.front();
        DestroyNow(*object);
    }
}

}  // namespace engine
