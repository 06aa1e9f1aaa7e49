/*
 * Lists the newest recorded replays as rows of buttons and starts the one clicked. build() clears
 * the old rows, has newest() read the folder and the replay headers, and makes one row per entry,
 * so rows_ and entries_ share their order. A row's name carries its number from 1, which
 * OnButtonClick() turns back into an index into entries_. A playable choice is handed to
 * ReplayRequest before the world is told to quit. open() swaps this page with the one it came
 * from.
 */
#include "menu/replay_list.h"

#include <algorithm>
#include <system_error>

#include "menu/menu_widgets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/preference_store.h"
#include "platform/runner/replay.h"
#include "platform/runner/replay_request.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {
namespace {

constexpr const char* kRowPrefix = "Replay";

// An outcome not listed here is shown as it was recorded.
std::string outcomeWords(const std::string& outcome) {
  if (outcome == "GameComplete") return "won";
  if (outcome == "GameFail") return "lost";
  if (outcome == "left") return "left early";
  if (outcome == "quit") return "game closed";
  if (outcome == "stopped") return "game stopped";
  return outcome;
}

// What a row has room to say about a replay it cannot play (the log has the whole message).
std::string shortReason(const std::string& error) {
  // The pairs are tried in order and the first phrase found in the message wins. They must match
  // the wording of the loader's errors, or the row falls back to "unreadable".
  for (const auto& [found, said] : {std::pair{"recorded by Kestrel", "from another version of the game"},
                                    std::pair{"other game content", "made with other game content"},
                                    std::pair{"cut short", "cut short"}, std::pair{"damaged", "damaged"}})
    if (error.find(found) != std::string::npos) return said;
  return "unreadable";
}

}  // namespace

void ReplayList::describe(TypeBuilder<ReplayList>& b) {
  KESTREL_FIELD(b, shown).atLeast(0);
  KESTREL_FIELD(b, rowHeight).above(0);
  KESTREL_FIELD(b, rowGap).atLeast(0);
  KESTREL_FIELD(b, fontSize).above(0);
  KESTREL_FIELD(b, rowColor);
  KESTREL_FIELD(b, badRowColor);
  KESTREL_FIELD(b, emptyNote);
  KESTREL_FIELD(b, panel);
  KESTREL_FIELD(b, returnTo);
  KESTREL_FIELD(b, heliNames);
  KESTREL_METHOD(b, OnButtonClick);
}

std::vector<ReplayList::Entry> ReplayList::newest(const std::filesystem::path& folder, int count,
                                                  const std::vector<std::string>& heliNames) {
  std::vector<std::filesystem::path> files;
  // With an error code, a folder that is missing or cannot be opened yields no entries instead of
  // throwing, so the list is just empty.
  std::error_code ec;
  if (!folder.empty())
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
      if (e.path().extension() == ".replay") files.push_back(e.path());
  // Their names begin with the date and time they were played.
  std::sort(files.rbegin(), files.rend());
  if (static_cast<int>(files.size()) > count) files.resize(static_cast<size_t>(std::max(0, count)));
  std::vector<Entry> out;
  for (const auto& f : files) {
    Entry e;
    e.file = f;
    Replay r;
    std::string error;
    if (loadReplayHeader(f, r, error)) {
      e.playable = true;
      // The recorded index may lie outside the names given here; 2 with only two names reads
      // "Helicopter 3".
      const bool named = r.missionHeli >= 0 && r.missionHeli < static_cast<int>(heliNames.size());
      const std::string heli = named ? heliNames[static_cast<size_t>(r.missionHeli)]
                                     : "Helicopter " + std::to_string(r.missionHeli + 1);
      // Keeps at most the first 16 characters; substr accepts a shorter date as it is.
      e.caption = r.date.substr(0, 16) + "   Level " + std::to_string(r.missionLevel) + "   " + heli + "   " +
                  outcomeWords(r.outcome);
    } else {
      // A file that fails to load still gets a row, so the player sees why it cannot be played.
      e.caption = f.filename().string() + ": " + shortReason(error);
      Log::normal("replays: " + error);
    }
    out.push_back(std::move(e));
  }
  return out;
}

// Built when first started (its fields set by then) and again each time it shows.
void ReplayList::Start() {
  started_ = true;
  build();
}

void ReplayList::OnEnable() {
  // An enable that comes before Start() is ignored, since Start() builds the rows itself.
  if (started_) build();
}

void ReplayList::build() {
  // A row may already be gone, so each reference is tested before its object is destroyed.
  for (const Ref<GameObject>& r : rows_)
    if (GameObject* g = r.get()) world().destroy(*g);
  rows_.clear();
  const std::filesystem::path data = PreferenceStore::current().filePath().parent_path();
  // An empty data path is passed on empty, which newest() skips; joined with "replays" it would
  // name a folder relative to the working directory.
  entries_ = newest(data.empty() ? data : data / "replays", shown, heliNames);
  if (GameObject* note = emptyNote.get()) note->setActive(entries_.empty());
  World::CreationBatch batch(world());
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    GameObject& row = world().createObject(kRowPrefix + std::to_string(i + 1), &gameObject().transform());
    UIRect& r = row.addComponent<UIRect>();
    // The anchors span the parent's top edge, so a width of 0 means the full width and rows stack
    // downwards: with a height of 30 and a gap of 4, the third row sits at -68.
    r.setAnchors({0, 1}, {1, 1});
    r.pivot = {0.5f, 1};
    r.size = {0, rowHeight};
    r.localPosition = {0, -static_cast<float>(i) * (rowHeight + rowGap)};
    row.addComponent<Panel>().color = e.playable ? rowColor : badRowColor;
    Button& b = row.addComponent<Button>();
    b.target = &gameObject();
    b.interactable = e.playable;
    b.normalColor = {0.82f, 0.82f, 0.82f, 1};
    b.highlightedColor = Color::white();
    captionIn(row, e.caption, fontSize, Color::white(), TextAlignment::MiddleLeft, 8);
    rows_.emplace_back(&row);
  }
}

// After every Update, so the menu's own back key has seen a screen it does not know and left it.
void ReplayList::LateUpdate() {
  if (panel && panel->activeSelf() && Input::getKeyUp(keycode::kEscape)) open(false);
}

void ReplayList::open(bool on) {
  if (GameObject* p = panel.get()) p->setActive(on);
  if (GameObject* r = returnTo.get()) r->setActive(!on);
}

void ReplayList::OnButtonClick(const std::string& name) {
  // Tested before the row prefix, because "Replays" and "ReplaysBack" begin with "Replay" too and
  // would be taken for rows without a number.
  if (name == "Replays" || name == "ReplaysBack") return open(name == "Replays");
  if (name.rfind(kRowPrefix, 0) != 0) return;
  // The 6 is the length of kRowPrefix and must change with it. "Replay3" gives index 2; a name
  // without a number gives 0 - 1, which wraps to the largest size_t and fails the bounds check
  // below.
  const size_t index = static_cast<size_t>(std::atoi(name.c_str() + 6)) - 1;
  if (index >= entries_.size() || !entries_[index].playable) return;
  // The front end plays it in a fresh run, as it was recorded from one.
  ReplayRequest::set(entries_[index].file);
  world().quit();
}

void registerReplayList(ComponentRegistry& registry) { registry.add<ReplayList>(); }

}  // namespace kestrel
