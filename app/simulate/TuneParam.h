#pragma once
#include <string>

#include "app/simulate/SceneOverride.h"

namespace app::simulate {

// "<object path>:<Component>.<field>=LO..HI": a scene value the tuner may move within a range.
// Integer when both ends are written as integers, else a float range.
struct TuneParam {
    std::string text;    // as given, for messages
    std::string target;  // "<object path>:<Component>.<field>"
    double low = 0;
    double high = 0;
    bool integer = false;

    // The override that sets the field to `value`.
    SceneOverride At(double value) const;
};

// Throws OverrideError saying what is wrong: no range, an end that is not a finite number, the
// range the wrong way round.
TuneParam ParseTuneParam(const std::string& text);

}  // namespace app::simulate
