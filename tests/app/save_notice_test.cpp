/*
 * Checks the notice a player sees when saving fails, from the store's failure count to the drawn
 * text. A PreferenceStore counts failed flushes and keeps the last reason; SaveNotice::update
 * compares that count with the one it saw before, restarts its clock on a new failure and shortens
 * the reason to a cause; SaveNoticeView::show then turns the notice's opacity and cause into a
 * panel on its own canvas. The first tests step the clock by hand with no world at all. The later
 * ones use a world fixture and read back draw items and rectangles, ending with the real mission
 * scene at several window sizes.
 */
#include "save_notice.h"

#include <gtest/gtest.h>
#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "game/game_components.h"
#include "platform/core/content.h"
#include "platform/core/screen.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/gui_draw_list.h"
#include "platform/ui/panel.h"
#include "platform/ui/ui_draw.h"
#include "save_notice_view.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace kestrel::app {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs the notice for `seconds` of frames with no new failure.
void age(SaveNotice& n, int failures, float seconds, bool away = false) {
  // `failures` must be the count the notice saw last, or the first step would count as a new
  // failure. The small margin absorbs rounding: sixty additions of 1/60 can land just under 1, and
  // without it one second could run a 61st frame.
  for (float t = 0; t < seconds - 1e-4f; t += kFrame) n.update(failures, "", kFrame, away);
}

// The three calls to age add up to one frame more than kShowSeconds: first to 0.1 s before the
// fade, then to the middle of it, where opacity is about a half, then just past its end. The
// tolerance of 0.05 is there because time moves in whole frames.
TEST(SaveNotice, ShowsForAFewSecondsAfterEachFailedSaveAndFadesAtTheEnd) {
  SaveNotice n;
  n.update(0, "", kFrame, false);
  EXPECT_FALSE(n.visible());
  EXPECT_EQ(n.opacity(), 0);

  n.update(1, "cannot create folder /home/p/.local/share/kestrel: Not a directory", kFrame, false);
  EXPECT_TRUE(n.visible());  // in the very frame the save failed
  EXPECT_EQ(n.opacity(), 1);
  EXPECT_EQ(n.cause(), "Not a directory");

  age(n, 1, SaveNotice::kShowSeconds - SaveNotice::kFadeSeconds - 0.1f);
  EXPECT_TRUE(n.visible());
  EXPECT_EQ(n.opacity(), 1);
  age(n, 1, 0.1f + SaveNotice::kFadeSeconds / 2);
  EXPECT_NEAR(n.opacity(), 0.5f, 0.05f);
  age(n, 1, SaveNotice::kFadeSeconds / 2 + kFrame);
  EXPECT_FALSE(n.visible());
  EXPECT_EQ(n.opacity(), 0);

  // The same count again is no new failure.
  age(n, 1, 1);
  EXPECT_FALSE(n.visible());

  // A later failure shows it again with its own cause, and one during the
  // notice starts its time over.
  n.update(2, "writing prefs.json.tmp: No space left on device", kFrame, false);
  EXPECT_EQ(n.cause(), "No space left on device");
  age(n, 2, 4);
  n.update(3, "writing prefs.json.tmp: Read-only file system", kFrame, false);
  EXPECT_EQ(n.cause(), "Read-only file system");
  // Full opacity here needs kShowSeconds less kFadeSeconds to be at least about four seconds,
  // counted from the third failure.
  age(n, 3, 4);
  EXPECT_TRUE(n.visible());
  EXPECT_EQ(n.opacity(), 1);
}

TEST(SaveNotice, AFailureBeforeTheFirstFrameIsShownToo) {
  // The store counts the repair it writes at load; the notice starts from none seen.
  SaveNotice n;
  n.update(1, "renaming prefs.json.tmp to prefs.json: Permission denied", kFrame, false);
  EXPECT_TRUE(n.visible());
  EXPECT_EQ(n.cause(), "Permission denied");
}

// The failure itself arrives while the window is away. Sixty seconds then use up none of the
// showing time, and the full kShowSeconds still runs once the window is back.
TEST(SaveNotice, TheClockHoldsWhileTheWindowIsAway) {
  // Focus loss saves: the player must still see the notice on coming back.
  SaveNotice n;
  n.update(1, "x: Permission denied", kFrame, true);
  age(n, 1, 60, true);
  EXPECT_TRUE(n.visible());
  EXPECT_EQ(n.opacity(), 1);
  age(n, 1, SaveNotice::kShowSeconds + kFrame);
  EXPECT_FALSE(n.visible());
}

