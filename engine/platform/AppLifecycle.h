#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/Subsystem.h"

namespace engine {

class Engine;

// The app leaving the screen and coming back: a phone's pause and resume, a desktop window minimised
// or losing focus. A phone may end a paused app without another word, so a pause writes the save
// and waits until it is on disk. The game keeps running while paused; a phone simply stops calling
// frames.
class AppLifecycle : public Subsystem {
  public:
    explicit AppLifecycle(Engine& engine) : engine_(&engine) {}

    // `why` names the cause in the log ("minimised", "focus lost"). A pause while paused only writes
    // what changed since. False when the save could not be written (the store has logged why).
    bool Pause(std::string_view why);
    void Resume(std::string_view why);

    bool paused() const { return paused_; }
    // Pauses that found the app running, so a minimise after a focus loss counts once.
    uint64_t pauses() const { return pauses_; }

  private:
    Engine* engine_;
    bool paused_ = false;
    uint64_t pauses_ = 0;
};

}  // namespace engine
