#pragma once
// A TrueType or OpenType font rasterised into one 8-bit coverage atlas at a
// few pixel sizes (FreeType, lightly hinted). Text at any size uses the
// nearest baked size, scaled, so the HUD's usual sizes (14 to 40 px) draw at
// or near 1:1 and stay crisp. CPU only: the UI renderer uploads atlas() once
// as a texture.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl/ui_text_layout.h"

namespace kestrel {

struct GlyphQuad {
  float x0, y0, x1, y1;  // screen pixels, y down
  float u0, v0, u1, v1;  // atlas coordinates 0..1
};

class Font : public TextMeasure {
 public:
  // Debian's fonts-dejavu-core.
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr float kBakedSizes[] = {12, 14, 16, 18, 20, 24, 28, 32, 40, 48, 64};

  // The file the setting "ui.font" names (relative to the content folder
  // unless absolute), else kDefaultPath.
  static std::filesystem::path configuredPath();
  // Null with "font <path>: <what is wrong>" for a file that is missing, no
  // regular file, too large, not a font, cut short or damaged; such a file
  // never crashes the loader.
  static std::unique_ptr<Font> load(const std::filesystem::path& path, std::string& error);

  ~Font() override;

  float advance(char32_t c, float size) const override;
  float ascent(float size) const override;
  float lineHeight(float size) const override;
  // The glyph's quad with its pen at (penX, baseline); false for glyphs
  // without ink (spaces). Characters the atlas lacks draw as '?'.
  bool glyphQuad(char32_t c, float size, float penX, float baseline, GlyphQuad& out) const;

  int atlasWidth() const { return atlasWidth_; }
  int atlasHeight() const { return atlasHeight_; }
  const std::vector<std::uint8_t>& atlas() const {
    return atlas_;
  }  // one byte of coverage per pixel, top row first

 private:
  struct Baked;
  Font();
  const Baked& bakedFor(float size) const;

  std::vector<Baked> baked_;
  float ascentPerPixel_ = 0, lineHeightPerPixel_ = 0;  // per pixel of font size
  int atlasWidth_ = 0, atlasHeight_ = 0;
  std::vector<std::uint8_t> atlas_;
};

}  // namespace kestrel
