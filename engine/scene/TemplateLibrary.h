#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace engine {

class Scene;

// Templates (prefabs) of a scene, loaded on first use from `<folder>/<name>.json`. A template may
// extend another ("extends": "Base"): it starts as a clone of the base and patches it.
class TemplateLibrary {
  public:
    TemplateLibrary(Scene& scene, std::filesystem::path folder) : scene_(scene), folder_(std::move(folder)) {}

    // The template's root object; throws SceneError when its file is missing or malformed.
    GameObject& Get(const std::string& name);

    // Longer names are refused; with ".json" the file name stays well inside the usual 255 bytes.
    static constexpr std::size_t kMaxNameBytes = 200;

  private:
    Scene& scene_;
    std::filesystem::path folder_;
    std::map<std::string, GameObject*, std::less<>> loaded_;
    std::set<std::string, std::less<>> loading_;
};

// The largest scene or template file read: Main, the largest shipped, is under 60 KB, and parsing
// takes some twenty times a file's size in memory.
inline constexpr std::uintmax_t kMaxSceneFileBytes = 4 * 1024 * 1024;

// Reads a JSON file of at most kMaxSceneFileBytes; a syntax error becomes a SceneError with its line
// and column, and so does a file that is no regular file or is too large (it is not read then).
nlohmann::json ReadJsonFile(const std::filesystem::path& file);

}  // namespace engine
