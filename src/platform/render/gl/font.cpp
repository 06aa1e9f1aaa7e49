#include "platform/render/gl/font.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/content.h"
#include "platform/services/settings.h"

namespace kestrel {
namespace {

// Printable ASCII and Latin-1: what the game's texts use.
constexpr int kRangeStarts[] = {32, 160};
constexpr int kRangeCounts[] = {95, 96};
constexpr int kGlyphCount = 95 + 96;

// Index of `c` in a baked size's glyphs, -1 if it was not baked.
int glyphIndex(char32_t c) {
  int base = 0;
  for (int r = 0; r < 2; ++r) {
    const auto first = static_cast<char32_t>(kRangeStarts[r]);
    if (c >= first && c < first + static_cast<char32_t>(kRangeCounts[r]))
      return base + static_cast<int>(c - first);
    base += kRangeCounts[r];
  }
  return -1;
}

}  // namespace

struct Font::Baked {
  float size = 0;
  std::vector<stbtt_packedchar> glyphs = std::vector<stbtt_packedchar>(kGlyphCount);
};

Font::Font() = default;
Font::~Font() = default;

std::filesystem::path Font::configuredPath() {
  std::filesystem::path p = Settings::get("ui.font", kDefaultPath);
  return p.is_absolute() ? p : Content::dir() / p;
}

std::unique_ptr<Font> Font::load(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "font " + path.string() + ": cannot open the file";
    return nullptr;
  }
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
    error = "font " + path.string() + ": not a TrueType font";
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  // Sizes are em sizes (as font sizes are everywhere), not ascent-to-descent heights.
  const float unit = stbtt_ScaleForMappingEmToPixels(&info, 1);
  font->ascentPerPixel_ = static_cast<float>(ascent) * unit;
  font->lineHeightPerPixel_ = static_cast<float>(ascent - descent + lineGap) * unit;

  // Grow the atlas until every size fits.
  for (int w = 1024, h = 1024; w <= 4096; (w == h ? w : h) *= 2) {
    font->atlas_.assign(static_cast<std::size_t>(w) * h, 0);
    font->baked_.clear();
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, font->atlas_.data(), w, h, 0, 1, nullptr)) break;
    bool ok = true;
    for (float size : kBakedSizes) {
      Baked& b = font->baked_.emplace_back();
      b.size = size;
      stbtt_pack_range ranges[2];
      for (int r = 0; r < 2; ++r) {
        ranges[r] = {};
        ranges[r].font_size = STBTT_POINT_SIZE(size);
        ranges[r].first_unicode_codepoint_in_range = kRangeStarts[r];
        ranges[r].num_chars = kRangeCounts[r];
        ranges[r].chardata_for_range = b.glyphs.data() + (r == 0 ? 0 : kRangeCounts[0]);
      }
      if (!stbtt_PackFontRanges(&pack, data.data(), 0, ranges, 2)) {
        ok = false;
        break;
      }
    }
    stbtt_PackEnd(&pack);
    if (ok) {
      font->atlasWidth_ = w;
      font->atlasHeight_ = h;
      return font;
    }
  }
  error = "font " + path.string() + ": the glyphs do not fit in a 4096 x 4096 atlas";
  return nullptr;
}

const Font::Baked& Font::bakedFor(float size) const {
  const Baked* best = &baked_.front();
  for (const Baked& b : baked_)
    if (std::fabs(b.size - size) < std::fabs(best->size - size)) best = &b;
  return *best;
}

float Font::advance(char32_t c, float size) const {
  const Baked& b = bakedFor(size);
  int k = glyphIndex(c);
  if (k < 0) k = glyphIndex(U'?');
  return b.glyphs[static_cast<std::size_t>(k)].xadvance * (size / b.size);
}

float Font::ascent(float size) const { return ascentPerPixel_ * size; }
float Font::lineHeight(float size) const { return lineHeightPerPixel_ * size; }

bool Font::glyphQuad(char32_t c, float size, float penX, float baseline, GlyphQuad& out) const {
  const Baked& b = bakedFor(size);
  int k = glyphIndex(c);
  if (k < 0) k = glyphIndex(U'?');
  const stbtt_packedchar& g = b.glyphs[static_cast<std::size_t>(k)];
  if (g.x1 <= g.x0 || g.y1 <= g.y0) return false;
  const float scale = size / b.size;
  if (scale == 1) {
    // At the baked size, whole pixels keep the glyphs sharp.
    penX = std::round(penX);
    baseline = std::round(baseline);
  }
  const float iw = 1.0f / static_cast<float>(atlasWidth_), ih = 1.0f / static_cast<float>(atlasHeight_);
  out = {penX + g.xoff * scale,
         baseline + g.yoff * scale,
         penX + g.xoff2 * scale,
         baseline + g.yoff2 * scale,
         g.x0 * iw,
         g.y0 * ih,
         g.x1 * iw,
         g.y1 * ih};
  return true;
}

}  // namespace kestrel
