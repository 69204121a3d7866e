#include "engine/ui/Text.h"

namespace engine {

RA_COMPONENT(Text);

}  // namespace engine
