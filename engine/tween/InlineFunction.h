#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// A move-only callable kept entirely inside the object: it never allocates. Tweens are pooled and a
// hit must not cost an allocation, so their callbacks use this instead of std::function (whose
// small buffer only holds about two pointers). A callable larger than `Capacity` bytes does not
// compile: capture a pointer or a handle instead of a big value.
template <class Signature, std::size_t Capacity = 64>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
  public:
    static constexpr std::size_t kCapacity = Capacity;

    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) InlineFunction(F&& f) {
        using Fn = std::decay_t<F>;
        static_assert(sizeof(Fn) <= Capacity,
                      "callback capture too large for an InlineFunction: capture a pointer or a handle");
        static_assert(alignof(Fn) <= alignof(std::max_align_t), "callback capture over-aligned");
        static_assert(std::is_nothrow_move_constructible_v<Fn>, "callback must be nothrow movable");
        if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn> || IsStdFunction<Fn>::value) {
            if (!f) return;  // an empty source makes an empty callback
        }
        ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
        ops_ = &kOps<Fn>;
    }

    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    void Reset() noexcept {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }

    explicit operator bool() const noexcept { return ops_ != nullptr; }

    // Calling an empty one throws std::bad_function_call.
    R operator()(Args... args) {
        if (!ops_) throw std::bad_function_call();
        return ops_->invoke(storage_, std::forward<Args>(args)...);
    }

  private:
    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*move)(void* to, void* from) noexcept;  // constructs at `to`, destroys `from`
        void (*destroy)(void*) noexcept;
    };

    template <class Fn>
    static constexpr Ops kOps{
        [](void* self, Args&&... args) -> R {
            return (*static_cast<Fn*>(self))(std::forward<Args>(args)...);
        },
        [](void* to, void* from) noexcept {
            ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
            static_cast<Fn*>(from)->~Fn();
        },
        [](void* self) noexcept { static_cast<Fn*>(self)->~Fn(); },
    };

    void MoveFrom(InlineFunction& other) noexcept {
        if (!other.ops_) return;
        other.ops_->move(storage_, other.storage_);
        ops_ = other.ops_;
        other.ops_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
