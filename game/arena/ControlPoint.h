#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/math/Math.h"
#include "engine/scene/Reflect.h"
#include "game/arena/Point.h"
#include "game/framework/SingletonManager.h"

namespace engine {
class ParticleSystem;
}

namespace game {

// The slot controller: restores the saved workers at start, places new ones, answers the upgrade
// panel's questions about free slots, and merges workers. "First" always means first in slot
// order: the order of the active slots beneath the controller, depth first.
class ControlPoint : public SingletonManager<ControlPoint> {
  public:
    std::vector<engine::Ref<Point>> AIPointList;
    std::vector<engine::Ref<Point>> RemotePointtList;
    std::vector<engine::Ref<Point>> ClosePointList;
    std::vector<engine::Ref<Point>> EmptyClosePointList;
    std::vector<engine::Ref<Point>> EmptyRemotePointtList;
    std::vector<int> MinSortingList;
    std::vector<int> MaxSortingList;
    engine::Vector3 LookPoint{0, 0, 0};
    bool IsEmpty = false;
    bool IsRotateEmpty = false;
    bool IsCanFiXPeople = false;
    int Num = 0;
    int MaxNum = 0;
    bool IsCanfixRotate = false;
    bool ContUIClose = false;
    bool ContUIRemote = false;
    bool once = false;

    void OnStart() override;

    void ProductList(RangePoint range);
    void InitProductAI();
    void ProductAI(Point& item);
    void FindEmpty();
    void FindRemoteEmpty();
    bool JujedClose();
    bool JujedRemoteEmpty();
    engine::Task DelayHide(engine::ParticleSystem* effect);

    // Merging and promotion.
    void JudgeFiXPeople();
    bool JudgeRotate();
    void FiXPeople();
    bool JudgeFiXPeople1();

    // The worker template of a level, or empty for a level without one.
    static const char* TemplateOfLevel(int level);

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        t.Field("LookPoint", &ControlPoint::LookPoint);
        t.Field("IsEmpty", &ControlPoint::IsEmpty);
        t.Field("IsRotateEmpty", &ControlPoint::IsRotateEmpty);
        t.Field("IsCanFiXPeople", &ControlPoint::IsCanFiXPeople);
        t.Field("Num", &ControlPoint::Num);
        t.Field("MaxNum", &ControlPoint::MaxNum);
        t.Field("IsCanfixRotate", &ControlPoint::IsCanfixRotate);
        t.Field("ContUIClose", &ControlPoint::ContUIClose);
        t.Field("ContUIRemote", &ControlPoint::ContUIRemote);
        t.Field("once", &ControlPoint::once);
    }

  private:
    // A worker from the pool at the slot, facing the character's ground point, parented to the slot.
    engine::GameObject& PlaceWorker(const char* templateName, Point& slot);
    // The level-up effect at a point, hidden after its duration.
    void ShowLevelUp(const engine::Vector3& at);
    // Hands the slot's worker back to the pool and moves it out from under the slot.
    void RemoveWorker(Point& slot);
    void StoreLevel(Point& slot, int level);
    // Tells the weapon bar the weapon key of the first active AIData at or below `worker`.
    void Unlock(engine::GameObject& worker);
    // Sorts `levels` and scans for the lowest pair; calls `atPair` with its level and returns true.
    static bool ScanLowestPair(std::vector<int>& levels, bool& flag, const std::function<void(int)>& atPair);
};

}  // namespace game
