/*
 * Polls two developer keys each frame and passes each to a singleton, the UI camera controller or
 * the coin manager, with a toast to confirm.
 */
#include "game/presentation/TestDemo.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "game/economy/CoinManager.h"
#include "game/framework/NameCode.h"
#include "game/presentation/DevToast.h"
#include "game/presentation/UICameraController.h"

namespace game {

void TestDemo::OnFrame() {
    engine::Engine& engine = scene().engine();
    if (!engine.developerMode()) return;
    const engine::Input& input = engine.input();
    if (input.GetKeyDown("q")) {
        // The {0, 0} offset leaves the flight without a sideways bow, and kDropSeconds makes it
        // last 10 seconds instead of the default 2.
        UICameraController::instance->DropDownFromUI(NameCode::PoolUIFallMoney, *UIMoneyicon,
                                                     transform().position(), {0, 0}, kDropSeconds);
        // The calm face and the swings of the same key are the player's and the weapons' own.
        DevToast::Show("calm face, weapons swing, a coin drops");
    }
    if (input.GetKeyDown("g")) {
        CoinManager::instance->UpdateMoney(kAddedMoney);
        DevToast::Show("added 22,222,222 money");
    }
}

void TestDemo::OnCollisionEnter(const engine::Collision& /*collision*/) {
    // Collisions arrive outside OnFrame, so developer mode is checked here again.
    if (scene().engine().developerMode()) engine::Log::Info("111");
}

RA_COMPONENT(TestDemo);

}  // namespace game
