#include "platform/render/gl/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/core/content.h"
#include "platform/core/file_read.h"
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

char32_t codepointAt(int index) {
  return static_cast<char32_t>(index < kRangeCounts[0] ? kRangeStarts[0] + index
                                                       : kRangeStarts[1] + index - kRangeCounts[0]);
}

// "U+0041 'A'"; the character itself only where it is plain ASCII.
std::string describe(char32_t c) {
  char text[24];
  if (c > 32 && c < 127)
    std::snprintf(text, sizeof text, "U+%04X '%c'", static_cast<unsigned>(c), static_cast<char>(c));
  else
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// FreeType's own builds leave its error strings out; its header builds the table.
const char* freetypeError(FT_Error error) {
  // clang-format off
#undef FTERRORS_H_
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERRORDEF(e, v, s) case v: return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
  // clang-format on
  return "unknown error";
}

std::string fromFreetype(FT_Error error) { return std::string("(FreeType: ") + freetypeError(error) + ")"; }

std::uint32_t be32(std::string_view d, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 3]));
}

constexpr std::uint32_t tag(const char (&t)[5]) {
  return static_cast<std::uint32_t>(t[0]) << 24 | static_cast<std::uint32_t>(t[1]) << 16 |
         static_cast<std::uint32_t>(t[2]) << 8 | static_cast<std::uint32_t>(t[3]);
}

std::string tagText(std::string_view d, std::size_t at) {
  std::string t = "'";
  for (std::size_t i = at; i < at + 4; ++i) t += (d[i] >= 32 && d[i] < 127) ? d[i] : '?';
  return t + "'";
}

// TrueType and OpenType files (and collections of them) only. FreeType drops
// tables that run past the end of the file without a word, so a truncated
// font would still open with glyphs or metrics missing; the table directory
// is checked against the file's size here so such a file fails instead.
bool checkTableDirectory(std::string_view d, std::string& why) {
  if (d.size() < 4) {
    why = "is not a TrueType or OpenType font (" + std::to_string(d.size()) + " bytes)";
    return false;
  }
  std::size_t dir = 0;
  if (be32(d, 0) == tag("ttcf")) {
    if (d.size() < 16) {
      why = "ends inside the font collection's header";
      return false;
    }
    if (be32(d, 8) == 0) {
      why = "is a font collection without fonts";
      return false;
    }
    dir = be32(d, 12);  // the first font's directory: the one FreeType opens
  }
  if (dir > d.size() || d.size() - dir < 4) {
    why = "ends before its table directory";
    return false;
  }
  const std::uint32_t version = be32(d, dir);
  if (version != 0x00010000 && version != tag("true") && version != tag("OTTO")) {
    why = "is not a TrueType or OpenType font";
    return false;
  }
  if (d.size() - dir < 12) {
    why = "ends before its table directory";
    return false;
  }
  const std::size_t tables = be32(d, dir + 4) >> 16;
  if (tables == 0) {
    why = "has no tables";
    return false;
  }
  if ((d.size() - dir - 12) / 16 < tables) {
    why = "ends inside its table directory (" + std::to_string(tables) + " tables listed, " +
          std::to_string(d.size()) + " bytes)";
    return false;
  }
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t record = dir + 12 + 16 * i;
    const std::uint64_t offset = be32(d, record + 8), length = be32(d, record + 12);
    if (offset + length > d.size()) {
      why = "is cut short: table " + tagText(d, record) + " needs bytes up to " +
            std::to_string(offset + length) + ", the file has " + std::to_string(d.size());
      return false;
    }
  }
  return true;
}

struct Library {
  FT_Library handle = nullptr;
  ~Library() {
    if (handle) FT_Done_FreeType(handle);
  }
};

struct Face {
  FT_Face handle = nullptr;
  ~Face() {
    if (handle) FT_Done_Face(handle);
  }
};

// One glyph at one size, rasterised, before it has a place in the atlas.
struct Rendered {
  int width = 0, height = 0;  // pixels; 0 for glyphs without ink
  int left = 0, top = 0;      // bitmap's top-left from the pen, y up
  float advance = 0;          // pixels, unhinted so spacing scales evenly
  std::vector<std::uint8_t> coverage;
  int atlasX = 0, atlasY = 0;
};

// Hinting snaps only vertical stems and heights (light), which keeps the
// outline's widths so glyph spacing stays even while the text stays sharp.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;

// A damaged outline can claim a box of thousands of pixels; no real glyph of
// these ranges is more than a few em wide or tall.
constexpr float kMaxGlyphEms = 4;

