/*
 * Turns laid-out canvases into quads for the shared batch, anew each frame. Prepare must run
 * first: it sorts the canvases into three lists, which the camera and overlay draws then read. A
 * canvas is walked from its root object down, and its images and texts become quads whose corners
 * are taken through the object's world matrix on the CPU. That leaves just the view matrix to the
 * batch, so canvases can share one. DrawScreenText needs no canvas and lays out its own lines in
 * pixels.
 */
#include "engine/render/gl/UiPass.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"

namespace engine::gl {

namespace {

Vector4 ToVector(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

Vector3 Apply(const Matrix4& m, Vector2 p) {
    return Vector3(m * Vector4(p, 0, 1));
}

// The left/centre/right and upper/middle/lower parts of an anchor, as 0, 0.5, 1.
Vector2 AnchorWeights(TextAnchor anchor) {
    // Values run row by row, three to a row: 5 gives 5 % 3 = 2 and 5 / 3 = 1, so (1, 0.5), the
    // middle of the right side.
    const int i = std::clamp(static_cast<int>(anchor), 0, 8);
    return {float(i % 3) * 0.5f, 1.0f - float(i / 3) * 0.5f};
}

}  // namespace

UiPass::UiPass(UiBatch& batch, FontAtlas& font, TextureCache& sprites)
    : batch_(&batch), font_(&font), sprites_(&sprites) {}

// The lists hold plain pointers, so the canvases have to live until this frame's draws are done.
// Without a UiEvents object the lists stay empty and no canvas is drawn.
void UiPass::Prepare(Engine& engine) {
    world_.clear();
    onCamera_.clear();
    overlay_.clear();
    auto* events = engine.Find<UiEvents>();
    if (!events) return;
    events->RefreshLayout();
    std::vector<Canvas*> canvases = events->CanvasesTopFirst();
    std::reverse(canvases.begin(), canvases.end());
    for (Canvas* canvas : canvases) {
        if (canvas->renderMode == RenderMode::WorldSpace)
            world_.push_back(canvas);
        else if (canvas->renderMode == RenderMode::ScreenSpaceCamera && canvas->eventCamera())
            onCamera_.push_back(canvas);
        else
            overlay_.push_back(canvas);
    }
}

void UiPass::DrawForCamera(const Camera& camera, const Matrix4& viewProjection) {
    for (auto* list : {&world_, &onCamera_})
        for (Canvas* canvas : *list) {
            const int layer = canvas->gameObject().layer;
            // Shifting by a negative count or by 32 and more is undefined, so such layers count as
            // unseen.
            const bool seen = layer >= 0 && layer < 32 && ((unsigned(camera.cullingMask) >> layer) & 1u);
            if (canvas->eventCamera() != &camera || !seen) continue;
            // Repeated with equal values for each canvas, which the batch takes as no change, so
            // the quads gather in one run.
            batch_->Begin(viewProjection, true, font_->texture());
            DrawCanvas(*canvas);
        }
    batch_->Flush();
}

// Pixel (0, 0) maps to the lower left corner of the view. The near and far planes clip even
// without a depth test, so the range of 1e5 either way leaves room for tilted or shifted elements.
void UiPass::DrawOverlay(int width, int height) {
    if (overlay_.empty()) return;
    // World units are screen pixels, origin bottom-left; depth is not tested, so any z will do.
    batch_->Begin(glm::orthoLH_NO(0.0f, float(width), 0.0f, float(height), -1e5f, 1e5f), false,
                  font_->texture());
    for (Canvas* canvas : overlay_) DrawCanvas(*canvas);
    batch_->Flush();
}

void UiPass::DrawScreenText(const std::string& text, Vector2 topLeft, float pixelSize, int width,
                            int height) {
    if (!font_->loaded() || text.empty()) return;
    batch_->Begin(glm::orthoLH_NO(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f), false,
                  font_->texture());
    float scale = pixelSize / FontAtlas::kBakeSize;
    const auto& metrics = font_->metrics(FontFace::Regular);
    // The views in `lines` point into this string, which has to live until they are drawn.
    const std::u32string all = DecodeUtf8(text);
    auto measure = [&](std::u32string_view line) { return font_->Measure(FontFace::Regular, line); };
    // Lines too wide for the screen break where their parts are parted by two spaces; a part that
    // still does not fit makes the whole text smaller. Nothing is cut off at the right edge.
    const float pad = pixelSize * 0.3f;
    // The left margin is kept on the right as well: 400 wide with x = 10 leaves 380. The minimum
    // of 1 keeps the scale below positive.
    const float room = std::max(float(width) - 2 * topLeft.x, 1.0f);
    std::vector<std::u32string_view> lines;
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        std::u32string_view rest = std::u32string_view(all).substr(start, end - start);
        while (measure(rest) * scale > room) {
            size_t cut = std::u32string_view::npos;
            // Takes the last gap whose left part still fits, or the first gap if none does.
            for (size_t at = rest.find(U"  "); at != std::u32string_view::npos; at = rest.find(U"  ", at + 1))
                if (cut == std::u32string_view::npos || measure(rest.substr(0, at)) * scale <= room)
                    cut = at;
                else
                    break;
            if (cut == std::u32string_view::npos) break;
            lines.push_back(rest.substr(0, cut));
            // All spaces at the break are dropped; if nothing but spaces follows, npos is cut to
            // the size and the empty rest ends the loop.
            rest = rest.substr(std::min(rest.find_first_not_of(U' ', cut), rest.size()));
        }
        lines.push_back(rest);
        start = end + 1;
    }
    float widest = 0;
    for (const auto line : lines) widest = std::max(widest, measure(line));
    if (widest * scale > room) scale = room / widest;

