/*
 * Makes the final commit of the preferences and, if that fails, logs what is still unsaved. The
 * unsaved keys are sorted into balance keys and others, turned into phrases, and joined into one
 * sentence with a matching verb. The values shown come from the preferences in memory, so the
 * engine must still be alive when this runs.
 */
#include "app/SaveAtExit.h"

#include <ctime>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Quote.h"
#include "game/economy/SavedValues.h"

namespace app {

namespace {

std::string UtcTime(std::chrono::system_clock::time_point when) {
    const std::time_t time = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    gmtime_r(&time, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return text;
}

// The balance as the game holds it: the exact text when there is one.
std::string Balance(const engine::Prefs& prefs, const std::string& floatKey, const std::string& exactKey) {
    if (prefs.TypeOf(exactKey) == engine::Prefs::Type::String)
        return engine::GroupedDecimal(engine::Shortened(prefs.GetString(exactKey, "")));
    return game::SavedValues::Show(prefs.GetFloat(floatKey, 0.0f));
}

}  // namespace

std::string NotSavedLine(const engine::Prefs& prefs, const engine::Prefs::Unsaved& unsaved,
                         std::string_view scene) {
    namespace saved = game::SavedValues;
    // The float and the exact text are two keys for one balance, so either or both make a single
    // phrase and neither is counted among the others.
    std::string floatKey, exactKey;
    std::size_t others = 0;
    for (const std::string& key : unsaved.keys) {
        if (saved::KindOfFloat(scene, key) == saved::Kind::Balance)
            floatKey = key;
        else if (saved::IsExactBalance(scene, key))
            exactKey = key;
        else
            ++others;
    }
    std::vector<std::string> parts;
    if (unsaved.wipe) parts.push_back("the wipe of the save");
    const bool balance = !floatKey.empty() || !exactKey.empty();
    if (balance) {
        const std::string name(scene);
        // Both key names are rebuilt from the scene because perhaps only one of them is unsaved,
        // yet the exact text must still win over the float when it exists.
        parts.push_back("the balance of " + Balance(prefs, name + "TotalMoney", name + "TotalMoneyExact"));
    }
    if (others > 0)
        parts.push_back(std::to_string(others) + (balance ? " other" : "") +
                        (others == 1 ? " value" : " values"));
    std::string what;
    for (std::size_t i = 0; i < parts.size(); ++i)
        what += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    // The verb is singular only for a single phrase about a single thing: "1 value is", but "3
    // values are" and "the balance of 10 and 1 other value are".
    const bool one = parts.size() == 1 && (balance || unsaved.wipe || others == 1);
    return "prefs: the save could not be written since " + UtcTime(unsaved.since) + ": " + what +
           (one ? " is" : " are") + " not saved";
}

bool SaveAtExit(engine::Engine& engine) {
    engine::Prefs& prefs = engine.prefs();
    if (prefs.Commit()) return true;
    if (const auto unsaved = prefs.NotSaved())
        engine::Log::Error(NotSavedLine(prefs, *unsaved, engine.scene().name()));
    return false;
}

}  // namespace app
