#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class Engine;

// Pixels of a frame, RGBA 8 bits per channel, rows from the top.
struct CapturedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Screen capture to PNG. Game code asks for a file during the frame; at the end of the frame (after
// rendering) the pixels come from the source the renderer installed and are written. Without a
// renderer (headless) a request is logged and dropped.
class ScreenCapture : public Subsystem {
  public:
    explicit ScreenCapture(Engine& engine);

    // Writes this frame to `file` (its folder must exist) when the frame ends.
    void CaptureToFile(std::filesystem::path file);
    int pendingCount() const { return static_cast<int>(pending_.size()); }

    // The renderer's read-back of the frame just drawn; nullopt when it cannot read it.
    using PixelSource = std::function<std::optional<CapturedImage>()>;
    void SetPixelSource(PixelSource source) { source_ = std::move(source); }
    // False where nothing draws frames (headless): a capture asked for there is not written.
    bool canRead() const { return static_cast<bool>(source_); }

    void EndFrame() override;

    // Writes RGBA pixels (rows from the top) as a PNG; on failure returns false and says why.
    static bool WritePng(const std::filesystem::path& file, const CapturedImage& image,
                         std::string* error = nullptr);

  private:
    std::vector<std::filesystem::path> pending_;
    PixelSource source_;
};

}  // namespace engine
