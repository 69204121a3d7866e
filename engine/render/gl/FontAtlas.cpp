/*
 * Bakes a regular and a bold face into one single-channel texture, and answers glyph, kerning and
 * width queries from the data kept beside it. Load finds the font files, packs both faces through
 * one packing context and uploads the pixels; the queries need it to have succeeded first. Slot
 * ties the two sides together, mapping a character to the index at which Load stored its glyph.
 * DecodeUtf8 turns text into the code points these queries take.
 */
#include "engine/render/gl/FontAtlas.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Assets.h"

// The one place the font rasteriser's code is compiled; its own warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine::gl {

namespace {

constexpr int kAtlasWidth = 2048;
constexpr int kAtlasHeight = 1024;
// Printable ASCII, then Latin-1 (accented letters, the pound and yen signs).
constexpr char32_t kFirstAscii = 32, kLastAscii = 126, kFirstLatin = 160, kLastLatin = 255;
// 95 ASCII characters, followed by 96 Latin-1 ones, make 191 slots per face.
constexpr int kAsciiCount = int(kLastAscii - kFirstAscii + 1);
constexpr int kLatinCount = int(kLastLatin - kFirstLatin + 1);

const char* const kFolders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                                "/usr/share/fonts/dejavu", "/usr/local/share/fonts",
                                "/usr/share/fonts/truetype"};

// A font packed with the assets comes first (a phone has no DejaVu of its own), then the system's.
std::filesystem::path FindFont(const char* file) {
    if (std::filesystem::path packed = AssetRoot() / "fonts" / file; AssetExists(packed)) return packed;
    for (const char* folder : kFolders) {
        std::filesystem::path path = std::filesystem::path(folder) / file;
        if (AssetExists(path)) return path;
    }
    return {};
}

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
    try {
        const std::string bytes = ReadAsset(path);
        return {bytes.begin(), bytes.end()};
    } catch (const AssetError&) {
        // A failed read becomes an empty buffer, which Load reports as an unreadable font.
        return {};
    }
}

}  // namespace

// The order must match the pack ranges in Load: 'A' (65) is slot 33, and 'é' (233) is 95 + 73 =
// 168. Characters outside both ranges give -1.
int FontAtlas::Slot(char32_t c) {
    if (c >= kFirstAscii && c <= kLastAscii) return int(c - kFirstAscii);
    if (c >= kFirstLatin && c <= kLastLatin) return kAsciiCount + int(c - kFirstLatin);
    return -1;
}

FontAtlas::~FontAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

