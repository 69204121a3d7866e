/*
 * Numbers the weapon kinds and gives the engine a text for each, held in a table that runs
 * parallel to the enum.
 */
#pragma once
#include "engine/scene/FieldCodec.h"

namespace game {

// The player's weapon kinds.
enum class WeaponType {
    Ball = 0,
    Knife = 1,
    Bomb = 2,
    Plunger = 3,
    Dart = 4,
    BaseballBit = 5,
    Shuriken = 6,
    ShurikenBig = 7,
    Axe = 8,
    Grenade = 9,
    Hatchet = 10,
    Revolver = 11,
    Cleaver = 12,
};

}  // namespace game

template <>
struct engine::EnumNames<game::WeaponType> {
    // The position is the value: index 7 holds ShurikenBig, which is 7. A new kind needs its name
    // at the matching index and a higher count.
    static constexpr const char* values[] = {"Ball",        "Knife",    "Bomb",        "Plunger", "Dart",
                                             "BaseballBit", "Shuriken", "ShurikenBig", "Axe",     "Grenade",
                                             "Hatchet",     "Revolver", "Cleaver"};
    static constexpr const char* const* names = values;
    static constexpr int count = 13;
};
