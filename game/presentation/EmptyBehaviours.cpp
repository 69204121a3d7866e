#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

// Two behaviours that hold nothing and do nothing; scenes may still carry them.
class NewBehaviourScript : public engine::Behaviour {};
class Shuriken1 : public engine::Behaviour {};

RA_COMPONENT(NewBehaviourScript);
RA_COMPONENT(Shuriken1);

}  // namespace game
