#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/framework/BaseBehaviour.h"

namespace game {

// The base of every behaviour the scene holds exactly one of, reached through a static `instance`.
// Registration happens in the creation handler; classes that override it call it first.
template <class T>
class SingletonManager : public BaseBehaviour {
  public:
    static engine::Ref<T> instance;

    static engine::Ref<T> Instance() { return instance; }
    // True while `instance` names a live object.
    static bool IsInitialized() { return static_cast<bool>(instance); }

  protected:
    void OnCreate() override {
        if (instance) {
            // A second one: the registered object stays; the newcomer goes.
            if (instance.get() != static_cast<T*>(this)) {
                engine::Log::Warning(TypeName() + ": " + gameObject().Path() + " is a second instance; " +
                                     instance->gameObject().Path() +
                                     " stays registered and this one is removed");
                scene().Destroy(*this);
            }
            return;
        }
        instance = static_cast<T*>(this);
    }

    // Clears the registration if it is this object's. Nothing calls it on removal: a removed
    // singleton reads as absent through `instance` anyway.
    virtual void Ondestroy() {
        if (instance.get() == static_cast<T*>(this)) instance = nullptr;
    }

    // False for a newcomer that lost to the registered instance; its subclass should stop then.
    bool IsRegistered() const { return instance.get() == static_cast<const T*>(this); }
};

template <class T>
engine::Ref<T> SingletonManager<T>::instance;

}  // namespace game
