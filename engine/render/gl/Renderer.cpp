/*
 * Draws one frame by running the mesh, effects and interface passes over a list of scene items
 * gathered once per frame. Each camera draws in turn into the same viewport, and whatever belongs
 * to the whole screen follows after the loop. The passes share the mesh cache, font atlas, sprite
 * cache and batch owned here. Pixel captures read back the same viewport rectangle, so they leave
 * out the letterbox.
 */
#include "engine/render/gl/Renderer.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/gl/EffectsPass.h"
#include "engine/render/gl/FontAtlas.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/MeshCache.h"
#include "engine/render/gl/RenderView.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/UiBatch.h"
#include "engine/render/gl/UiPass.h"
#include "engine/render/gl/WorldPass.h"

namespace engine::gl {

// The world pass is built from the mesh cache, so the cache must stay declared before it in the
// class: members initialise in declaration order.
Renderer::Renderer(Engine& engine)
    : engine_(&engine),
      meshes_(std::make_unique<MeshCache>()),
      world_(std::make_unique<WorldPass>(*meshes_)),
      effects_(std::make_unique<EffectsPass>()),
      font_(std::make_unique<FontAtlas>()),
      sprites_(std::make_unique<TextureCache>()),
      batch_(std::make_unique<UiBatch>()) {
    font_->Load();
    ui_ = std::make_unique<UiPass>(*batch_, *font_, *sprites_);
    // The capture outlives nothing it should not: a renderer gone reads as no frame.
    std::weak_ptr<bool> alive = alive_;
    engine.Get<ScreenCapture>().SetPixelSource([this, alive]() -> std::optional<CapturedImage> {
        if (alive.expired()) return std::nullopt;
        return ReadPixels();
    });
}

Renderer::~Renderer() = default;

void Renderer::SetSpriteFolder(std::filesystem::path folder) {
    sprites_->SetFolder(std::move(folder));
}

void Renderer::Render() {
    ResetDrawCalls();
    const Viewport& vp = viewport_;

    // glClear obeys the scissor box and the depth mask, so both are reset first; otherwise the
    // letterbox or the old depth could survive.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, vp.surfaceWidth, vp.surfaceHeight);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // An empty viewport ends the frame here, and drawCalls_ keeps its earlier count.
    if (vp.width <= 0 || vp.height <= 0) return;
    glViewport(vp.x, vp.y, vp.width, vp.height);
    // The viewport does not limit glClear; the scissor keeps the cameras' background colour out of
    // the letterbox.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);

    items_.Gather(engine_->scene());
    ui_->Prepare(*engine_);
    const double now = engine_->time().time;
    bool cleared = false;
    for (Camera* camera : items_.cameras) {
        if (!cleared) {
            const Color& bg = camera->backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            cleared = true;
        } else {
            // Keeping the colour lets this camera draw over the earlier ones' picture, whatever
            // their depth.
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        const RenderView view = RenderView::Of(*camera);
        world_->Draw(items_, view);
        effects_->Draw(items_, view, now);
        ui_->DrawForCamera(*camera, view.viewProjection);
    }
    if (!cleared) {
        // No camera: an empty, dark stage rather than last frame's leftovers.
        glClearColor(0.08f, 0.08f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    ui_->DrawOverlay(vp.width, vp.height);
    if (!developerText_.empty()) {
        // Scales with height: 1920 pixels give size 28, and below about 686 the minimum of 10
        // holds.
        const float size = std::max(10.0f, 14.0f * float(vp.height) / 960.0f);
        // Measured up from the bottom: a share of 0.25 at height 1920 gives 1440.
        const float top = float(vp.height) * (1.0f - developerTextTop_);
        ui_->DrawScreenText(developerText_, {size * 0.6f, top - size * 0.5f}, size, vp.width, vp.height);
    }
    glDisable(GL_SCISSOR_TEST);
    drawCalls_ = DrawCalls();
}

std::optional<CapturedImage> Renderer::ReadPixels() const {
    const Viewport& vp = viewport_;
    if (vp.width <= 0 || vp.height <= 0) return std::nullopt;
    CapturedImage image;
    image.width = vp.width;
    image.height = vp.height;
    std::vector<uint8_t> rows(size_t(vp.width) * size_t(vp.height) * 4);
    // Errors left by earlier calls must not read as this one's.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(vp.x, vp.y, vp.width, vp.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (glGetError() != GL_NO_ERROR) return std::nullopt;
    // GL's rows run from the bottom.
    image.rgba.resize(rows.size());
    const size_t stride = size_t(vp.width) * 4;
    // Flips the rows: with height 3, output row 0 comes from source row 2.
    for (int y = 0; y < vp.height; ++y)
        std::copy_n(rows.data() + size_t(vp.height - 1 - y) * stride, stride,
                    image.rgba.data() + size_t(y) * stride);
    // Overwrites every alpha byte, so the capture is opaque whatever blending left in the
    // framebuffer.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace engine::gl
