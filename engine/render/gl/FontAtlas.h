#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/gl/Gl.h"

namespace engine::gl {

enum class FontFace { Regular, Bold };

// DejaVu Sans (regular and bold), found on the system at run time and baked once into one
// single-channel texture with mipmaps, so texts of every size share one atlas and one draw call.
class FontAtlas {
  public:
    // Glyph box in pixels at the bake size, relative to the pen on the baseline (y grows downwards),
    // and its place in the texture.
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
    };
    struct Metrics {
        float ascent = 0;   // above the baseline, pixels at the bake size
        float descent = 0;  // below it (negative)
        float lineGap = 0;
    };

    static constexpr float kBakeSize = 48;

    FontAtlas() = default;
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // False (after one log line) when no DejaVu Sans is installed; texts are then not drawn.
    bool Load();
    bool loaded() const { return texture_ != 0; }
    GLuint texture() const { return texture_; }

    // The glyph of a character; '?' for one the atlas lacks.
    const Glyph& Get(FontFace face, char32_t c) const;
    const Metrics& metrics(FontFace face) const { return faces_[Index(face)].metrics; }
    float Kerning(FontFace face, char32_t left, char32_t right) const;
    // Width of a line at the bake size.
    float Measure(FontFace face, std::u32string_view line) const;

  private:
    struct Face {
        std::vector<unsigned char> file;
        std::vector<unsigned char> info;  // stbtt_fontinfo, kept opaque here
        std::vector<Glyph> glyphs;        // by character, over the baked ranges
        Metrics metrics;
        float scale = 0;
    };
    static int Index(FontFace face) { return face == FontFace::Bold ? 1 : 0; }
    static int Slot(char32_t c);

    std::array<Face, 2> faces_;
    GLuint texture_ = 0;
};

// UTF-8 to code points; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine::gl
