#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

#include "engine/core/Compat.h"
#include "engine/core/Object.h"

namespace engine {

class Behaviour;
class Engine;

// What a delayed task can wait for.
struct WaitForSeconds {
    float seconds;  // scaled game time: pausing the game pauses the wait
};
struct WaitForSecondsRealtime {
    float seconds;  // unscaled time
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;  // checked once per frame
};

// A delayed task: a coroutine that co_awaits the waits above. Start it on a behaviour with
// Behaviour::StartTask; it stops when that behaviour is disabled or destroyed.
class Task {
  public:
    struct promise_type;
    using Handle = compat::coroutine_handle<promise_type>;

    struct Wake {
        enum class Kind { Scaled, Realtime, Frame, Condition } kind = Kind::Frame;
        double at = 0;  // time at which it wakes, for the timed kinds
        long long frame = 0;
        std::function<bool()> condition;
    };

    struct promise_type {
        Wake wake;
        bool suspendedOnWait = false;
        std::exception_ptr failure;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        compat::suspend_always initial_suspend() noexcept { return {}; }
        compat::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }

        compat::suspend_always await_transform(WaitForSeconds wait);
        compat::suspend_always await_transform(WaitForSecondsRealtime wait);
        compat::suspend_always await_transform(NextFrame);
        compat::suspend_always await_transform(WaitUntil wait);

        // Frames come from a pool of reused blocks (the heap where the library has no pools): game
        // handlers start short tasks all the time.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

  private:
    explicit Task(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Runs the started tasks of one engine; advanced once per frame after the frame handlers.
class TaskScheduler {
  public:
    explicit TaskScheduler(Engine& engine) : engine_(engine) {}
    ~TaskScheduler();

    void Start(Behaviour& owner, Task task);
    void StopAll(const Behaviour& owner);
    void Advance();
    size_t running() const { return tasks_.size(); }

  private:
    struct Entry {
        Ref<Behaviour> owner;
        const Behaviour* ownerIdentity;
        Task::Handle handle;
    };
    // Resumes until the next wait or the end; false when the task is finished.
    bool Resume(Entry& entry);
    // Whether a timed or next-frame wait is over.
    bool Due(const Task::Wake& wake) const;

    Engine& engine_;
    std::vector<Entry> tasks_;
    std::vector<Entry> starting_;
    bool advancing_ = false;
    // The tasks being resumed right now, innermost last (a task may start another, which runs at
    // once). One of them may be stopped (through its owner) while it runs: it is only marked, and its
    // frame is destroyed once it has suspended.
    struct Running {
        Task::Handle handle;
        bool stopped = false;
    };
    std::vector<Running> running_;
};

}  // namespace engine
