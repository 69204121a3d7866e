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

// A line of text drawn in the rect; fontSize is in canvas units. An outline of outlineWidth canvas
// units (0: none) in outlineColor rings every glyph, so the text reads over anything behind it; it
// fades with the text's own alpha.
class Text : public Graphic {
  public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};

    template <class S>
    static void Reflect(TypeBuilder<S>& t) {
        Graphic::Reflect(t);
        t.Field("text", &Text::text);
        t.Field("fontSize", &Text::fontSize);
        t.Field("alignment", &Text::alignment);
        t.Field("outlineWidth", &Text::outlineWidth);
        t.Field("outlineColor", &Text::outlineColor);
    }
};

}  // namespace engine
