#pragma once
#include <string_view>

namespace game {

// The game's sound effects: the sound sources on the children of the scene's "Audio" object, found
// by the child's name ("smash", "coin", "upgrade"). Lookups are kept per scene; a name with no
// source is logged once and then ignored. Sound never stops the hit or purchase that asked for it.
class Sounds {
  public:
    static constexpr const char* kAudioObject = "Audio";

    // Starts the named source from the beginning.
    static void Play(std::string_view name);
};

}  // namespace game
