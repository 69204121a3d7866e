#pragma once
#include "engine/scene/FieldCodec.h"

namespace game {

// The character's mood as last reached by a face tween.
enum class FaceType : int { Normal = 0, Happy = 1, Sad = 2 };

}  // namespace game

template <>
struct engine::EnumNames<game::FaceType> {
    static constexpr const char* values[] = {"Normal", "Happy", "Sad"};
    static constexpr const char* const* names = values;
    static constexpr int count = 3;
};
