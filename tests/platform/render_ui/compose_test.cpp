/*
 * Checks how UI quads and texts turn into vertices and draw calls, with no GL context: texture ids
 * come from a fake source, and only the lists kept by the batch are inspected. The UiBatch tests
 * add quads directly. The UiComposerTest ones go through a UiComposer, which turns draw items and
 * GUI commands into quads and appends them to a batch. That fixture loads the default font, so
 * glyph positions come from real metrics and are compared with tolerances.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/render/gl/font.h"
#include "platform/render/gl/ui_compose.h"
#include "platform/ui/picture.h"

namespace kestrel::test {
namespace {

// FakeTextures numbers its pictures from 10 up, so neither of these ids can be mistaken for a
// picture's.
constexpr unsigned kWhite = 1, kFontAtlas = 2;

// Hands out a new id per picture name, as the GL cache does with texture names.
struct FakeTextures : UiTextureSource {
  unsigned white() override { return kWhite; }
  // emplace leaves an existing entry alone and returns it, so a name keeps its first id. The size
  // is read before the insertion: the first name gets 10, the second 11.
  unsigned picture(const Picture& p) override { return ids.emplace(p.name, 10 + ids.size()).first->second; }
  std::map<std::string, unsigned> ids;
};

TEST(UiBatch, ConsecutiveQuadsOnOneTextureShareADrawCall) {
  const struct {
    const char* name;
    std::vector<unsigned> textures;
    std::vector<float> alphas;  // per quad
    // Texture, first vertex, vertex count. A quad takes six vertices, so three quads on texture 5
    // make {5, 0, 18}.
    std::vector<UiDrawCall> calls;
  } cases[] = {
      {"nothing", {}, {}, {}},
      {"one texture", {5, 5, 5}, {1, 1, 1}, {{5, 0, 18}}},
      {"order kept, so a return to a texture is a new call",
       {5, 6, 5},
       {1, 1, 1},
       {{5, 0, 6}, {6, 6, 6}, {5, 12, 6}}},
      {"invisible quads neither draw nor split a batch", {5, 6, 5}, {1, 0, 0.5f}, {{5, 0, 12}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiBatch batch;
    for (std::size_t k = 0; k < c.textures.size(); ++k)
      batch.addQuad(c.textures[k], rectCorners({0, 0, 10, 10}), {0, 0}, {1, 1}, Color(1, 1, 1, c.alphas[k]));
    // Fatal on a mismatch, because the loop below indexes both lists with the same k.
    ASSERT_EQ(batch.drawCalls().size(), c.calls.size());
    for (std::size_t k = 0; k < c.calls.size(); ++k) {
      EXPECT_EQ(batch.drawCalls()[k].texture, c.calls[k].texture);
      EXPECT_EQ(batch.drawCalls()[k].firstVertex, c.calls[k].firstVertex);
      EXPECT_EQ(batch.drawCalls()[k].vertexCount, c.calls[k].vertexCount);
    }
    // In these cases the calls follow each other without gaps, so the end of the last one must be
    // the vertex count. This also catches vertices left behind by an invisible quad: the last case
    // must hold 12, not 18.
    const int total = c.calls.empty() ? 0 : c.calls.back().firstVertex + c.calls.back().vertexCount;
    EXPECT_EQ(static_cast<int>(batch.vertices().size()), total);
  }
}

TEST(UiBatch, QuadVerticesArePremultipliedTrianglesOverTheCorners) {
  UiBatch batch;
  // The rect is x, y, width, height, so its corners run from (10, 20) to (40, 60). Premultiplying
  // by alpha 0.5 turns red 1 into 0.5 and green 0.5 into 0.25. All these values are exact in
  // binary floating point, which is why plain equality works below.
  batch.addQuad(1, rectCorners({10, 20, 30, 40}), {0.25f, 0.5f}, {0.75f, 1}, Color(1, 0.5f, 0, 0.5f));
  ASSERT_EQ(batch.vertices().size(), 6u);
  // Two triangles: top-left, top-right, bottom-right, then top-left, bottom-right, bottom-left.
  const float expected[6][4] = {{10, 20, 0.25f, 0.5f}, {40, 20, 0.75f, 0.5f}, {40, 60, 0.75f, 1},
                                {10, 20, 0.25f, 0.5f}, {40, 60, 0.75f, 1},    {10, 60, 0.25f, 1}};
  for (int k = 0; k < 6; ++k) {
    const UiVertex& v = batch.vertices()[static_cast<std::size_t>(k)];
    EXPECT_EQ(v.x, expected[k][0]);
    EXPECT_EQ(v.y, expected[k][1]);
    EXPECT_EQ(v.u, expected[k][2]);
    EXPECT_EQ(v.v, expected[k][3]);
    EXPECT_EQ(v.r, 0.5f);
    EXPECT_EQ(v.g, 0.25f);
    EXPECT_EQ(v.b, 0);
    EXPECT_EQ(v.a, 0.5f);
  }
}

// Loads the default font anew for each test and builds the two kinds of draw item the tests use.
class UiComposerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    font_ = Font::load(Font::kDefaultPath, error);
    ASSERT_TRUE(font_) << error;
  }
  // A null picture stands for a plain quad, which the composer draws with the white texture.
  static UiDrawItem quad(const Picture* picture) {
    UiDrawItem item;
    item.rect = {0, 0, 50, 50};
    item.corners = rectCorners(item.rect);
    item.picture = picture;
    return item;
  }
  static UiDrawItem text(std::string_view s) {
    UiDrawItem item = quad(nullptr);
    item.kind = UiDrawItem::Kind::Text;
    item.rect = {0, 0, 200, 50};
    // quad() computed the corners for its own 50 by 50 rect, so they have to be redone once the
    // rect changes.
    item.corners = rectCorners(item.rect);
    item.text = s;
    item.fontSize = 20;
    return item;
  }
  std::vector<unsigned> callTextures(const UiBatch& batch) {
    std::vector<unsigned> out;
    for (const UiDrawCall& c : batch.drawCalls()) out.push_back(c.texture);
    return out;
  }

  std::unique_ptr<Font> font_;
  FakeTextures textures_;
};

TEST_F(UiComposerTest, GroupsItemsAndGuiCommandsByTextureInDrawOrder) {
  Picture bar, arrow;
  bar.name = "HealthBar";
  arrow.name = "arrowdown";
  // The items point at bar itself while the GUI command shares a copy. Both carry the same name,
  // so FakeTextures gives them one id and their quads can share a draw call.
  auto barShared = std::make_shared<Picture>(bar);
  const std::vector<UiDrawItem> items = {
      quad(nullptr), text("PLAY"), text("QUIT"), quad(nullptr), quad(nullptr), quad(&bar), quad(&bar),
  };
  GuiCommand picture;
  picture.kind = GuiCommand::Kind::Texture;
  picture.rect = {0, 0, 64, 8};
  picture.picture = barShared;
  GuiCommand label;
  label.kind = GuiCommand::Kind::Label;
  label.rect = {0, 0, 100, 20};
  label.text = "Score";
  GuiCommand arrowCommand = picture;
  arrowCommand.picture = std::make_shared<Picture>(arrow);

  UiBatch batch;
  UiComposer composer(textures_, font_.get(), kFontAtlas);
  composer.addItems(items, batch);
  composer.addGui({picture, label, arrowCommand}, batch);
  // The ids exist only once the composer has asked for the pictures, so this lookup has to follow
  // both calls above; at() throws for a picture that was never requested.
  const unsigned barId = textures_.ids.at("HealthBar"), arrowId = textures_.ids.at("arrowdown");
  // In order: the first quad, the glyphs of both texts, two plain quads, three bars, the glyphs of
  // the label, the arrow. White comes up twice because the text lies between its quads.
  EXPECT_EQ(callTextures(batch),
            (std::vector<unsigned>{kWhite, kFontAtlas, kWhite, barId, kFontAtlas, arrowId}));
  EXPECT_EQ(batch.drawCalls()[1].vertexCount, 8 * 6) << "one quad per glyph of PLAY and QUIT";
  EXPECT_EQ(batch.drawCalls()[3].vertexCount, 3 * 6) << "the GUI's bar joins the items' bars";
  EXPECT_EQ(batch.drawCalls()[4].vertexCount, 5 * 6);
}

TEST_F(UiComposerTest, TextFollowsItsRectOnScreen) {
  UiDrawItem plain = text("I");
  plain.alignment = TextAlignment::MiddleCenter;
  // The same rect turned a quarter counter-clockwise about its top-left corner:
  // the layout's x axis runs up the screen, its y axis to the right.
  UiDrawItem turned = plain;
  turned.rotation = 90;
  // Top-left, top-right, bottom-right, bottom-left: the 200 px width now reaches up to y -200 and
  // the 50 px height across to x 50.
  turned.corners = {Vector2{0, 0}, Vector2{0, -200}, Vector2{50, -200}, Vector2{50, 0}};
  UiBatch a, b;
  UiComposer composer(textures_, font_.get(), kFontAtlas);
  composer.addItems({plain}, a);
  composer.addItems({turned}, b);
  ASSERT_EQ(a.vertices().size(), 6u);
  ASSERT_EQ(b.vertices().size(), 6u);
  for (int k = 0; k < 6; ++k) {
    const UiVertex &p = a.vertices()[static_cast<std::size_t>(k)],
                   &t = b.vertices()[static_cast<std::size_t>(k)];
    EXPECT_NEAR(p.x, 100, 5) << "centred in the 200 px wide rect";
    EXPECT_NEAR(p.y, 22, 10);
    // The turn takes a layout point (x, y) to (y, -x), so a vertex at (100, 22) has to reappear at
    // (22, -100).
    EXPECT_NEAR(t.x, p.y, 1e-3);
    EXPECT_NEAR(t.y, -p.x, 1e-3);
    EXPECT_EQ(t.u, p.u);
  }
}

TEST_F(UiComposerTest, WithoutAFontTextsAreSkipped) {
  UiBatch batch;
  UiComposer composer(textures_, nullptr, 0);
  composer.addItems({quad(nullptr), text("PLAY"), quad(nullptr)}, batch);
  // The skipped text must not split the batch either: the quads on both sides of it join into one
  // call of 12 vertices.
  EXPECT_EQ(callTextures(batch), std::vector<unsigned>{kWhite});
  EXPECT_EQ(batch.vertices().size(), 12u);
}

}  // namespace
}  // namespace kestrel::test
