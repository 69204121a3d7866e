#pragma once
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

// Lookups of components by object name beneath a transform: the components of type T on the
// transform's object and its active descendants, depth-first, whose object's name equals `name`.
struct SearchUtils {
    template <class T>
    static T* LFirstOrDefault(const engine::Transform& transform, std::string_view name) {
        for (T* component : transform.gameObject().GetComponentsInChildren<T>(false))
            if (component->gameObject().name == name) return component;
        return nullptr;
    }

    // The components are taken now; the name test runs as the sequence is walked.
    template <class T>
    static auto LWhere(const engine::Transform& transform, std::string name) {
        return transform.gameObject().GetComponentsInChildren<T>(false) |
               std::views::filter([name = std::move(name)](T* c) { return c->gameObject().name == name; });
    }

    template <class T>
    static bool LAny(const engine::Transform& transform, std::string_view name) {
        return LFirstOrDefault<T>(transform, name) != nullptr;
    }
};

}  // namespace game
