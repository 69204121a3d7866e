#pragma once
#include "engine/scene/FieldCodec.h"

namespace game {

// A weapon button's state; stored as its number under the button's weapon name.
enum class ButtonState { LockButton = 1, MoneyButton = 2, SelectButton = 3 };

}  // namespace game

template <>
struct engine::EnumNames<game::ButtonState> {
    // Stored and read as numbers; the names are for scene files and dumps (index = value).
    static constexpr const char* values[] = {"", "LockButton", "MoneyButton", "SelectButton"};
    static constexpr const char* const* names = values;
    static constexpr int count = 4;
};
