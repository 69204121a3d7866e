#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// A sprite (by name, from the assets' sprites) stretched over the rect; no sprite draws a plain
// rectangle of the colour. The renderer rounds the corners by cornerRadius canvas units.
class Image : public Graphic {
  public:
    std::string sprite;
    float cornerRadius = 0;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        Graphic::Reflect(t);
        t.Field("sprite", &Image::sprite);
        t.Field("cornerRadius", &Image::cornerRadius);
    }
};

}  // namespace engine
