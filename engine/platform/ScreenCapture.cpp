/*
 * Turns capture requests into PNG files at the end of the frame. CaptureToFile only queues a path;
 * EndFrame reads the pixels once through the installed source and hands the same image to WritePng
 * for each queued path. A request that fails is logged and not tried again.
 */
#include "engine/platform/ScreenCapture.h"

// The one place the PNG writer's code is compiled; its own warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/Log.h"
#include "engine/core/Quote.h"

namespace engine {

ScreenCapture::ScreenCapture(Engine& /*engine*/) {}

void ScreenCapture::CaptureToFile(std::filesystem::path file) {
    pending_.push_back(std::move(file));
}

void ScreenCapture::EndFrame() {
    if (pending_.empty()) return;
    std::vector<std::filesystem::path> files;
    // Emptying the queue before the source runs means a request made meanwhile waits for the next
    // EndFrame instead of changing the list being walked.
    files.swap(pending_);
    std::optional<CapturedImage> image;
    if (source_) image = source_();
    for (const auto& file : files) {
        if (!image) {
            Log::Warning("screen capture: no frame to read, " + file.string() + " not written");
            continue;
        }
        std::string error;
        if (!WritePng(file, *image, &error)) Log::Error("screen capture: " + error);
    }
}

bool ScreenCapture::WritePng(const std::filesystem::path& file, const CapturedImage& image,
                             std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Four bytes a pixel: 640x480 needs exactly 1,228,800. The PNG writer gets a bare pointer, so
    // it would read past the end of a shorter buffer.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return fail("the image is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                    " with " + Grouped(image.rgba.size()) + " bytes; " + file.string() + " not written");
    // Written beside the target and renamed over it, so a reader never sees half a file.
    std::filesystem::path partial = file;
    // Appended to the whole name, shot.png becoming shot.png.part, so the rename stays within one
    // folder.
    partial += ".part";
    if (!stbi_write_png(partial.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return fail("cannot write " + file.string());
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        return fail("cannot write " + file.string() + ": " + ec.message());
    }
    return true;
}

}  // namespace engine
