#include "game/presentation/FenceWall.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

namespace {
constexpr const char* kContainer = "FenceWall";
constexpr const char* kWallLayer = "Wall";
}  // namespace

void FenceWall::CreateFenceWall() {
    if (!PathParent) return;
    engine::Scene& world = scene();
    // Checked before anything changes: a wall on another layer would stop the thrown weapons.
    const int layer = world.layers().NameToLayer(kWallLayer);
    if (layer < 0) throw std::runtime_error("the scene has no layer named \"Wall\"; no walls were built");

    for (engine::Transform* child : transform().children())
        if (child->gameObject().name == kContainer) {
            // Taken out at once, so the new build is the only one beneath us; it goes at the frame's end.
            engine::GameObject& old = child->gameObject();
            old.transform().SetParent(nullptr);
            world.Destroy(old);
            break;
        }

    engine::Transform& container = world.CreateObject(kContainer).transform();
    const auto& points = PathParent->children();
    const size_t n = points.size();
    if (n >= 3) {
        for (size_t i = 0; i + 1 < n; ++i) BuildPiece(container, *points[i], *points[i + 1], layer);
        if (IsClose) BuildPiece(container, *points[n - 1], *points[0], layer);
    }
    container.SetParent(&transform());
}

void FenceWall::BuildPiece(engine::Transform& container, const engine::Transform& p1,
                           const engine::Transform& p2, int layer) {
    const engine::Vector3 a = p1.position(), b = p2.position();
    const float d = glm::length(b - a);
    engine::GameObject& piece =
        scene().CreateObject(p1.gameObject().name + "->" + p2.gameObject().name, &transform());
    piece.layer = layer;
    auto& box = piece.AddComponent<engine::BoxCollider>();
    box.size = {d + BareSize, Size.y, Size.x};
    box.center = {0, Size.y * 0.5f, 0};
    piece.transform().SetPosition(d > 0 ? a + (b - a) / d * (d * 0.5f) : a);
    // The box runs along its x axis: turn that onto the segment's horizontal direction.
    float yaw = d > 0 ? std::asin(std::clamp((a.z - b.z) / d, -1.0f, 1.0f)) * 57.29578f : 0.0f;
    if (a.x - b.x > 0) yaw = -yaw;
    piece.transform().SetEulerAngles({0, yaw, 0});
    piece.transform().SetParent(&container);
}

RA_COMPONENT(FenceWall);

}  // namespace game
