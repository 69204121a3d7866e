/*
 * Fills the slots with pooled workers and keeps their levels. OnStart splits the slots into two
 * rings and shows a worker in each occupied one; FindEmpty later adds a level-0 worker to the
 * close ring. A level of -1 marks a free slot throughout. The remote scans refill
 * EmptyRemotePointtList, from which a merge takes its target slot, so that list holds only until
 * the next level change.
 */
#include "game/arena/ControlPoint.h"

#include "engine/core/Engine.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "game/arena/PlayerController.h"
#include "game/framework/LPoolManager.h"
#include "game/framework/NameCode.h"

namespace game {

const char* ControlPoint::TemplateOfLevel(int level) {
    static constexpr const char* kTemplates[] = {
        NameCode::AIBaseballBit, NameCode::AIAxe,         NameCode::AIKnife,    NameCode::AICleaver,
        NameCode::AIShuriken,    NameCode::AIShurikenBig, NameCode::AIRevolver, NameCode::AIBaseballBit};
    return level >= 0 && level <= 7 ? kTemplates[level] : "";
}

// LookPoint comes first because placing a worker turns it towards that point.
void ControlPoint::OnStart() {
    LookPoint = PlayerController::instance->transform().position();
    AIPointList.clear();
    for (Point* slot : gameObject().GetComponentsInChildren<Point>(false)) AIPointList.emplace_back(slot);
    ProductList(RangePoint::ClosePoint);
    InitProductAI();
}

// The slots of the given ring go to ClosePointList and the rest to RemotePointtList, so ClosePoint
// is the argument that fits the names. Both lists are appended to, not cleared.
void ControlPoint::ProductList(RangePoint range) {
    for (const auto& slot : AIPointList)
        (slot->rangePoint == range ? ClosePointList : RemotePointtList).push_back(slot);
}

void ControlPoint::InitProductAI() {
    // While once is false ProductAI shows no level-up effect, so restored workers appear quietly.
    once = false;
    for (const auto& slot : AIPointList) {
        if (slot->NowLevel == -1)
            IsEmpty = true;
        else
            ProductAI(*slot);
    }
    once = true;
}

engine::GameObject& ControlPoint::PlaceWorker(const char* templateName, Point& slot) {
    engine::GameObject& worker = LPoolManager::Release(templateName, slot.transform().position());
    LookPoint.y = 0;
    worker.transform().LookAt(LookPoint);
    worker.transform().SetParent(&slot.transform(), true);
    return worker;
}

void ControlPoint::ShowLevelUp(const engine::Vector3& at) {
    engine::GameObject& effect = LPoolManager::Release(NameCode::AIUP, at);
    StartTask(DelayHide(effect.GetComponent<engine::ParticleSystem>()));
}

void ControlPoint::ProductAI(Point& item) {
    // A level outside 0 to 7 keeps the slot's current AIName.
    if (const char* name = TemplateOfLevel(item.NowLevel); *name) item.AIName = name;
    engine::GameObject& worker = PlaceWorker(item.AIName.c_str(), item);
    if (once) ShowLevelUp(worker.transform().position());
}

// Level changes go through here so that the slot and its saved value stay equal.
void ControlPoint::StoreLevel(Point& slot, int level) {
    slot.NowLevel = level;
    engine::Engine::Current().prefs().SetInt(slot.AIWeaponName, level);
}

void ControlPoint::FindEmpty() {
    for (const auto& slot : ClosePointList)
        if (slot->NowLevel == -1) EmptyClosePointList.push_back(slot);
    if (EmptyClosePointList.empty()) {
        IsEmpty = false;
        return;
    }
    IsEmpty = true;
    Point& slot = *EmptyClosePointList.front();
    engine::GameObject& worker = PlaceWorker(NameCode::AIBaseballBit, slot);
    ShowLevelUp(worker.transform().position());
    // A free slot goes from -1 to 0, the level whose template was just placed.
    StoreLevel(slot, slot.NowLevel + 1);
    EmptyClosePointList.clear();
}

void ControlPoint::FindRemoteEmpty() {
    EmptyRemotePointtList.clear();
    for (const auto& slot : RemotePointtList)
        if (slot->NowLevel == -1) EmptyRemotePointtList.push_back(slot);
    // True when no remote slot is free, that is, when the ring is full.
    IsRotateEmpty = EmptyRemotePointtList.empty();
}

bool ControlPoint::JujedClose() {
    // Counts only, because FindEmpty expects to find EmptyClosePointList empty.
    int empty = 0;
    for (const auto& slot : ClosePointList)
        if (slot->NowLevel == -1) ++empty;
    ContUIClose = empty > 0;
    return ContUIClose;
}

bool ControlPoint::JujedRemoteEmpty() {
    EmptyRemotePointtList.clear();
    for (const auto& slot : RemotePointtList)
        if (slot->NowLevel == -1) EmptyRemotePointtList.push_back(slot);
    // The opposite sense of IsRotateEmpty, which stays untouched here.
    ContUIRemote = !EmptyRemotePointtList.empty();
    return ContUIRemote;
}

engine::Task ControlPoint::DelayHide(engine::ParticleSystem* effect) {
    engine::Ref<engine::ParticleSystem> target = effect;
    co_await engine::WaitForSeconds{target->duration};
    target->gameObject().SetActive(false);
}

RA_COMPONENT(ControlPoint);

}  // namespace game
