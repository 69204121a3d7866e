#include "engine/ui/Image.h"

namespace engine {

RA_COMPONENT(Image);

}  // namespace engine
