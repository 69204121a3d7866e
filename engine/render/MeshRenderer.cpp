#include "engine/render/MeshRenderer.h"

namespace engine {

RA_COMPONENT(MeshRenderer);

}  // namespace engine
