#pragma once
// The key bindings page: a row per flight and weapon action with its
// keyboard and controller bindings, built when the panel first shows. Each
// binding is a Button (named as its setting, "bind.keyboard.Climb"), so a
// mouse, a touch, the arrow keys with Enter or the D-pad with A reach it;
// clicking one waits for the next key or controller button ("press a
// key..."), Escape or B gives up. A row whose input also does another action
// in some mode shows red with "also: ...". "BindingsReset" puts every
// binding back to its default; "BindingsBack", or the back key, closes the
// page and shows `returnTo` again.
//
// The bindings themselves are the front end's (see platform/input/rebinding.h):
// without one (the headless runner) the rows show no inputs.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/input/control_actions.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {

class ComponentRegistry;

class BindingsPanel : public Component {
  KESTREL_COMPONENT(BindingsPanel)
 public:
  float rowHeight = 30;  // reference pixels
  float rowGap = 4;
  float fontSize = 18;
  float width = 960;                // of the box the rows sit in
  Ref<GameObject> returnTo;         // hidden while the page is open, shown again by its back button
  Ref<GameObject> closeWhenActive;  // the page closes when this shows (play resumed)

  void OnEnable();
  void OnDisable();
  void Update();
  void OnButtonClick(const std::string& name);
  void Close();

  static void describe(TypeBuilder<BindingsPanel>& b);

 private:
  struct RowView {
    ControlAction action;
    Ref<Text> label;
    Ref<Text> keyboard;
    Ref<Text> controller;
  };
  // A piece of the page: its rectangle and its text, placed by layout().
  struct Piece {
    Ref<UIRect> rect;
    Ref<Text> text;
    float fontScale = 1;  // of fontSize
  };

  void build();
  Piece& piece(GameObject& g, Text& text, float fontScale);
  GameObject& makeButton(const std::string& name, GameObject& parent, Ref<Text>& caption);
  // Places everything at `scale` of its natural size (the page shrinks to fit a short screen).
  void layout(float scale);
  float fittingScale() const;
  void refresh();

  bool built_ = false;
  std::vector<RowView> rows_;
  std::vector<Piece> pieces_;  // in the order layout() places them
  Ref<UIRect> box_;
  float laidOutAt_ = 0;
  bool closeOnNextFrame_ = false;
  Ref<Text> status_;
  unsigned seenBindings_ = 0, seenLabels_ = 0;
};

void registerBindingsPanel(ComponentRegistry& registry);

}  // namespace kestrel