bool FontAtlas::Load() {
    if (loaded()) return true;
    const std::filesystem::path regular = FindFont("DejaVuSans.ttf");
    if (regular.empty()) {
        Log::Warning("renderer: DejaVuSans.ttf not found (install fonts-dejavu-core); texts are not drawn");
        return false;
    }
    std::filesystem::path bold = FindFont("DejaVuSans-Bold.ttf");
    // Without a bold file, bold text uses the regular face instead of failing the load.
    if (bold.empty()) bold = regular;

    std::vector<unsigned char> pixels(size_t(kAtlasWidth) * kAtlasHeight, 0);
    stbtt_pack_context pack;
    // The 4 pixels of padding keep neighbouring glyphs from bleeding into each other when the
    // texture is filtered or shrunk.
    if (!stbtt_PackBegin(&pack, pixels.data(), kAtlasWidth, kAtlasHeight, 0, 4, nullptr)) return false;
    for (int f = 0; f < 2; ++f) {
        Face& face = faces_[f];
        // The bytes have to outlive Load: stbtt_fontinfo points into them, and Kerning reads
        // through it later.
        face.file = ReadFile(f == 0 ? regular : bold);
        face.info.resize(sizeof(stbtt_fontinfo));
        auto* info = reinterpret_cast<stbtt_fontinfo*>(face.info.data());
        if (face.file.empty() ||
            !stbtt_InitFont(info, face.file.data(), stbtt_GetFontOffsetForIndex(face.file.data(), 0))) {
            stbtt_PackEnd(&pack);
            Log::Warning("renderer: cannot read the font " + (f == 0 ? regular : bold).string() +
                         "; texts are not drawn");
            return false;
        }
        // Converts font units to pixels at the bake size; Kerning reuses it.
        face.scale = stbtt_ScaleForPixelHeight(info, kBakeSize);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
        face.metrics = {float(ascent) * face.scale, float(descent) * face.scale, float(gap) * face.scale};

        std::vector<stbtt_packedchar> chars(kAsciiCount + kLatinCount);
        stbtt_pack_range ranges[2] = {};
        ranges[0].font_size = kBakeSize;
        ranges[0].first_unicode_codepoint_in_range = int(kFirstAscii);
        ranges[0].num_chars = kAsciiCount;
        ranges[0].chardata_for_range = chars.data();
        ranges[1].font_size = kBakeSize;
        ranges[1].first_unicode_codepoint_in_range = int(kFirstLatin);
        ranges[1].num_chars = kLatinCount;
        ranges[1].chardata_for_range = chars.data() + kAsciiCount;
        // Not fatal: loading goes on with the characters that did fit.
        if (!stbtt_PackFontRanges(&pack, face.file.data(), 0, ranges, 2))
            Log::Warning("renderer: the font atlas is full; some characters are missing");
        face.glyphs.resize(chars.size());
        for (size_t i = 0; i < chars.size(); ++i) {
            const stbtt_packedchar& c = chars[i];
            // The corners stay in pixels relative to the pen, while texture coordinates become
            // fractions of the atlas: x0 = 512 gives 0.25.
            face.glyphs[i] = {c.xoff,
                              c.yoff,
                              c.xoff2,
                              c.yoff2,
                              float(c.x0) / kAtlasWidth,
                              float(c.y0) / kAtlasHeight,
                              float(c.x1) / kAtlasWidth,
                              float(c.y1) / kAtlasHeight,
                              c.xadvance};
        }
    }
    stbtt_PackEnd(&pack);

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows hold one byte per pixel, so they are read without padding; the GL default of 4 is put
    // back afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasWidth, kAtlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The mipmapped minifying filter below needs these levels; without them the texture would be
    // incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

const FontAtlas::Glyph& FontAtlas::Get(FontFace face, char32_t c) const {
    const Face& f = faces_[Index(face)];
    int slot = Slot(c);
    // '?' lies in the ASCII range, so the second lookup cannot give -1.
    if (slot < 0) slot = Slot(U'?');
    return f.glyphs[size_t(slot)];
}

float FontAtlas::Kerning(FontFace face, char32_t left, char32_t right) const {
    const Face& f = faces_[Index(face)];
    if (f.info.empty()) return 0;
    const auto* info = reinterpret_cast<const stbtt_fontinfo*>(f.info.data());
    return float(stbtt_GetCodepointKernAdvance(info, int(left), int(right))) * f.scale;
}

float FontAtlas::Measure(FontFace face, std::u32string_view line) const {
    float width = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        width += Get(face, line[i]).advance;
        // Kerning applies between pairs only, so nothing is added after the last character. The
        // width is in pixels at the bake size.
        if (i + 1 < line.size()) width += Kerning(face, line[i], line[i + 1]);
    }
    return width;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Each code point takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot start
        // a character.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // Also catches a sequence cut off by the end of the text, before any byte past it is read.
        if (extra < 0 || i + size_t(extra) >= text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes.
        // For C3 A9, 0xC3 leaves 3, and (3 << 6) | 0x29 is 0xE9, 'é'.
        char32_t c = extra == 0 ? b : char32_t(b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only the lead byte is skipped, so the byte that broke the sequence can still start a
            // character of its own.
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

}  // namespace engine::gl
