/*
 * Implements waits for coroutine tasks and the scheduler that resumes them. Each co_await stores a
 * wake rule in the task's promise and suspends; Advance tests that rule and, once it holds,
 * resumes the task up to its next wait. Start runs a task at once to its first wait and queues it
 * only if it is still alive. After Release the scheduler owns the coroutine frame and destroys it
 * by hand, and a blank handle marks an entry whose frame is gone or being dealt with elsewhere.
 */
#include "engine/core/Task.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
// The engine whose scheduler is resuming a task right now: waits read their clock from it.
Engine* g_resuming = nullptr;
// Deadlines must come from the same clock Due later compares them with, so the resuming
// scheduler's engine wins over the current one.
const Time& ClockOf() {
    return g_resuming ? g_resuming->time() : Engine::Current().time();
}

compat::synchronized_pool_resource& FramePool() {
    // Never destroyed: a task may outlive the statics.
    static auto* pool = new compat::synchronized_pool_resource();
    return *pool;
}
}  // namespace

void* Task::promise_type::operator new(std::size_t size) {
    return FramePool().allocate(size, alignof(std::max_align_t));
}
void Task::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    FramePool().deallocate(frame, size, alignof(std::max_align_t));
}

compat::suspend_always Task::promise_type::await_transform(WaitForSeconds wait) {
    // The deadline is absolute: a 2 second wait begun at time 10 stores 12, and the first Advance
    // that sees 12 or more resumes the task.
    wake = {Wake::Kind::Scaled, ClockOf().time + wait.seconds, 0, nullptr};
    return {};
}
compat::suspend_always Task::promise_type::await_transform(WaitForSecondsRealtime wait) {
    wake = {Wake::Kind::Realtime, ClockOf().unscaledTime + wait.seconds, 0, nullptr};
    return {};
}
compat::suspend_always Task::promise_type::await_transform(NextFrame) {
    // A wait begun in frame 7 stores 8, so an Advance still to come in frame 7 leaves it asleep.
    wake = {Wake::Kind::Frame, 0, ClockOf().frameCount + 1, nullptr};
    return {};
}
compat::suspend_always Task::promise_type::await_transform(WaitUntil wait) {
    wake = {Wake::Kind::Condition, 0, 0, std::move(wait.condition)};
    return {};
}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

TaskScheduler::~TaskScheduler() {
    for (auto& entry : tasks_) entry.handle.destroy();
    for (auto& entry : starting_) entry.handle.destroy();
}

bool TaskScheduler::Resume(Entry& entry) {
    Engine* previous = g_resuming;
    g_resuming = &engine_;
    // Nested starts push and pop above this record, so after resume() the back is this task's
    // again, with any mark StopAll left.
    running_.push_back({entry.handle, false});
    entry.handle.resume();
    const bool stopped = running_.back().stopped;
    running_.pop_back();
    g_resuming = previous;

    auto& promise = entry.handle.promise();
    // final_suspend always suspends, so a finished frame still exists here and can be asked before
    // it is destroyed.
    bool alive = !entry.handle.done() && !stopped && entry.owner && entry.owner->IsActiveAndEnabled();
    if (promise.failure) {
        std::exception_ptr failure = promise.failure;
        promise.failure = nullptr;
        // Rethrown inside Guard so the failure is reported against the owner, if it still exists.
        Guard("task", entry.owner.get(), [&] { std::rethrow_exception(failure); });
        alive = false;
    }
    if (!alive) entry.handle.destroy();
    return alive;
}

void TaskScheduler::Start(Behaviour& owner, Task task) {
    Entry entry{Ref<Behaviour>(owner), &owner, task.Release()};
    if (!entry.handle) return;
    if (!owner.IsActiveAndEnabled()) {
        // A task started on an inactive behaviour never runs.
        entry.handle.destroy();
        return;
    }
    // During Advance new tasks wait in starting_, otherwise the loop over tasks_ would reach them
    // in the same pass.
    if (Resume(entry)) (advancing_ ? starting_ : tasks_).push_back(entry);
}

void TaskScheduler::StopAll(const Behaviour& owner) {
    auto stop = [&](std::vector<Entry>& list) {
        for (auto& entry : list) {
            if (entry.ownerIdentity != &owner || !entry.handle) continue;
            auto running = std::find_if(running_.begin(), running_.end(),
                                        [&](const Running& r) { return r.handle == entry.handle; });
            // A coroutine frame must not be destroyed while it executes, so Resume does it after
            // the suspension.
            if (running != running_.end())
                running->stopped = true;
            else
                entry.handle.destroy();
            entry.handle = {};
        }
    };
    stop(tasks_);
    stop(starting_);
    // Erasing during Advance would shift the indexes it walks by; it skips blank entries and
    // erases them at its end.
    if (!advancing_) std::erase_if(tasks_, [](const Entry& e) { return !e.handle; });
}

bool TaskScheduler::Due(const Task::Wake& wake) const {
    const Time& time = engine_.time();
    switch (wake.kind) {
        case Task::Wake::Kind::Scaled:
            return time.time >= wake.at;
        case Task::Wake::Kind::Realtime:
            return time.unscaledTime >= wake.at;
        case Task::Wake::Kind::Frame:
            return time.frameCount >= wake.frame;
        case Task::Wake::Kind::Condition:
            return false;  // Advance asks the condition itself
    }
    return true;
}

void TaskScheduler::Advance() {
    advancing_ = true;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        if (!tasks_[i].handle) continue;
        if (!tasks_[i].owner || !tasks_[i].owner->IsActiveAndEnabled()) {
            tasks_[i].handle.destroy();
            tasks_[i].handle = {};
            continue;
        }
        bool due = false;
        Task::Wake& wake = tasks_[i].handle.promise().wake;
        if (wake.kind == Task::Wake::Kind::Condition) {
            // Game code: it may throw, or stop this very task, so it must not run from inside the frame.
            std::function<bool()> condition = std::move(wake.condition);
            const bool ok = Guard("task", tasks_[i].owner.get(), [&] { due = condition && condition(); });
            // The condition stopped its own task: the frame, and the promise wake refers to, are
            // already destroyed.
            if (!tasks_[i].handle) continue;
            if (!ok) {
                tasks_[i].handle.destroy();
                tasks_[i].handle = {};
                continue;
            }
            tasks_[i].handle.promise().wake.condition = std::move(condition);
        } else {
            due = Due(wake);
        }
        if (!due) continue;
        // A copy, because StopAll may blank the listed handle during the resume, and Resume still
        // needs it to destroy the frame.
        Entry entry = tasks_[i];
        // Resume destroys the frame of a finished or stopped task; forget it here either way.
        if (!Resume(entry)) tasks_[i].handle = {};
    }
    advancing_ = false;
    std::erase_if(tasks_, [](const Entry& e) { return !e.handle; });
    for (auto& entry : starting_)
        if (entry.handle) tasks_.push_back(entry);
    starting_.clear();
}

}  // namespace engine
