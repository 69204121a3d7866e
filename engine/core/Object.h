#pragma once
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Errors.h"

namespace engine {

namespace detail {
struct Life {
    bool alive = true;
};
[[noreturn]] void ThrowMissing(const char* type);
}  // namespace detail

// Base of everything that lives in a scene. It carries a liveness token that handles watch, so a
// destroyed object reads as absent through every handle that still names it.
class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    bool Alive() const { return life_->alive; }
    const std::shared_ptr<detail::Life>& LifeToken() const { return life_; }

  protected:
    // Makes every handle to this object read as absent from now on.
    void MarkDestroyed() { life_->alive = false; }

  private:
    std::shared_ptr<detail::Life> life_ = std::make_shared<detail::Life>();
};

// A weak, liveness-checked handle. A never-set or destroyed target compares false;
// dereferencing one throws MissingReferenceError naming the type.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->LifeToken() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : ptr_(other.get()), life_(other.get() ? other.get()->LifeToken() : nullptr) {}

    explicit operator bool() const { return ptr_ && life_->alive; }
    // The target, or nullptr when absent.
    T* get() const { return (ptr_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    // The target viewed as U, absent when it is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    // Identity, as the game sees it: two absent handles are equal whatever they once named.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    // The raw target even after destruction; for remapping tables, never dereferenced.
    const T* Identity() const { return ptr_; }

  private:
    T& Checked() const {
        if (!ptr_ || !life_->alive) detail::ThrowMissing(TypeLabel());
        return *ptr_;
    }
    static const char* TypeLabel();

    T* ptr_ = nullptr;
    std::shared_ptr<detail::Life> life_;
};

std::string ShortTypeName(const std::type_info& type);

template <class T>
const char* Ref<T>::TypeLabel() {
    static const std::string label = ShortTypeName(typeid(T));
    return label.c_str();
}

}  // namespace engine
