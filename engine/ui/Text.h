#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// Where a text sits in its rect.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr const char* const names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
    static constexpr int count = 9;
};

// A line of text drawn in the rect; fontSize is in canvas units.
class Text : public Graphic {
  public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        Graphic::Reflect(t);
        t.Field("text", &Text::text);
        t.Field("fontSize", &Text::fontSize);
        t.Field("alignment", &Text::alignment);
    }
};

}  // namespace engine
