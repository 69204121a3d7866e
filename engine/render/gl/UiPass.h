#pragma once
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/gl/FontAtlas.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/UiBatch.h"

namespace engine {
class Camera;
class Canvas;
class Engine;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace engine::gl {

// The interface: images (sprites, or solid with rounded corners) and texts of the root canvases,
// each canvas in hierarchy order (parents under their children). Canvases of one kind that share
// a view share one batch, so the whole HUD costs a draw call or two.
class UiPass {
  public:
    UiPass(UiBatch& batch, FontAtlas& font, TextureCache& sprites);

    // Lays out the canvases and sorts them for this frame: bottom-most first within each kind.
    void Prepare(Engine& engine);
    // World-space canvases seen through `camera`, and camera canvases on it, when the camera's
    // culling mask takes the canvas's layer; tested against the depth that camera left.
    void DrawForCamera(const Camera& camera, const Matrix4& viewProjection);
    // Overlay canvases (and camera canvases without a camera), in screen pixels, on top of everything.
    void DrawOverlay(int width, int height);
    // A developer line in the top-left corner, in pixels.
    void DrawScreenText(const std::string& text, Vector2 topLeft, float pixelSize, int width, int height);

  private:
    void DrawCanvas(Canvas& canvas);
    void DrawTree(const GameObject& object);
    void AddImage(const Image& image);
    void AddText(const Text& text);
    void AddLine(std::u32string_view line, FontFace face, float scale, Vector2 pen, const Matrix4& model,
                 Vector4 color);

    UiBatch* batch_;
    FontAtlas* font_;
    TextureCache* sprites_;
    std::vector<Canvas*> world_;
    std::vector<Canvas*> onCamera_;
    std::vector<Canvas*> overlay_;
};

}  // namespace engine::gl
