/*
 * Decodes PNG and JPEG assets into mipmapped GL textures, one per name, and keeps them until the
 * cache is destroyed. A lookup first tries the map; a miss reads the file, decodes it and uploads
 * it, which needs a current GL context. Failures are stored as 0, so neither the file nor the
 * warning comes up again for that name.
 */
#include "engine/render/gl/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/platform/Assets.h"

// The one place the image decoder's code is compiled; its own warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace engine::gl {

TextureCache::~TextureCache() {
    for (auto& [name, texture] : textures_)
        if (texture) glDeleteTextures(1, &texture);
}

GLuint TextureCache::Get(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    GLuint texture = 0;
    std::filesystem::path file = folder_ / name;
    if (!file.has_extension()) file += ".png";
    int width = 0, height = 0, channels = 0;
    std::string bytes, why;
    try {
        bytes = ReadAsset(file);
    } catch (const AssetError& e) {
        why = e.what();
    }
    // Four channels are asked for whatever the file holds, so the pixels match the GL_RGBA upload
    // below. A read error skips the decoder and keeps its own message in `why`.
    unsigned char* pixels = why.empty()
                                ? stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                        int(bytes.size()), &width, &height, &channels, 4)
                                : nullptr;
    if (!pixels) {
        if (why.empty()) why = stbi_failure_reason();
        Log::Warning("renderer: sprite '" + name + "' not loaded from " + file.string() + ": " + why +
                     "; drawn as a plain rectangle");
    } else {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Leaves the active texture unit with no 2D texture bound, so a caller has to bind its own
        // afterwards.
        glBindTexture(GL_TEXTURE_2D, 0);
        stbi_image_free(pixels);
    }
    textures_.emplace(name, texture);
    return texture;
}

}  // namespace engine::gl
