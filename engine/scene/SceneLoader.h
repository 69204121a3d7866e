#pragma once
#include <filesystem>

#include "engine/core/Scene.h"

namespace engine {

// Loads a scene file into the engine's scene, without starting it (Scene::Activate does that), and
// the templates it uses from `templates`. Throws SceneError ("file: /json/pointer: what is wrong");
// nothing of the scene's lifecycle has run then.
//
//   {"scene": "Main", "layers": {"Wall": 7}, "objects": [<object description>, ...]}
void LoadScene(Scene& scene, const std::filesystem::path& file, const std::filesystem::path& templates);

}  // namespace engine
