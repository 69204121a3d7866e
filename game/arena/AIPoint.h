/*
 * Names the worker slots and their two rings, and gives each enum a table that turns its values
 * into text.
 */
#pragma once
#include "engine/scene/FieldCodec.h"

namespace game {

// The ten worker slots. The names are also the slots' save keys.
enum class AIPoint {
    UpperRightPoint = 0,
    UpperLeftPoint = 1,
    DownRightPoint = 2,
    DownLeftPoint = 3,
    RemoteRightMidPoint = 4,
    RemoteLeftMidPoint = 5,
    RemoteUpperRightPoint = 6,
    RemoteUpperLeftPoint = 7,
    RemoteDownRightPoint = 8,
    RemoteDownLeftPoint = 9,
};

// The ring a slot belongs to.
enum class RangePoint { RemotePoint = 0, ClosePoint = 1 };

}  // namespace game

template <>
struct engine::EnumNames<game::AIPoint> {
    // The position is the enum value, so values[4] must stay RemoteRightMidPoint; a new slot needs
    // its name here and a higher count.
    static constexpr const char* values[] = {
        "UpperRightPoint",      "UpperLeftPoint",     "DownRightPoint",        "DownLeftPoint",
        "RemoteRightMidPoint",  "RemoteLeftMidPoint", "RemoteUpperRightPoint", "RemoteUpperLeftPoint",
        "RemoteDownRightPoint", "RemoteDownLeftPoint"};
    // A plain pointer gives both tables one type, whatever their length.
    static constexpr const char* const* names = values;
    static constexpr int count = 10;
};

template <>
struct engine::EnumNames<game::RangePoint> {
    // Same rule: index 0 is RemotePoint, 1 is ClosePoint.
    static constexpr const char* values[] = {"RemotePoint", "ClosePoint"};
    static constexpr const char* const* names = values;
    static constexpr int count = 2;
};