    const float lineHeight = (metrics.ascent - metrics.descent + metrics.lineGap) * scale;
    // A dark band behind the lines keeps them readable over any scene.
    UiBatch::Quad band;
    const Vector2 lo{topLeft.x - pad, topLeft.y - lineHeight * float(lines.size()) - pad};
    const Vector2 hi{std::min(topLeft.x + widest * scale + pad, float(width)), topLeft.y + pad};
    band.corners = {Vector3(lo.x, lo.y, 0), Vector3(lo.x, hi.y, 0), Vector3(hi.x, hi.y, 0),
                    Vector3(hi.x, lo.y, 0)};
    band.color = {0, 0, 0, 0.55f};
    batch_->Add(band);

    Vector2 pen{topLeft.x, topLeft.y - metrics.ascent * scale};
    for (const auto line : lines) {
        AddLine(line, FontFace::Regular, scale, pen, Matrix4(1.0f), {1, 1, 1, 1});
        pen.y -= lineHeight;
    }
    batch_->Flush();
}

void UiPass::DrawCanvas(Canvas& canvas) {
    DrawTree(canvas.gameObject());
}

// An inactive object hides its whole subtree. Its own components come before its children, so
// children are drawn over their parent.
void UiPass::DrawTree(const GameObject& object) {
    if (!object.activeSelf()) return;
    for (const auto& owned : object.Components()) {
        if (!owned->Alive()) continue;
        if (const auto* image = dynamic_cast<const Image*>(owned.get()); image && image->enabled())
            AddImage(*image);
        else if (const auto* text = dynamic_cast<const Text*>(owned.get()); text && text->enabled())
            AddText(*text);
    }
    for (const Transform* child : object.transform().children()) DrawTree(child->gameObject());
}

void UiPass::AddImage(const Image& image) {
    const RectTransform* rt = image.rectTransform();
    if (!rt) return;
    const Color color = image.RenderColor();
    if (color.a <= 0) return;
    const Rect rect = rt->rect();
    if (rect.size.x <= 0 || rect.size.y <= 0) return;
    const Matrix4 model = image.transform().localToWorldMatrix();
    const Vector2 lo = rect.min, hi = rect.max();
    UiBatch::Quad quad;
    quad.corners = {Apply(model, lo), Apply(model, {lo.x, hi.y}), Apply(model, hi),
                    Apply(model, {hi.x, lo.y})};
    quad.half = rect.size * 0.5f;
    quad.local = {-quad.half, Vector2(-quad.half.x, quad.half.y), quad.half,
                  Vector2(quad.half.x, -quad.half.y)};
    // At most half the shorter side: a 100 by 40 rect with radius 30 gets 20. The result is not
    // negative, so even square images get the smoothed edge in the shader.
    quad.radius = std::clamp(image.cornerRadius, 0.0f, std::min(quad.half.x, quad.half.y));
    quad.color = ToVector(color);
    if (!image.sprite.empty()) quad.sprite = sprites_->Get(image.sprite);
    batch_->Add(quad);
}

void UiPass::AddText(const Text& text) {
    const RectTransform* rt = text.rectTransform();
    if (!rt || text.text.empty() || text.fontSize <= 0 || !font_->loaded()) return;
    const Color color = text.RenderColor();
    if (color.a <= 0) return;
    const FontFace face = FontFace::Bold;
    const float scale = float(text.fontSize) / FontAtlas::kBakeSize;
    const auto& metrics = font_->metrics(face);
    const float lineHeight = (metrics.ascent - metrics.descent + metrics.lineGap) * scale;

    const std::u32string all = DecodeUtf8(text.text);
    std::vector<std::u32string_view> lines;
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        lines.push_back(std::u32string_view(all).substr(start, end - start));
        start = end + 1;
    }
    const Rect rect = rt->rect();
    const Vector2 weights = AnchorWeights(text.alignment);
    // The block of lines: its top is placed in the rect as the anchor says.
    const float blockHeight = lineHeight * float(lines.size()) - metrics.lineGap * scale;
    // A weight of 1 puts the top at the rect's upper edge, 0 puts the bottom on its lower edge.
    // With height 100, a block of 40 and weight 0.5, the top is 40 + 60 * 0.5 = 70 above
    // rect.min.y, which leaves 30 clear above and below.
    const float top = rect.min.y + blockHeight + (rect.size.y - blockHeight) * weights.y;
    const Matrix4 model = text.transform().localToWorldMatrix();
    const float outline = std::isfinite(text.outlineWidth) ? std::max(text.outlineWidth, 0.0f) : 0.0f;
    Vector4 outlineColor = ToVector(text.outlineColor);
    outlineColor.a *= color.a;
    // The outline first: the glyphs stamped in its colour at eight points around the pen, then the
    // text itself on top.
    constexpr float kDiagonal = 0.70710678f;
    constexpr Vector2 kAround[] = {{1, 0},  {kDiagonal, kDiagonal},   {0, 1},  {-kDiagonal, kDiagonal},
                                   {-1, 0}, {-kDiagonal, -kDiagonal}, {0, -1}, {kDiagonal, -kDiagonal}};
    const bool outlined = outline > 0 && outlineColor.a > 0;
    // Passes 0 to 7 stamp the outline and pass 8 the text, so no outline covers a neighbouring
    // letter; without an outline it starts at 8.
    for (int pass = outlined ? 0 : 8; pass <= 8; ++pass) {
        const Vector2 shift = pass < 8 ? kAround[pass] * outline : Vector2(0, 0);
        float baseline = top - metrics.ascent * scale;
        for (std::u32string_view line : lines) {
            const float width = font_->Measure(face, line) * scale;
            // Each line is aligned on its own: a 120 wide line centred in 200 starts at 40. A line
            // wider than the rect is not wrapped and sticks out.
            const float left = rect.min.x + (rect.size.x - width) * weights.x;
            AddLine(line, face, scale, Vector2(left, baseline) + shift, model,
                    pass < 8 ? outlineColor : ToVector(color));
            baseline -= lineHeight;
        }
    }
}

