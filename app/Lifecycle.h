#pragma once
#include <SDL2/SDL_events.h>

#include <cstdio>

#include "engine/platform/AppLifecycle.h"

namespace app {

// Passes the system's word that the app left the screen or came back to the engine: a window
// minimised or losing focus pauses, restored or focused again resumes; a phone's background and
// foreground events do the same. True when the event was one of these. With `report`, a line there
// says what happened ("paused (minimised): save written"), for developers and tests.
bool ForwardLifecycle(const SDL_Event& event, engine::AppLifecycle& lifecycle, std::FILE* report = nullptr);

}  // namespace app
