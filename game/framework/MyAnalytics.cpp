/*
 * Fetches the analytics service from the running engine and initializes it when the component
 * starts.
 */
#include "game/framework/MyAnalytics.h"

#include "engine/core/Engine.h"
#include "engine/platform/Analytics.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

void MyAnalytics::OnStart() {
    engine::Engine::Current().Get<engine::Analytics>().Initialize();
}

RA_COMPONENT(MyAnalytics);

}  // namespace game