bool render(FT_Face face, char32_t c, int size, Rendered& out, std::string& why) {
  const std::string what = "glyph " + describe(c) + " at " + std::to_string(size) + " px";
  // Characters the font lacks draw as its missing-glyph box (glyph 0).
  const FT_UInt index = FT_Get_Char_Index(face, c);
  if (FT_Error e = FT_Load_Glyph(face, index, kLoadFlags)) {
    why = "has a damaged " + what + " " + fromFreetype(e);
    return false;
  }
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
    why = "has no outline for " + what;
    return false;
  }
  const float limit = kMaxGlyphEms * static_cast<float>(size);
  out.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
  if (!(out.advance >= 0 && out.advance <= limit)) {
    why = "has a damaged " + what + ": advance of " + std::to_string(out.advance) + " px";
    return false;
  }
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  const float boxWidth = static_cast<float>(box.xMax - box.xMin) / 64.0f,
              boxHeight = static_cast<float>(box.yMax - box.yMin) / 64.0f;
  if (boxWidth > limit || boxHeight > limit || std::abs(box.xMin) / 64.0f > limit ||
      std::abs(box.yMin) / 64.0f > limit) {
    why = "has a damaged " + what + ": outline spans " + std::to_string(static_cast<int>(boxWidth)) + " x " +
          std::to_string(static_cast<int>(boxHeight)) + " px";
    return false;
  }
  if (slot->outline.n_points == 0) return true;  // a space
  if (FT_Error e = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) {
    why = "cannot rasterise " + what + " " + fromFreetype(e);
    return false;
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.width == 0 || bitmap.rows == 0) return true;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < static_cast<int>(bitmap.width)) {
    why = "gave an unexpected bitmap for " + what;
    return false;
  }
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, out.width,
                out.coverage.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  return true;
}

// Shelves of glyphs, tallest first, with a pixel of space around each so
// filtering at scaled sizes never reaches a neighbour.
bool pack(const std::vector<Rendered*>& tallestFirst, int width, int height) {
  int x = 1, y = 1, shelf = 0;
  for (Rendered* g : tallestFirst) {
    if (g->width == 0) continue;
    if (x + g->width + 1 > width) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    if (x + g->width + 1 > width || y + g->height + 1 > height) return false;
    g->atlasX = x;
    g->atlasY = y;
    x += g->width + 1;
    shelf = std::max(shelf, g->height);
  }
  return true;
}

}  // namespace

struct Font::Baked {
  struct Glyph {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;              // atlas pixels
    float xoff = 0, yoff = 0, xoff2 = 0, yoff2 = 0;  // quad from the pen, pixels, y down
    float xadvance = 0;
  };
  float size = 0;
  std::vector<Glyph> glyphs = std::vector<Glyph>(kGlyphCount);
};

Font::Font() = default;
Font::~Font() = default;

std::filesystem::path Font::configuredPath() {
  std::filesystem::path p = Settings::get("ui.font", kDefaultPath);
  return p.is_absolute() ? p : Content::dir() / p;
}

