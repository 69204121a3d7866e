#pragma once
#include <functional>
#include <optional>

#include "engine/math/Math.h"

namespace engine {

class Engine;
class GameObject;

// Finds where an object is on the screen, for scripted taps and clicks. The UI layer answers for
// interface elements (the centre of a rect), the camera layer for world objects (through the main
// camera); the first locator of a kind that knows the object answers.
class ScreenLocator {
  public:
    enum class Kind { UiElement, WorldObject };
    using Locate = std::function<std::optional<Vector2>(Engine&, GameObject&)>;

    static bool Add(Kind kind, Locate locate);
    static std::optional<Vector2> Find(Kind kind, Engine& engine, GameObject& object);
};

}  // namespace engine
