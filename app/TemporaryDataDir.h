#pragma once
#include <filesystem>

namespace app {

// A fresh data folder of its own under the system's temporary folder, removed with everything in
// it when this goes away: headless runs without --data-dir play on it, so bots, tests and balancing
// runs never touch a player's save.
class TemporaryDataDir {
  public:
    // Throws std::filesystem::filesystem_error when no folder can be made.
    TemporaryDataDir();
    ~TemporaryDataDir();
    TemporaryDataDir(const TemporaryDataDir&) = delete;
    TemporaryDataDir& operator=(const TemporaryDataDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace app