std::unique_ptr<Font> Font::load(const std::filesystem::path& path, std::string& error) {
  const std::string name = "font " + path.string() + ": ";
  std::string data, why;
  if (readRegularFile(path, kMaxContentFileBytes, data, why) != FileReadResult::Ok) {
    error = name + why;
    return nullptr;
  }
  if (data.empty()) {
    error = name + "is empty";
    return nullptr;
  }
  if (!checkTableDirectory(data, why)) {
    error = name + why;
    return nullptr;
  }

  Library library;
  if (FT_Error e = FT_Init_FreeType(&library.handle)) {
    error = name + "cannot be read: FreeType did not start " + fromFreetype(e);
    return nullptr;
  }
  Face face;  // reads `data` in place: declared after it, so freed before it
  if (FT_Error e = FT_New_Memory_Face(library.handle, reinterpret_cast<const FT_Byte*>(data.data()),
                                      static_cast<FT_Long>(data.size()), 0, &face.handle)) {
    error = name + "is not a usable font " + fromFreetype(e);
    return nullptr;
  }
  FT_Face f = face.handle;
  if (!FT_IS_SCALABLE(f) || f->units_per_EM == 0) {
    error = name + "has no outlines to scale";
    return nullptr;
  }
  if (FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0) {
    error = name + "has no Unicode character map";
    return nullptr;
  }
  bool anyAscii = false;
  for (char32_t c = 33; c < 127 && !anyAscii; ++c) anyAscii = FT_Get_Char_Index(f, c) != 0;
  if (!anyAscii) {
    error = name + "has no glyphs for printable ASCII";
    return nullptr;
  }

  std::unique_ptr<Font> font(new Font());
  // Sizes are em sizes (as font sizes are everywhere), not ascent-to-descent heights.
  const float em = f->units_per_EM;
  font->ascentPerPixel_ = static_cast<float>(f->ascender) / em;
  font->lineHeightPerPixel_ = static_cast<float>(f->height) / em;
  if (!(font->ascentPerPixel_ > 0 && font->ascentPerPixel_ <= kMaxGlyphEms &&
        font->lineHeightPerPixel_ >= font->ascentPerPixel_ &&
        font->lineHeightPerPixel_ <= 2 * kMaxGlyphEms)) {
    error = name + "has damaged line metrics (ascender " + std::to_string(f->ascender) + ", line height " +
            std::to_string(f->height) + ", " + std::to_string(f->units_per_EM) + " units per em)";
    return nullptr;
  }

  std::vector<std::vector<Rendered>> rendered;
  bool anyInk = false, anyAdvance = false;
  for (float size : kBakedSizes) {
    const int pixels = static_cast<int>(size);
    if (FT_Error e = FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixels))) {
      error = name + "cannot be scaled to " + std::to_string(pixels) + " px " + fromFreetype(e);
      return nullptr;
    }
    std::vector<Rendered>& glyphs = rendered.emplace_back(kGlyphCount);
    for (int k = 0; k < kGlyphCount; ++k) {
      if (!render(f, codepointAt(k), pixels, glyphs[static_cast<std::size_t>(k)], why)) {
        error = name + why;
        return nullptr;
      }
      anyInk = anyInk || glyphs[static_cast<std::size_t>(k)].width > 0;
      anyAdvance = anyAdvance || glyphs[static_cast<std::size_t>(k)].advance > 0;
    }
  }
  if (!anyInk) {
    error = name + "has no glyph with any ink";
    return nullptr;
  }
  // Without widths every line would pile up on its first letter.
  if (!anyAdvance) {
    error = name + "has no advance widths (every glyph is 0 px wide)";
    return nullptr;
  }

  std::vector<Rendered*> order;
  for (auto& glyphs : rendered)
    for (Rendered& g : glyphs) order.push_back(&g);
  std::stable_sort(order.begin(), order.end(),
                   [](const Rendered* a, const Rendered* b) { return a->height > b->height; });
  // Grow the atlas until every size fits.
  int w = 1024, h = 1024;
  while (!pack(order, w, h)) {
    if (w == 4096 && h == 4096) {
      error = name + "has glyphs that do not fit in a 4096 x 4096 atlas";
      return nullptr;
    }
    (w == h ? w : h) *= 2;
  }
  font->atlasWidth_ = w;
  font->atlasHeight_ = h;
  font->atlas_.assign(static_cast<std::size_t>(w) * h, 0);
  for (std::size_t s = 0; s < rendered.size(); ++s) {
    Baked& b = font->baked_.emplace_back();
    b.size = kBakedSizes[s];
    for (std::size_t k = 0; k < rendered[s].size(); ++k) {
      const Rendered& r = rendered[s][k];
      Baked::Glyph& g = b.glyphs[k];
      g.xadvance = r.advance;
      if (r.width == 0) continue;
      g = {r.atlasX,
           r.atlasY,
           r.atlasX + r.width,
           r.atlasY + r.height,
           static_cast<float>(r.left),
           static_cast<float>(-r.top),
           static_cast<float>(r.left + r.width),
           static_cast<float>(r.height - r.top),
           r.advance};
      for (int y = 0; y < r.height; ++y)
        std::copy_n(r.coverage.begin() + static_cast<std::ptrdiff_t>(y) * r.width, r.width,
                    font->atlas_.begin() + static_cast<std::ptrdiff_t>(r.atlasY + y) * w + r.atlasX);
    }
  }
  return font;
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
  const Baked::Glyph& g = b.glyphs[static_cast<std::size_t>(k)];
  if (g.x1 <= g.x0 || g.y1 <= g.y0) return false;
  const float scale = size / b.size;
  if (scale == 1) {
    // At the baked size, whole pixels keep the glyphs sharp.
    penX = std::round(penX);
    baseline = std::round(baseline);
  }
  const float iw = 1.0f / static_cast<float>(atlasWidth_), ih = 1.0f / static_cast<float>(atlasHeight_);
  out = {penX + g.xoff * scale,         baseline + g.yoff * scale,     penX + g.xoff2 * scale,
         baseline + g.yoff2 * scale,    static_cast<float>(g.x0) * iw, static_cast<float>(g.y0) * ih,
         static_cast<float>(g.x1) * iw, static_cast<float>(g.y1) * ih};
  return true;
}

}  // namespace kestrel
