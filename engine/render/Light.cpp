#include "engine/render/Light.h"

namespace engine {

RA_COMPONENT(Light);

}  // namespace engine
