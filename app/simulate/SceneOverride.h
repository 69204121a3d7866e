#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Scene;
}

namespace app::simulate {

// "<object path>:<Component>.<field>=<value>": a scene value changed for a run without editing the
// file. The value is JSON where it reads as JSON (1.3, true, [1, 2], "text"), else a plain string.
struct SceneOverride {
    std::string text;  // as given, for messages
    std::string path;
    std::string component;
    std::string field;
    nlohmann::json value;
};

class OverrideError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws OverrideError saying what is wrong with the text.
SceneOverride ParseSceneOverride(const std::string& text);
// Writes each value into the loaded, not yet started scene, through the component's own field
// reader (so a value of the wrong type is refused as a scene file's would be). Throws
// OverrideError naming the override and what is missing or wrong.
void ApplySceneOverrides(engine::Scene& scene, const std::vector<SceneOverride>& overrides);
// The field's value in the loaded scene, as its reader would take it back (the override's own
// value is ignored). Throws OverrideError as ApplySceneOverrides does for a missing target.
nlohmann::json SceneValue(engine::Scene& scene, const SceneOverride& target);

}  // namespace app::simulate
