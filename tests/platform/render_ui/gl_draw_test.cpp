// Draws a small canvas through the real UiRenderer into an offscreen GL
// framebuffer and reads the pixels back. Skipped when no GL context can be
// made (no Mesa, no EGL).

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/screen.h"
#include "platform/render/gl/ui_renderer.h"
#include "platform/services/settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/panel.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "support/gl_context.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

// The framebuffer, Screen and the reference resolution of each canvas share this size, so (160,
// 90) is the centre in all of them.
constexpr int kWidth = 320, kHeight = 180;

// Channels from 0 to 255, held as int so that near() can subtract them without wrapping round.
struct Rgba {
  int r, g, b, a;
};

// One hidden window and context for the whole program: closing the last GL
// window unloads the driver, and the leak checker then reports the driver's
// own caches as leaks.
const GlContext& context() { return offscreenGlContext(kWidth, kHeight); }

// Gives each test a framebuffer of its own, so nothing is drawn to the window. A test calls init
// on the renderer, builds its objects in the world, calls step() and drawFrame(), and then checks
// single pixels with at().
class GlDrawTest : public WorldTest {
 protected:
  void SetUp() override {
    // A skip here leaves out the test body, but TearDown still runs, which is why that checks the
    // window again before calling GL.
    if (!context().window) GTEST_SKIP() << context().why;
    SDL_GL_MakeCurrent(context().window, context().gl);
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    // The framebuffer stays bound for the whole test; the clear, the drawing and glReadPixels in
    // drawFrame all rely on that.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    Screen::setSize(kWidth, kHeight);
  }
  void TearDown() override {
    renderer_.reset();  // its GL objects go while the context is current
    if (context().window) {
      glDeleteFramebuffers(1, &fbo_);
      glDeleteRenderbuffers(1, &colour_);
    }
    // The screen size is global and would otherwise stay at 320 by 180 for the tests that follow.
    Screen::setSize(1280, 720);
  }

  // The position counts from the centre of the parent, with y pointing up. A text at {0, 30} in a
  // panel centred on screen row 90 is centred on row 60, so with a height of 40 it covers rows 40
  // to 80.
  GameObject& rect(const char* name, GameObject& parent, Vector2 size, Vector2 position) {
    GameObject& g = world.createObject(name, &parent.transform());
    UIRect& r = g.addComponent<UIRect>();
    r.size = size;
    r.localPosition = position;
    return g;
  }
  // Clears to black, draws the UI, reads the frame back (top row first).
  int drawFrame() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    int calls = 0;
    renderer_->draw(world, kWidth, kHeight, calls);
    std::vector<std::uint8_t> raw(kWidth * kHeight * 4);
    // A row is 320 * 4 = 1280 bytes, a multiple of GL's default row alignment of 4, so the rows
    // arrive without padding.
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    pixels_.resize(raw.size());
    // GL returns the bottom row first. Row y is copied from row 179 - y, so that at() counts
    // downwards from the top.
    for (int y = 0; y < kHeight; ++y)
      std::copy_n(&raw[static_cast<std::size_t>(kHeight - 1 - y) * kWidth * 4], kWidth * 4,
                  &pixels_[static_cast<std::size_t>(y) * kWidth * 4]);
    return calls;
  }
  // Reads the last frame fetched by drawFrame, so one has to be drawn first. x runs from 0 to 319
  // and y from 0 to 179.
  Rgba at(int x, int y) const {
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // Alpha is not compared. The tolerance covers rounding to 8 bits and, when set higher, the
  // blended edges of glyphs.
  static bool near(Rgba c, Rgba want, int tolerance = 3) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
  }

  // Only constructed here. Tests call init themselves, when the context is current and any setting
  // it should pick up has been made.
  std::unique_ptr<UiRenderer> renderer_ = std::make_unique<UiRenderer>();
  GLuint fbo_ = 0, colour_ = 0;
  std::vector<std::uint8_t> pixels_;
};

