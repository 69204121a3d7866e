/*
 * Walks the assignments in order and throws at the first value that breaks its key's rule, so
 * later ones go unchecked. Assignments that match neither branch pass untouched.
 */
#include "app/PrefChecks.h"

#include <string>

#include "engine/core/Quote.h"
#include "game/economy/SavedValues.h"

namespace app {

void RefuseUnusablePrefValues(const std::vector<PrefAssignment>& prefs, std::string_view scene) {
    namespace saved = game::SavedValues;
    for (const auto& pref : prefs) {
        std::string problem;
        std::string shown;
        if (pref.type == PrefAssignment::Type::Float) {
            // A float key without a known kind has no rule, so problem stays empty and its value
            // passes.
            if (const auto kind = saved::KindOfFloat(scene, pref.key))
                problem = saved::Problem(*kind, pref.f);
            shown = saved::Show(pref.f);
        } else if (pref.type == PrefAssignment::Type::String && saved::IsExactBalance(scene, pref.key)) {
            if (!saved::ParseExactBalance(pref.s)) problem = "not a finite balance of 0 or more";
            shown = engine::Quote(pref.s);
        }
        if (!problem.empty())
            throw PrefRefused(engine::Quote(pref.key) + " cannot be " + shown + ": " + problem);
    }
}

}  // namespace app