TEST(SaveNotice, AFrameTimeThatIsNotANumberChangesNothing) {
  SaveNotice n;
  n.update(1, "x: y", kFrame, false);
  // Each value would upset a plain running sum in its own way: NaN would stick in it for good, a
  // negative step would prolong the notice and infinity would end it at once.
  for (float dt : {std::numeric_limits<float>::quiet_NaN(), -1.0f, std::numeric_limits<float>::infinity()}) {
    n.update(1, "", dt, false);
    EXPECT_TRUE(n.visible()) << dt;
    EXPECT_EQ(n.opacity(), 1) << dt;
  }
}

TEST(SaveNotice, TheCauseIsOneShortLineInThePlayersWords) {
  struct Case {
    const char* reason;
    const char* cause;
  };
  // The cause is what follows the last ": ", unless nothing follows it, as in "trailing colon: ".
  // Without a separator a leading path shrinks to its file name, while the slash in "Input/output
  // error" stays. An ASCII first letter becomes a capital.
  const Case cases[] = {
      {"cannot create folder /home/p/.local/share/kestrel: Not a directory", "Not a directory"},
      {"writing /data/kestrel/prefs.json.tmp: fsync: Input/output error", "Input/output error"},
      {"/home/p/.local/share/kestrel/prefs.json exists but cannot be read",
       "Prefs.json exists but cannot be read"},
      {"disk full", "Disk full"},
      {"trailing colon: ", "Trailing colon:"},
      {"", ""},
      // Long causes are cut on a character boundary, never inside a UTF-8 sequence.
      {"x: a cause that goes on and on far past what the panel holds",
       "A cause that goes on and on far past..."},
      {"x: \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3"
       "\xa9"
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9..."},
  };
  for (const Case& c : cases) {
    const std::string cause = SaveNotice::shortCause(c.reason);
    EXPECT_EQ(cause, c.cause) << c.reason;
    // The limit counts bytes, dots included. Both cut examples come to 39: 36 bytes of text and
    // three dots. In the second that is eighteen two-byte characters, and one byte more would
    // split the next.
    EXPECT_LE(cause.size(), SaveNotice::kMaxCauseBytes) << c.reason;
  }
}

// What the notice watches: the store's count of failed flushes and the last reason.
TEST(SaveNotice, TheStoreCountsEveryFailedSaveWithItsReason) {
  test::TempDir dir;
  // A regular file sits where the store wants its folder, so no flush can succeed.
  test::writeFile(dir / "data", "a file, not a folder");
  PreferenceStore store(dir / "data");
  EXPECT_EQ(store.failedSaves(), 0);
  store.setInt("levels", 2);
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(store.failedSaves(), 1);
  EXPECT_NE(store.lastSaveError().find((dir / "data").string()), std::string::npos) << store.lastSaveError();
  // Nothing new is set in between: the change is still unsaved, so this flush fails and counts as
  // well.
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(store.failedSaves(), 2);

  SaveNotice n;
  n.update(store.failedSaves(), store.lastSaveError(), kFrame, false);
  EXPECT_TRUE(n.visible());
  EXPECT_FALSE(n.cause().empty());
  // The store's reason keeps the full path for the log reader, as checked above; the shortened
  // cause must not show it.
  EXPECT_EQ(n.cause().find('/'), std::string::npos) << "no paths on screen: " << n.cause();

  PreferenceStore good(dir / "good");
  good.setInt("levels", 2);
  EXPECT_TRUE(good.flush());
  EXPECT_EQ(good.failedSaves(), 0);
  EXPECT_TRUE(good.lastSaveError().empty());
}

// ---- on screen ---------------------------------------------------------------

class SaveNoticeViewTest : public test::WorldTest {
 protected:
  // The screen size is static and outlives a test, so it is set on the way in and put back on the
  // way out; a test that resizes cannot disturb the next.
  SaveNoticeViewTest() { Screen::setSize(1280, 720); }
  ~SaveNoticeViewTest() override { Screen::setSize(1280, 720); }

  // Gives a notice in the first frame after one failed save, at full opacity. Its count is 1, so a
  // test that ages it must pass 1 too.
  static SaveNotice failed(const char* reason) {
    SaveNotice n;
    n.update(1, reason, kFrame, false);
    return n;
  }
  std::vector<UiDrawItem> items() {
    std::vector<UiDrawItem> out;
    collectUiDrawItems(world, out);
    return out;
  }
  // Copies each text out, as the draw items last only for the loop. The order is the drawing
  // order, so later entries lie on top.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const UiDrawItem& item : items())
      if (item.kind == UiDrawItem::Kind::Text) out.emplace_back(item.text);
    return out;
  }
};