TEST_F(GlDrawTest, PanelTextAndHalfSliderLandWhereLaidOut) {
  std::string error;
  ASSERT_TRUE(renderer_->init(error)) << error;

  GameObject& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>().referenceResolution = {kWidth, kHeight};  // one screen pixel per layout pixel
  // Panel: screen x 60..260, y 30..150.
  GameObject& panel = rect("Panel", canvas, {200, 120}, {0, 0});
  panel.addComponent<Panel>().color = Color(0.2f, 0.4f, 0.8f);
  // Text: x 100..220, y 40..80.
  Text& text = rect("Play", panel, {120, 40}, {0, 30}).addComponent<Text>();
  text.text = "PLAY";
  text.fontSize = 28;
  text.color = Color::white();
  text.alignment = TextAlignment::MiddleCenter;
  // Slider: x 80..240, y 120..140, filled from the left up to x 160.
  Slider& slider = rect("Volume", panel, {160, 20}, {0, -40}).addComponent<Slider>();
  slider.backgroundColor = Color(0.1f, 0.1f, 0.1f);
  slider.fillColor = Color::red();
  slider.setValue(0.5f);
  step();

  // The panel and the slider are both plain quads, but the text drawn between them keeps them in
  // separate calls.
  EXPECT_EQ(drawFrame(), 3) << "panel; the text's glyphs; both slider quads";
  // The colours times 255: 0.2 gives 51, 0.4 gives 102, 0.8 gives 204, and 0.1 gives 25.5, rounded
  // up to 26.
  const Rgba panelColour{51, 102, 204, 255}, sliderBack{26, 26, 26, 255}, red{255, 0, 0, 255},
      black{0, 0, 0, 255};
  // Two points just inside opposite corners and two clear of the text and slider; the next loop
  // probes just beyond each of the four edges. Together they pin the panel's place to a few
  // pixels.
  for (auto [x, y] : {std::pair{62, 32}, {258, 148}, {70, 100}, {250, 60}})
    EXPECT_TRUE(near(at(x, y), panelColour)) << x << "," << y;
  for (auto [x, y] : {std::pair{58, 100}, {262, 100}, {160, 28}, {160, 152}})
    EXPECT_TRUE(near(at(x, y), black)) << x << "," << y;

  int ink = 0, inkOutside = 0;
  // Stops at row 118, short of the slider at 120, whose pixels would count as ink outside the
  // text.
  for (int y = 30; y < 118; ++y)
    for (int x = 60; x < 260; ++x) {
      const bool inText = x >= 100 && x < 220 && y >= 40 && y < 80;
      if (!near(at(x, y), panelColour, 40)) (inText ? ink : inkOutside) += 1;
    }
  EXPECT_GT(ink, 150) << "the glyphs of PLAY";
  EXPECT_LT(ink, 120 * 40 / 2) << "letters, not a filled box";
  EXPECT_EQ(inkOutside, 0);

  int filled = 0;
  // Row 130 is the middle of the slider. A pixel that is neither fill nor background fails, so a
  // gap or a blend between the two quads would show.
  for (int x = 80; x < 240; ++x) {
    const Rgba c = at(x, 130);
    if (near(c, red))
      ++filled;
    else
      EXPECT_TRUE(near(c, sliderBack)) << x;
  }
  EXPECT_NEAR(filled, 80, 1) << "half of the 160 px slider";
  EXPECT_TRUE(near(at(81, 130), red));
  EXPECT_TRUE(near(at(238, 130), sliderBack));
}

TEST_F(GlDrawTest, MissingPictureDrawsMagentaAndIsLoggedOnce) {
  std::string error;
  ASSERT_TRUE(renderer_->init(error)) << error;
  auto ghost = std::make_shared<Picture>();
  ghost->name = "ghost";
  ghost->file = "ghost.png";
  ghost->path = "no/such/folder/ghost.png";
  ghost->width = ghost->height = 16;
  GameObject& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>().referenceResolution = {kWidth, kHeight};
  Panel& panel = rect("Marker", canvas, {40, 40}, {0, 0}).addComponent<Panel>();
  panel.picture = Asset<Picture>(ghost);
  step();
  // Two frames, because the failed load has to be remembered: a renderer that tried again on each
  // frame would log the error twice.
  for (int frame = 0; frame < 2; ++frame) {
    drawFrame();
    // The 40 px panel covers x 140 to 180, so the first point lies in it and the second, at x 100,
    // on the cleared background.
    EXPECT_TRUE(near(at(160, 90), {255, 0, 255, 255}));
    EXPECT_TRUE(near(at(100, 90), {0, 0, 0, 255}));
  }
  EXPECT_EQ(log.count("picture ghost: no/such/folder/ghost.png does not exist (drawn magenta)"), 1);
  EXPECT_EQ(log.errors(), 1);
}

TEST_F(GlDrawTest, WithoutTheFontFileTextsAreSkippedAfterOneErrorLine) {
  // Has to be set before init, which looks up the font. The setting is no longer needed after
  // that, so the reload can follow at once.
  Settings::set("ui.font", "no/such/font.ttf");
  std::string error;
  // A missing font does not make init fail; only the texts drop out.
  ASSERT_TRUE(renderer_->init(error)) << error;
  Settings::reload();
  const std::string path = (Content::dir() / "no/such/font.ttf").string();
  EXPECT_EQ(log.count("font " + path + ": does not exist; texts are not drawn"), 1);
  EXPECT_EQ(log.errors(), 1);

  GameObject& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>().referenceResolution = {kWidth, kHeight};
  Text& text = rect("Title", canvas, {200, 60}, {0, 0}).addComponent<Text>();
  text.text = "PLAY";
  text.fontSize = 40;
  text.color = Color::white();
  step();
  EXPECT_EQ(drawFrame(), 0);
  int lit = 0;
  // Steps through the red channel alone, which is enough as any white glyph would raise it.
  for (std::size_t k = 0; k < pixels_.size(); k += 4) lit += pixels_[k] != 0;
  EXPECT_EQ(lit, 0);
}

}  // namespace
}  // namespace kestrel::test
