#pragma once
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/render/gl/Gl.h"

namespace engine::gl {

// Sprite textures by name, loaded on first use from the assets' sprites folder ("coin" is
// sprites/coin.png; a name with an extension is taken as it is).
class TextureCache {
  public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    // 0 for a sprite that cannot be loaded; that is logged once per name.
    GLuint Get(const std::string& name);

  private:
    std::filesystem::path folder_;
    std::unordered_map<std::string, GLuint> textures_;
};

}  // namespace engine::gl
