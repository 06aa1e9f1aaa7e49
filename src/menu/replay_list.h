#pragma once
// The newest replays the window game recorded (DATA/replays/), listed as rows
// of buttons each time the list shows: when, which level, which helicopter
// and how it ended. A row's click asks the front end to play that replay and
// ends this run (the window game starts one that plays it). A damaged replay
// or another version's is a row that says so and cannot be clicked.
//
// Rows are named "Replay1" (the newest), "Replay2", ... so scripts can click
// them; the object holding this component holds them, top to bottom. Buttons
// aimed at it named "Replays" and "ReplaysBack" open and close `panel` in
// place of `returnTo` (the main menu); so does the back key while it shows.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/color.h"
#include "platform/ui/text.h"

namespace kestrel {

class ComponentRegistry;

class ReplayList : public Component {
  KESTREL_COMPONENT(ReplayList)
 public:
  int shown = 5;         // rows at most
  float rowHeight = 44;  // reference pixels
  float rowGap = 6;
  float fontSize = 20;
  Color rowColor{0.16f, 0.3f, 0.42f, 1};
  Color badRowColor{0.35f, 0.2f, 0.2f, 1};
  Ref<GameObject> emptyNote;           // shown while there is no replay to list
  Ref<GameObject> panel;               // the list's screen
  Ref<GameObject> returnTo;            // the screen it opens from
  std::vector<std::string> heliNames;  // how a row names helicopter 0, 1, ...; "Helicopter N" past them

  struct Entry {
    std::filesystem::path file;
    std::string caption;  // what its row says
    bool playable = false;
  };
  // The newest `count` replays in `folder`, newest first.
  static std::vector<Entry> newest(const std::filesystem::path& folder, int count,
                                   const std::vector<std::string>& heliNames = {});

  void Start();
  void OnEnable();
  void LateUpdate();
  void OnButtonClick(const std::string& name);

  const std::vector<Entry>& entries() const { return entries_; }

  static void describe(TypeBuilder<ReplayList>& b);

 private:
  void build();
  void open(bool on);

  std::vector<Entry> entries_;
  std::vector<Ref<GameObject>> rows_;
  bool started_ = false;
};

void registerReplayList(ComponentRegistry& registry);

}  // namespace kestrel
