/*
 * Pins a card to its anchor and turns both to the main camera's forward direction. OnStart must
 * have cached the camera's transform before Show runs.
 */
#include "game/presentation/WorldUIFollowObj.h"

#include "engine/camera/Camera.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace game {

void WorldUIFollowObj::OnStart() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) throw engine::MissingReferenceError("no main camera for " + gameObject().Path());
    camTrans = camera->transform();
}

void WorldUIFollowObj::Show() {
    // The camera's forward direction is used, not the line towards it, so cards at different
    // places stay parallel.
    const engine::Quaternion facing = engine::LookRotation(camTrans->forward());
    UIPos->SetRotation(facing);
    UI->SetPosition(UIPos->position());
    UI->SetRotation(facing);
}

RA_COMPONENT(WorldUIFollowObj);

}  // namespace game