TEST_F(SaveNoticeViewTest, HiddenUntilASaveFailsThenDrawnOverTheGamesCanvases) {
  GameObject& game = world.createObject("GameCanvas");
  // The notice has to sort above this canvas; if it did not, "HUD" would not come first in the
  // list below.
  game.addComponent<Canvas>().sortOrder = 100;
  game.addComponent<Text>().text = "HUD";

  SaveNoticeView view(world);
  view.show(SaveNotice());
  EXPECT_EQ(texts(), std::vector<std::string>{"HUD"});

  view.show(failed("x: Permission denied"));
  const std::vector<UiDrawItem> all = items();
  ASSERT_EQ(all.size(), 4u);  // the game's text, then the panel and its two lines on top
  EXPECT_EQ(all[0].text, "HUD");
  EXPECT_EQ(all[1].kind, UiDrawItem::Kind::Quad);
  EXPECT_EQ(all[2].text, SaveNotice::kTitle);
  EXPECT_EQ(all[3].text, "Permission denied");
  EXPECT_GT(all[2].fontSize, all[3].fontSize);  // the cause is the smaller line

  view.show(SaveNotice());
  EXPECT_EQ(texts(), std::vector<std::string>{"HUD"});
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(SaveNoticeViewTest, WithoutACauseTheTitleIsAloneInASmallerPanel) {
  SaveNoticeView view(world);
  view.show(failed("x: Permission denied"));
  // Kept as a number because the next show resizes this same panel.
  const float full = view.panelRect()->screenRect().height;
  view.show(failed(""));
  EXPECT_EQ(texts(), std::vector<std::string>{SaveNotice::kTitle});
  EXPECT_LT(view.panelRect()->screenRect().height, full);
  // The title stays inside the panel.
  const Rect panel = view.panelRect()->screenRect();
  const Rect title = view.title()->gameObject().getComponent<UIRect>()->screenRect();
  EXPECT_GE(title.y, panel.y);
  EXPECT_LE(title.yMax(), panel.yMax());
}

TEST_F(SaveNoticeViewTest, ItFadesWithTheNotice) {
  SaveNoticeView view(world);
  SaveNotice n = failed("x: y");
  view.show(n);
  const Color solid = view.title()->color;
  // Ends halfway through the fade, where opacity is neither 0 nor 1. The colour's own alpha is
  // multiplied by it, not replaced.
  age(n, 1, SaveNotice::kShowSeconds - SaveNotice::kFadeSeconds / 2);
  view.show(n);
  EXPECT_NEAR(view.title()->color.a, solid.a * n.opacity(), 1e-4f);
  EXPECT_LT(view.title()->color.a, solid.a);
  EXPECT_LT(view.cause()->color.a, 1);
}

// Loading a scene must leave the notice's objects alive, since the view goes on using them. The
// second show proves they still work, and Scene1 has no text of its own to mix into the list.
TEST_F(SaveNoticeViewTest, ItStaysAcrossSceneLoads) {
  world.setSceneCount(2);
  world.setSceneBuilder([](World& w, int index) {
    w.createObject("Scene" + std::to_string(index));
    return true;
  });
  SaveNoticeView view(world);
  view.show(failed("x: y"));
  ASSERT_TRUE(world.loadSceneNow(1));
  ASSERT_NE(view.root(), nullptr);
  view.show(failed("x: again"));
  EXPECT_EQ(texts(), (std::vector<std::string>{SaveNotice::kTitle, "Again"}));
}

// The game's font, to measure the notice's lines as they will be drawn.
class FontWidths {
 public:
  // stbtt_fontinfo points into data_ and does not copy it, so the bytes must stay put as long as
  // info_ is used. A missing file leaves data_ empty, and the test for that comes first so stb
  // never reads from nothing; ok() is then false.
  explicit FontWidths(const char* path) {
    std::ifstream in(path, std::ios::binary);
    data_.assign(std::istreambuf_iterator<char>(in), {});
    ok_ =
        !data_.empty() && stbtt_InitFont(&info_, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0));
  }
  bool ok() const { return ok_; }
  // The advance width of an ASCII line at `size` pixels (em size).
  float width(const std::string& text, float size) const {
    // Advances are summed in the font's own units and scaled once at the end, so no rounding
    // builds up per letter. Kerning is not counted.
    int sum = 0;
    for (char c : text) {
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&info_, c, &advance, &bearing);
      sum += advance;
    }
    return static_cast<float>(sum) * stbtt_ScaleForMappingEmToPixels(&info_, size);
  }

 private:
  std::vector<unsigned char> data_;
  stbtt_fontinfo info_{};
  bool ok_ = false;
};

