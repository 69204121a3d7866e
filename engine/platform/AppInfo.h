#pragma once
#include <filesystem>
#include <string>

#include "engine/core/Subsystem.h"

namespace engine {

class Engine;

// What the running program says about itself: its product name and the data folder it keeps its
// files in (the save, analytics, screenshots). No folder is set until the application opens one;
// tests and tools then write nothing to disk.
class AppInfo : public Subsystem {
  public:
    static constexpr const char* kProductName = "RagdollArena";

    explicit AppInfo(Engine& /*engine*/) {}

    const std::string& productName() const { return productName_; }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }

  private:
    std::string productName_ = kProductName;
    std::filesystem::path dataFolder_;
};

}  // namespace engine
