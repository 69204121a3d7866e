// Merging and promotion: two workers of one level become one of the next level. Level-1 pairs
// leave the close ring and come back as a level-2 worker in the first empty remote slot.
#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "game/arena/AIData.h"
#include "game/arena/ControlPoint.h"
#include "game/attacks/ControlUI.h"
#include "game/framework/LPoolManager.h"
#include "game/framework/NameCode.h"

namespace game {

// Sorting puts equal levels side by side, so the first equal neighbours are the lowest pair. For
// 3, 1, 3 the order becomes 1, 3, 3: the step from 1 to 3 clears flag, then atPair receives 3 and
// may set it again. Fewer than two levels leave flag as it was.
bool ControlPoint::ScanLowestPair(std::vector<int>& levels, bool& flag,
                                  const std::function<void(int)>& atPair) {
    std::sort(levels.begin(), levels.end());
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
        if (levels[i] == levels[i + 1]) {
            atPair(levels[i]);
            return true;
        }
        flag = false;
    }
    return false;
}

// Prepares FiXPeople, which relies on the flag, Num, MaxNum and the free remote slots gathered
// here. Levels 0, 3, 1, 3 give MaxNum 4, Num 3 and a true flag.
void ControlPoint::JudgeFiXPeople() {
    FindRemoteEmpty();
    for (const auto& slot : AIPointList)
        if (slot->NowLevel >= 0) MinSortingList.push_back(slot->NowLevel);
    std::sort(MinSortingList.begin(), MinSortingList.end());
    if (!MinSortingList.empty()) MaxNum = MinSortingList.back() + 1;
    ScanLowestPair(MinSortingList, IsCanFiXPeople, [&](int level) {
        Num = level;
        // A lowest pair at level 6 is not merged, and the scan stops there.
        IsCanFiXPeople = level != 6;
    });
    MinSortingList.clear();
}

// Looks for a pair among the remote workers alone. Levels 2, 3, 3 make the result true, but Num
// becomes 3 only when no remote slot is free; otherwise it keeps its earlier value.
bool ControlPoint::JudgeRotate() {
    for (const auto& slot : RemotePointtList)
        if (slot->NowLevel >= 0) {
            MaxSortingList.push_back(slot->NowLevel);
            engine::Log::Info("remote level " + std::to_string(slot->NowLevel));
        }
    if (MaxSortingList.size() < 2) {
        IsCanfixRotate = false;
        MaxSortingList.clear();
        return false;
    }
    char line[64];  // this runs at every payment: formatted on the stack
    std::snprintf(line, sizeof line, "remote workers %zu of %zu slots", MaxSortingList.size(),
                  RemotePointtList.size());
    engine::Log::Info(line);
    ScanLowestPair(MaxSortingList, IsCanfixRotate, [&](int level) {
        IsCanfixRotate = true;
        // A full remote ring merges its own lowest pair, which frees a slot there.
        if (!JujedRemoteEmpty()) Num = level;
        if (level == 6) IsCanfixRotate = false;
    });
    MaxSortingList.clear();
    return IsCanfixRotate;
}

// The same test as JudgeFiXPeople, but Num, MaxNum and the free remote slots stay as they are.
bool ControlPoint::JudgeFiXPeople1() {
    for (const auto& slot : AIPointList)
        if (slot->NowLevel >= 0) MinSortingList.push_back(slot->NowLevel);
    ScanLowestPair(MinSortingList, IsCanFiXPeople, [&](int level) { IsCanFiXPeople = level != 6; });
    MinSortingList.clear();
    return IsCanFiXPeople;
}

// The worker must be the slot's first child. Moving it out lets the next worker take that place.
void ControlPoint::RemoveWorker(Point& slot) {
    engine::Transform& worker = slot.transform().GetChild(0);
    worker.gameObject().SetActive(false);
    worker.SetParent(&transform(), true);
}

void ControlPoint::Unlock(engine::GameObject& worker) {
    AIData* data = worker.GetComponentInChildren<AIData>();
    if (!data) throw engine::MissingReferenceError("worker " + worker.Path() + " has no AIData");
    ControlUI::instance->UpdateButtonState(data->AIKey);
}

// Merges the first two workers of level Num in slot order; matched tells whether the first has
// been handled. The flag is cleared at the end, so another merge needs a new judgement.
void ControlPoint::FiXPeople() {
    if (!IsCanFiXPeople) {
        IsCanFiXPeople = false;
        return;
    }
    int matched = 0;
    for (const auto& ref : AIPointList) {
        Point& slot = *ref;
        if (slot.NowLevel != Num) continue;
        if (Num != 1) {
            if (matched == 0) {
                RemoveWorker(slot);
                // Stored before ProductAI, which picks the template from the slot's new level.
                StoreLevel(slot, slot.NowLevel + 1);
                ProductAI(slot);
                ShowLevelUp(slot.transform().position());
                // MaxNum is one above the highest level before the merge. With two level-3 workers
                // on top it is 4, equal to Num + 1, so level 4 is new and gets unlocked.
                if (MaxNum == Num + 1) Unlock(slot.gameObject());
                matched = 1;
            } else {
                RemoveWorker(slot);
                StoreLevel(slot, -1);
                break;
            }
        } else {
            // With the remote ring full there is no place for the level-2 worker, so both level-1
            // workers stay.
            if (IsRotateEmpty) continue;
            if (matched == 0) {
                RemoveWorker(slot);
                StoreLevel(slot, -1);
                matched = 1;
            } else {
                RemoveWorker(slot);
                StoreLevel(slot, -1);
                // The front exists because IsRotateEmpty was set from this same list.
                Point& remote = *EmptyRemotePointtList.front();
                engine::GameObject& worker = PlaceWorker(NameCode::AIKnife, remote);
                ShowLevelUp(worker.transform().position());
                if (MaxNum == 2) Unlock(worker);
                StoreLevel(remote, 2);
                EmptyRemotePointtList.clear();
                break;
            }
        }
    }
    IsCanFiXPeople = false;
}

}  // namespace game
