#pragma once
#include <string>

#include "engine/scene/Reflect.h"
#include "game/arena/AIPoint.h"
#include "game/framework/BaseBehaviour.h"

namespace game {

// One worker slot. Its first child is its worker whenever NowLevel is not −1.
class Point : public BaseBehaviour {
  public:
    int NowLevel = -1;
    AIPoint aIPoint = AIPoint::UpperRightPoint;
    RangePoint rangePoint = RangePoint::RemotePoint;
    std::string AIWeaponName;  // the save key
    std::string AIName;        // template of the worker last placed here

    void OnCreate() override { Init(); }
    // Reads the saved level under the slot's key (default: 0 for the upper-left slot, else −1).
    void Init();

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("NowLevel", &Point::NowLevel);
        t.Field("aIPoint", &Point::aIPoint);
        t.Field("rangePoint", &Point::rangePoint);
        t.Field("AIWeaponName", &Point::AIWeaponName);
        t.Field("AIName", &Point::AIName);
    }
};

}  // namespace game
