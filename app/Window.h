#pragma once
#include <filesystem>
#include <memory>

#include "app/Options.h"
#include "app/PointerMap.h"

namespace engine {
class Engine;
}

namespace app {

// The game in a resizable portrait window (letterboxed to 9:16) on real time with vsync, one
// frame at a time: the desktop loops over Step, a browser calls it from its own frame loop.
class WindowedGame {
  public:
    WindowedGame(const Options& options, const std::filesystem::path& assets);
    ~WindowedGame();  // commits the save and closes the window
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    // Opens the window, the session, the sound and the renderer. 0 when the game can run, else the
    // exit status: 1 the renderer could not start, 2 no window could be opened or the scene was
    // refused.
    int Start();
    // One frame: the system's events, the game, the swap. False once the player has quit (the
    // window closed, by the player or the system, Ctrl+Q) or a quit signal came (QuitSignals.h);
    // the frame is not run then.
    bool Step();
    // Forgets how long ago the last frame was, after a time in which no frames were asked for.
    void Rest();

    engine::Engine& engine();
    // Where the game's screen sits in the window's drawable surface.
    const Letterbox& letterbox() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs the game until the window is closed, Ctrl+Q or SIGINT / SIGTERM; the preferences are
// committed on the way out. Returns the process exit status, as WindowedGame::Start, 0 when closed,
// or InterruptedStatus for a signal.
int RunWindowed(const Options& options, const std::filesystem::path& assets);

}  // namespace app
