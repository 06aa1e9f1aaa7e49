#pragma once
// The player's settings as pages of rows, laid out when the panel first shows
// from the designer's list (content/ui/settings_rows.json, see
// platform/prefs/settings_rows.h). Every control is a Button, so a mouse, a
// touch, the arrow keys or a D-pad with Enter / A reach it like any other:
//
//   slider  "-" and "+" buttons named KEY- and KEY+ around a bar with the value
//   toggle  one button named KEY: ON / OFF
//   choice  one button named KEY that steps to the next value
//   pages   tab buttons named page.ID; "Bindings" opens the scene's
//           BindingsPanel (greyed out when the scene has none)
//
// A change is written to the settings store at once and saved. With
// `returnTo` set (the mission's pause panel) the panel opens over it with
// Open() and goes back to it with its own "SettingsBack" button; it closes
// by itself when `closeWhenActive` shows (play resumed by the back key).
// Open and Close show and hide `veil`, the panel's own object by default.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/prefs/settings_rows.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace kestrel {

class ComponentRegistry;

class SettingsPanel : public Component {
  KESTREL_COMPONENT(SettingsPanel)
 public:
  std::string rowsFile = "ui/settings_rows.json";  // in the content folder
  // Reference pixels; 56 keeps every control at least 40 pixels high on a 4:3 window.
  float tabHeight = 56;
  float rowHeight = 56;
  float rowGap = 6;
  float fontSize = 22;
  Ref<GameObject> veil;  // what Open shows and Close hides (the page with its veil); this object when not set
  Ref<GameObject> returnTo;
  Ref<GameObject> closeWhenActive;

  void Start();
  void Update();
  void OnButtonClick(const std::string& name);
  void Open();
  void Close();

  // The page shown (its id), "" before the panel is built.
  const std::string& page() const { return page_; }

  static void describe(TypeBuilder<SettingsPanel>& b);

 private:
  struct RowView {
    SettingsRow row;
    Ref<Text> value;   // the value caption
    Ref<UIRect> fill;  // slider: the bar's filled part
    Ref<Panel> face;   // toggle: the button, coloured by on / off
  };

  void build();
  GameObject& makeButton(const std::string& name, GameObject& parent, const std::string& caption,
                         Color color);
  void buildRow(const SettingsRow& row, GameObject& parent, float top, float height);
  void showPage(const std::string& id);
  void refresh();
  void change(const SettingsRow& row, int direction);
  GameObject* findBindingsPanel() const;
  GameObject& shown() { return veil ? *veil : gameObject(); }

  bool built_ = false;
  std::string page_;
  std::vector<std::pair<std::string, Ref<GameObject>>> pages_;  // id, its rows
  std::vector<std::pair<std::string, Ref<Panel>>> tabs_;        // id, its face
  std::vector<RowView> rows_;
  unsigned seenRevision_ = 0;
  const void* seenStore_ = nullptr;
};

void registerSettingsPanel(ComponentRegistry& registry);

}  // namespace kestrel
