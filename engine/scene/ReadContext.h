#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Quote.h"
#include "engine/scene/SceneError.h"

namespace engine {

class GameObject;
class Object;
class Scene;
class TemplateLibrary;

using Json = nlohmann::json;

// Where a value being read comes from, and the references waiting for the rest of the file.
class ReadContext {
  public:
    ReadContext(Scene& scene, std::string file, TemplateLibrary* templates)
        : scene_(&scene), file_(std::move(file)), templates_(templates) {}

    Scene& scene() const { return *scene_; }
    const std::string& file() const { return file_; }
    TemplateLibrary* templates() const { return templates_; }

    [[noreturn]] void Fail(const std::string& pointer, const std::string& what) const {
        throw SceneError(file_, pointer, what);
    }

    // Object paths: "./A/B" (or ".") is relative to the scope root (the template or template
    // instance being built), anything else is a path from the scene's roots.
    GameObject* scopeRoot = nullptr;

    // Called once every object of the file exists; `resolve` returns an error text or "".
    struct Pending {
        std::string pointer;
        std::function<std::string()> resolve;
    };
    void Defer(std::string pointer, std::function<std::string()> resolve) {
        pending_.push_back({std::move(pointer), std::move(resolve)});
    }
    void ResolveAll() {
        for (auto& pending : pending_)
            if (std::string error = pending.resolve(); !error.empty()) Fail(pending.pointer, error);
        pending_.clear();
    }

  private:
    Scene* scene_;
    std::string file_;
    TemplateLibrary* templates_;
    std::vector<Pending> pending_;
};

// "/" followed by a member name as a JSON pointer writes it: "~" as "~0" and "/" as "~1". Pointers
// are for messages, so a name longer than any the game uses is shortened (engine/core/Quote.h).
inline std::string PointerStep(std::string_view key) {
    std::string step;
    for (char c : key) {
        if (c == '~')
            step += "~0";
        else if (c == '/')
            step += "~1";
        else
            step += c;
    }
    return "/" + Shortened(step);
}

// Old object -> its clone, for re-pointing references inside a cloned hierarchy.
using CloneMap = std::unordered_map<const Object*, Object*>;

}  // namespace engine
