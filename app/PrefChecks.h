#pragma once
#include <stdexcept>
#include <string_view>
#include <vector>

#include "app/Options.h"

namespace app {

// A --set-pref value the game would refuse when it reads the save back.
class PrefRefused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Gives the --set-pref values the checks saved values get on load (a finite balance of 0 or more, a
// finite earnings ratio above 0 and at most 1e9, finite prices above 0); `scene` scopes the balance
// keys. Throws PrefRefused naming the key, the value and the rule.
void RefuseUnusablePrefValues(const std::vector<PrefAssignment>& prefs, std::string_view scene);

}  // namespace app
