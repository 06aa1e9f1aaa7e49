// The menu's list of recorded replays, in a scene made here over a data
// folder of files written here: the newest first, a damaged one shown as
// such, and a click that asks the front end to play the one clicked.

#include "menu/replay_list.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/prefs/preference_store.h"
#include "platform/runner/replay.h"
#include "platform/runner/replay_request.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

// Builds the text of a one-frame replay stamped with the running version, so it is playable until
// a test alters it.
std::string replayOf(const std::string& date, int level, int heli, const std::string& outcome) {
  Replay r;
  r.version = KESTREL_VERSION;
  r.date = date;
  r.missionLevel = level;
  r.missionHeli = heli;
  r.frames.push_back({0.02f, {}, {}});
  r.outcome = outcome;
  r.summary = "{}";
  return replayText(r);
}

class ReplayListTest : public WorldTest {
 protected:
  ReplayListTest() : store(dir.path()) {
    PreferenceStore::setCurrent(&store);
    Input::reset();
  }
  ~ReplayListTest() override {
    Input::reset();
    PreferenceStore::setCurrent(nullptr);
    // Called for its effect, with the result dropped: a request left by a click must not reach the
    // next test.
    ReplayRequest::take();
  }

  // Write the replay files before calling this, because the step at the end lets the list begin
  // and fill its rows. The row limit is set before that step for the same reason.
  ReplayList& list() {
    GameObject& root = world.createObject("Canvas");
    root.addComponent<Canvas>();
    GameObject& g = world.createObject("Replays", &root.transform());
    g.addComponent<UIRect>().size = {900, 300};
    ReplayList& l = g.addComponent<ReplayList>();
    l.shown = 3;
    step();
    return l;
  }
  // The caption is read from the row's first child. A missing row gives a text that no caption
  // matches, so the comparison fails readably instead of following a null pointer.
  std::string caption(const std::string& row) {
    GameObject* g = world.find(row);
    return g ? g->transform().getChild(0).gameObject().getComponent<Text>()->text : "(no row)";
  }

  // Declared before the store, which is built from its path; members are constructed in this order
  // and destroyed in reverse.
  TempDir dir;
  PreferenceStore store;
};

TEST_F(ReplayListTest, ListsTheNewestFirstWithTheirLevelHelicopterAndOutcome) {
  const std::filesystem::path folder = dir.path() / "replays";
  std::filesystem::create_directories(folder);
  writeFile(folder / "2027-01-01_09-00-00.replay", replayOf("2027-01-01 09:00:00", 1, 0, "GameFail"));
  writeFile(folder / "2027-01-02_10-00-00.replay", replayOf("2027-01-02 10:00:00", 2, 1, "GameComplete"));
  std::string damaged = replayOf("2027-01-03 11:00:00", 3, 0, "quit");
  // Flips the lowest bit of the middle byte, so the length stays right and only the content is
  // wrong.
  damaged[damaged.size() / 2] ^= 1;
  writeFile(folder / "2027-01-03_11-00-00.replay", damaged);
  std::string foreign = replayOf("2027-01-04 12:00:00", 1, 0, "quit");
  // The 8 is the length of "version " with its space, so the name and number are replaced
  // together. This also alters finished text, yet the row must blame the version, not damage.
  foreign.replace(foreign.find("version " KESTREL_VERSION), 8 + std::string(KESTREL_VERSION).size(),
                  "version 0.0.1");
  writeFile(folder / "2027-01-04_12-00-00.replay", foreign);
  writeFile(folder / "notes.txt", "not a replay");

  ReplayList& l = list();
  // Five files give three entries: the text file is not a replay, and the limit of 3 drops the
  // oldest of the four that are.
  ASSERT_EQ(l.entries().size(), 3u);
  EXPECT_EQ(caption("Replay1"), "2027-01-04_12-00-00.replay: from another version of the game");
  EXPECT_EQ(caption("Replay2"), "2027-01-03_11-00-00.replay: damaged");
  // The stored helicopter index counts from 0, so 1 reads as "Helicopter 2", while level 2 is
  // shown as stored. The seconds are left out.
  EXPECT_EQ(caption("Replay3"), "2027-01-02 10:00   Level 2   Helicopter 2   won");
  // Named as the scene names its helicopters, where it does.
  const auto named = ReplayList::newest(folder, 3, {"Gunship", "Scout"});
  ASSERT_EQ(named.size(), 3u);
  // The same index 1 picks the second name given, "Scout".
  EXPECT_EQ(named[2].caption, "2027-01-02 10:00   Level 2   Scout   won");
  EXPECT_EQ(world.find("Replay4"), nullptr) << "the oldest is past the rows shown";
  for (const char* bad : {"Replay1", "Replay2"})
    EXPECT_EQ(findClickableButton(world, bad), nullptr) << bad << " cannot be played";

  ASSERT_NE(findClickableButton(world, "Replay3"), nullptr);
  findClickableButton(world, "Replay3")->click();
  // The path comes from the clicked row, the third, so a mix-up between row order and file order
  // would show here.
  EXPECT_EQ(ReplayRequest::take(), folder / "2027-01-02_10-00-00.replay");
  EXPECT_TRUE(world.quitRequested()) << "the front end plays it in a run of its own";
}

TEST_F(ReplayListTest, WithNoReplaysOnlyTheNoteShows) {
  GameObject& note = world.createObject("NoReplays");
  GameObject& root = world.createObject("Replays");
  root.addComponent<UIRect>();
  // Inactive while it is put together, so the list does not begin before its note is set. The
  // replays folder was never created in this test, so a missing folder has to count as an empty
  // one.
  root.setActive(false);
  ReplayList& l = root.addComponent<ReplayList>();
  l.emptyNote = &note;
  root.setActive(true);
  step();
  EXPECT_TRUE(l.entries().empty());
  EXPECT_TRUE(note.activeSelf());
  EXPECT_EQ(world.find("Replay1"), nullptr);
}

// The main menu's Replays button opens the list in its place; its Back button
// and the back key (after the menu's own, which knows no such screen) close it.
TEST_F(ReplayListTest, OpensInPlaceOfTheMainMenuAndClosesWithBackOrTheBackKey) {
  GameObject& menu = world.createObject("MainMenuPanel");
  GameObject& panel = world.createObject("ReplaysPanel");
  GameObject& g = world.createObject("List", &panel.transform());
  g.addComponent<UIRect>();
  ReplayList& l = g.addComponent<ReplayList>();
  l.panel = &panel;
  l.returnTo = &menu;
  panel.setActive(false);
  step();
  // The second round starts from what the first left behind, so opening the list again after
  // closing it is covered too.
  for (const char* closeBy : {"ReplaysBack", "back key"}) {
    // The list's own object is inactive at this point, as its panel is hidden; the direct call
    // still has to open it.
    l.OnButtonClick("Replays");
    step();
    EXPECT_TRUE(panel.activeSelf()) << closeBy;
    EXPECT_FALSE(menu.activeSelf()) << closeBy;
    Input::beginFrame();
    if (std::string(closeBy) == "back key") {
      // Down and up both arrive before the step, so the list must notice a press that is already
      // released when its frame runs.
      Input::setKey(keycode::kEscape, true);
      Input::setKey(keycode::kEscape, false);
    } else {
      l.OnButtonClick(closeBy);
    }
    step();
    EXPECT_FALSE(panel.activeSelf()) << closeBy;
    EXPECT_TRUE(menu.activeSelf()) << closeBy;
  }
}

}  // namespace
}  // namespace kestrel::test