void UiPass::AddLine(std::u32string_view line, FontFace face, float scale, Vector2 pen, const Matrix4& model,
                     Vector4 color) {
    for (size_t i = 0; i < line.size(); ++i) {
        const FontAtlas::Glyph& g = font_->Get(face, line[i]);
        // A glyph with an empty box adds no quad but still advances the pen.
        if (g.x1 > g.x0 && g.y1 > g.y0) {
            const float x0 = pen.x + g.x0 * scale, x1 = pen.x + g.x1 * scale;
            // Glyph boxes count y downwards from the baseline while the pen's y goes up, so y is
            // subtracted: g.y0 = -30 lies 30 * scale above the baseline.
            const float yTop = pen.y - g.y0 * scale, yBottom = pen.y - g.y1 * scale;
            UiBatch::Quad quad;
            quad.corners = {Apply(model, {x0, yBottom}), Apply(model, {x0, yTop}), Apply(model, {x1, yTop}),
                            Apply(model, {x1, yBottom})};
            quad.uv = {Vector2(g.u0, g.v1), Vector2(g.u0, g.v0), Vector2(g.u1, g.v0), Vector2(g.u1, g.v1)};
            quad.color = color;
            quad.glyph = true;
            batch_->Add(quad);
        }
        pen.x += g.advance * scale;
        if (i + 1 < line.size()) pen.x += font_->Kerning(face, line[i], line[i + 1]) * scale;
    }
}

}  // namespace engine::gl
