/*
 * Loads a slot's worker level from the saved preferences, settling on an empty slot, -1, when the
 * stored value is unusable or out of range.
 */
#include "game/arena/Point.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "game/framework/StoredValue.h"

namespace game {

void Point::Init() {
    const int index = static_cast<int>(aIPoint);
    // A slot value without a name has no save key, so the level stays as it was.
    if (index < 0 || index >= engine::EnumNames<AIPoint>::count) return;
    const std::string key = engine::EnumNames<AIPoint>::names[index];
    const int fallback = aIPoint == AIPoint::UpperLeftPoint ? 0 : -1;
    const StoredValue::Read<int> read = StoredValue::AsInt(engine::Engine::Current().prefs(), key);
    AIWeaponName = key;
    if (!read.problem.empty()) {
        StoredValue::SayNotUsable(key, read.shown, read.problem, "the slot stays empty");
        NowLevel = -1;
        return;
    }
    // With nothing saved the fallback applies; a stored 7 is accepted, while 8 is warned about and
    // becomes -1.
    const int stored = read.value.value_or(fallback);
    // A level no worker has can only come from a damaged save: keep the slot empty for this run.
    if (stored < -1 || stored > 7) {
        engine::Log::Warning("slot key " + key + " holds level " + std::to_string(stored) +
                             ", which no worker has; the slot stays empty");
        NowLevel = -1;
        return;
    }
    NowLevel = stored;
}

RA_COMPONENT(Point);

}  // namespace game
