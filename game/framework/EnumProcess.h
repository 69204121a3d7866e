#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/FieldCodec.h"

namespace game {

// The identifiers of the game phases.
enum class EnumProcess : int32_t { None = 0 };

// The member's name, or the decimal number for a value without one.
inline std::string ToString(EnumProcess process) {
    if (process == EnumProcess::None) return "None";
    return std::to_string(static_cast<int32_t>(process));
}

}  // namespace game

template <>
struct engine::EnumNames<game::EnumProcess> {
    static constexpr const char* const names[] = {"None"};
    static constexpr int count = 1;
};
