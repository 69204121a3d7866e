#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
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
    class Matches {
      public:
        Matches(std::vector<T*> items, std::string name) : items_(std::move(items)), name_(std::move(name)) {}

        class iterator {
          public:
            using value_type = T*;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            T* operator*() const { return *at_; }
            iterator& operator++() {
                ++at_;
                Skip();
                return *this;
            }
            iterator operator++(int) {
                iterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const iterator& other) const { return at_ == other.at_; }

          private:
            friend class Matches;
            using Base = typename std::vector<T*>::const_iterator;
            iterator(Base at, Base end, const std::string* name) : at_(at), end_(end), name_(name) { Skip(); }
            void Skip() {
                while (at_ != end_ && (*at_)->gameObject().name != *name_) ++at_;
            }
            Base at_{}, end_{};
            const std::string* name_ = nullptr;
        };

        iterator begin() const { return iterator(items_.begin(), items_.end(), &name_); }
        iterator end() const { return iterator(items_.end(), items_.end(), &name_); }
        bool empty() const { return begin() == end(); }

      private:
        std::vector<T*> items_;
        std::string name_;
    };

    // A range of our own rather than a standard filter view: those do not build with clang 14 on
    // this standard library.
    template <class T>
    static Matches<T> LWhere(const engine::Transform& transform, std::string name) {
        return Matches<T>(transform.gameObject().GetComponentsInChildren<T>(false), std::move(name));
    }

    template <class T>
    static bool LAny(const engine::Transform& transform, std::string_view name) {
        return LFirstOrDefault<T>(transform, name) != nullptr;
    }
};

}  // namespace game