// The notice over the real mission: on screen, between the HUD's top corners
// and above the overlay panels' titles, its lines legible and on one line each.
TEST_F(SaveNoticeViewTest, ItFitsOverTheMissionOnSmallAndLargeScreens) {
  PreferenceStore prefs;
  PreferenceStore::setCurrent(&prefs);
  ComponentRegistry registry;
  // The loader builds scenes from this registry, so the game's component types go in before any
  // scene loads.
  registerGameComponents(registry);
  const std::filesystem::path savedContent = Content::dir();
  Content::setDir(KESTREL_CONTENT_DIR);
  SceneLoader loader(KESTREL_CONTENT_DIR, registry);
  GuiDrawList::of(world);
  ASSERT_TRUE(installSceneFiles(world, loader));
  ASSERT_TRUE(world.loadSceneNow(2));

  SaveNoticeView view(world);
  // Close to the longest cause the notice lets through.
  view.show(failed("x: prefs.json exists but cannot be read, no"));
  // Guards the sample text: if kMaxCauseBytes grows, this stops the test until the text is long
  // enough to fill the line again.
  ASSERT_EQ(view.cause()->text.size(), SaveNotice::kMaxCauseBytes);

  // Items from the play, briefing, pause, fail and complete panels together, since the notice can
  // come up over any of them. Every path must exist in the mission scene.
  const char* const hud[] = {"Canvas/GamePlayPanel/HealthSlider",
                             "Canvas/GamePlayPanel/EngineForceView",
                             "Canvas/GamePlayPanel/6",
                             "Canvas/GamePlayPanel/ChangeControl",
                             "Canvas/GamePlayPanel/7",
                             "Canvas/GamePlayPanel/EnemiesCountingText",
                             "Canvas/BeforeGamePlayPanel/Title",
                             "Canvas/GamePausePanel/Title",
                             "Canvas/GameFailPanel/Title",
                             "Canvas/GameCompletePanel/Title"};
  FontWidths font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  struct Size {
    int width, height;
  };
  for (const Size s :
       {Size{800, 600}, Size{1280, 720}, Size{1920, 1080}, Size{2560, 1080}, Size{1280, 1024}}) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
    Screen::setSize(s.width, s.height);
    const Rect panel = view.panelRect()->screenRect();
    EXPECT_GE(panel.x, 0);
    EXPECT_GE(panel.y, 0);
    EXPECT_LE(panel.xMax(), static_cast<float>(s.width));
    EXPECT_LE(panel.yMax(), static_cast<float>(s.height));
    for (const char* path : hud) {
      GameObject* g = world.findByPath(path);
      ASSERT_NE(g, nullptr) << path;
      const Rect r = g->getComponent<UIRect>()->screenRect();
      // Two rectangles are apart when one ends before the other begins on either axis. Touching
      // counts as apart: an item ending at x = 300 clears a panel starting at 300.
      const bool apart =
          r.xMax() <= panel.x || r.x >= panel.xMax() || r.yMax() <= panel.y || r.y >= panel.yMax();
      EXPECT_TRUE(apart) << path << " at (" << r.x << ", " << r.y << ") " << r.width << " x " << r.height
                         << " under the notice at (" << panel.x << ", " << panel.y << ") " << panel.width
                         << " x " << panel.height;
    }
    // Font sizes are in canvas units, and the scale changes with the window, so it is read again
    // for each size. A 20-unit title at a scale of 0.7 is 14 pixels high, just enough.
    const float scale = view.root()->getComponent<Canvas>()->scaleFactor();
    EXPECT_GE(view.title()->fontSize * scale, 14) << "the title is too small to read";
    EXPECT_GE(view.cause()->fontSize * scale, 11) << "the cause is too small to read";
    if (!font.ok()) continue;
    for (const Text* t : {view.title(), view.cause()}) {
      const Rect r = t->gameObject().getComponent<UIRect>()->screenRect();
      // The text must be narrower than its own rectangle, as a wider line would wrap.
      EXPECT_LT(font.width(t->text, t->fontSize * scale), r.width) << t->text << " wraps";
      EXPECT_GE(r.y, panel.y);
      EXPECT_LE(r.yMax(), panel.yMax());
    }
  }
  if (!font.ok()) std::printf("note: DejaVuSans.ttf not found; the lines' widths were not measured\n");
  // The content folder and the current store are shared by the whole process, and prefs is local
  // to this test, so its pointer must not outlive it.
  Content::setDir(savedContent);
  PreferenceStore::setCurrent(nullptr);
}

}  // namespace
}  // namespace kestrel::app
