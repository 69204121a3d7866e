/*
 * Places world objects and points on the interface. WorldPosToUgui projects a point through the
 * main camera and rescales it from screen pixels to the UI root's units; ConvertToRectTransform
 * uses that to move an object under the root. CalculaAngle is independent of both.
 */
#include "game/presentation/TransformTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/UIManager.h"
#include "game/framework/NameCode.h"

namespace game {

namespace {
// Dereferences UIManager::instance directly, so the manager must exist before any conversion.
engine::RectTransform& UIRoot() {
    UIManager& manager = *UIManager::instance;
    auto* rect = manager.GetComponent<engine::RectTransform>();
    if (!rect)
        throw engine::MissingReferenceError("the UI root " + manager.gameObject().Path() + " has no rect");
    return *rect;
}

// Gives text such as (33.00, 142.00, -19.00); snprintf cuts anything longer than the buffer.
std::string VectorText(const engine::Vector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return text;
}
}  // namespace

engine::Vector2 TransformTools::WorldPosToUgui(const engine::Vector3& worldPos) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        throw engine::MissingReferenceError("no main camera to place a world point on the interface");
    const engine::Vector3 screen = camera->WorldToScreenPoint(worldPos);
    const engine::ScreenSize size = engine::Engine::Current().screen();
    const float w = static_cast<float>(size.width);
    const float h = static_cast<float>(size.height);
    // On a 1920 by 1080 screen with a 1280 by 720 root, pixel (1440, 270) becomes (320, -180).
    const engine::Vector2 root = UIRoot().rect().size;
    engine::Vector2 u{(screen.x - w * 0.5f) / w * root.x, (screen.y - h * 0.5f) / h * root.y};
    // A point in the camera's own plane projects absurdly far; keep it far but finite, so whatever
    // flies from there still moves and arrives.
    constexpr float kFar = 1e7f;
    // Infinite and non-number coordinates become 0, the root's centre on that axis; finite ones
    // are limited to kFar.
    for (int i = 0; i < 2; ++i) u[i] = std::isfinite(u[i]) ? std::clamp(u[i], -kFar, kFar) : 0.0f;
    return u;
}

void TransformTools::ConvertToRectTransform(engine::Transform& selfTransform,
                                            const engine::Vector3& /*UIPos*/, const engine::Vector3& scale,
                                            const engine::Vector3& rotation) {
    engine::Log::Info("scale:" + VectorText(scale));
    engine::Log::Info("rotation:" + VectorText(rotation));
    // Taken before the object is reparented, so it reflects where the object stood in the world.
    const engine::Vector2 p = WorldPosToUgui(selfTransform.position());
    engine::RectTransform& root = UIRoot();
    selfTransform.SetParent(&root.transform(), true);
    // Sets the layer of this object alone, not of its children.
    selfTransform.gameObject().layer = NameCode::LayerUI;
    const engine::Vector3 zero{0, 0, 0};
    // Only an all-zero scale means the default; (1, 1, 0) is used as given.
    selfTransform.SetLocalScale(scale == zero ? engine::Vector3(100, 100, 100) : scale);
    selfTransform.SetEulerAngles(rotation == zero ? engine::Vector3(33, 142, -19) : rotation);
    auto* rect = selfTransform.GetComponent<engine::RectTransform>();
    if (!rect) rect = &selfTransform.gameObject().AddComponent<engine::RectTransform>();
    rect->SetAnchoredPosition3D({p.x, p.y, 0});
}

double TransformTools::CalculaAngle(float x, float y) {
    double a = std::atan2(static_cast<double>(y), static_cast<double>(x));
    // Moves negative angles up a full turn: (0, -1) goes from -90 to 270 degrees, and the result
    // is 180. (0, 1) gives 0 and (1, 0) gives -90.
    if (-std::numbers::pi < a && a < 0) a += 2 * std::numbers::pi;
    return a * 180.0 / std::numbers::pi - 90.0;
}

}  // namespace game
