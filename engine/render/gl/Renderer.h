#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Subsystem.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/render/gl/SceneItems.h"

namespace engine {
class Engine;
}

namespace engine::gl {

class MeshCache;
class WorldPass;
class EffectsPass;
class UiBatch;
class UiPass;
class FontAtlas;
class TextureCache;

// Where the game goes in the window's drawable surface, in pixels with the origin at the bottom
// left; the rest of the surface is letterbox.
struct Viewport {
    int surfaceWidth = 1080;
    int surfaceHeight = 1920;
    int x = 0;
    int y = 0;
    int width = 1080;
    int height = 1920;
};

// The GL ES 3.0 renderer of one engine, a subsystem drawing in the Render stage into the GL
// context current when it was created (the window's). Per camera, in ascending depth: clear (the
// first one its background, the later ones depth only), lit meshes and faces, blob shadows,
// particles and trails, then the world-space and camera canvases on that camera; last the overlay
// canvases and the developer text. It also serves screen captures from the frame just drawn.
class Renderer : public Subsystem {
  public:
    // Throws std::runtime_error when a shader does not build.
    explicit Renderer(Engine& engine);
    ~Renderer() override;

    void SetViewport(const Viewport& viewport) { viewport_ = viewport; }
    const Viewport& viewport() const { return viewport_; }
    // Sprites are read from here (the assets' "sprites" folder).
    void SetSpriteFolder(std::filesystem::path folder);
    // Lines shown in the top-left corner over everything (developer statistics); empty: none.
    void SetDeveloperText(std::string text) { developerText_ = std::move(text); }
    // How far down the developer text starts, as a share of the viewport's height.
    void SetDeveloperTextTop(float share) { developerTextTop_ = share; }

    void Render() override;

    // Draw calls of the last frame drawn.
    int drawCalls() const { return drawCalls_; }
    // The game area of the frame just drawn (before it is shown), rows from the top.
    std::optional<CapturedImage> ReadPixels() const;

  private:
    Engine* engine_;
    Viewport viewport_;
    std::unique_ptr<MeshCache> meshes_;
    std::unique_ptr<WorldPass> world_;
    std::unique_ptr<EffectsPass> effects_;
    std::unique_ptr<FontAtlas> font_;
    std::unique_ptr<TextureCache> sprites_;
    std::unique_ptr<UiBatch> batch_;
    std::unique_ptr<UiPass> ui_;
    SceneItems items_;
    std::string developerText_;
    float developerTextTop_ = 0;
    int drawCalls_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine::gl
