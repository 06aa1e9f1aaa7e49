#pragma once
// A world with a screen of a known size and helpers that build UI trees the
// way scene files do (objects, rectangles, canvases, buttons).

#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "support/world_fixture.h"

namespace kestrel::test {

// The target of test buttons: records the names it is called with.
struct ClickLog : Component {
  KESTREL_COMPONENT(ClickLog)
  std::vector<std::string> names;
  void OnButtonClick(const std::string& name) { names.push_back(name); }
  static void describe(TypeBuilder<ClickLog>& b) { KESTREL_METHOD(b, OnButtonClick); }
};

class UiTest : public WorldTest {
 protected:
  UiTest() : savedContent_(Content::dir()) { Screen::setSize(1280, 720); }
  ~UiTest() override {
    Screen::setSize(1280, 720);
    Content::setDir(savedContent_);
  }

  GameObject& canvas(const std::string& name, int sortOrder = 0, float match = 0) {
    GameObject& g = world.createObject(name);
    Canvas& c = g.addComponent<Canvas>();
    c.sortOrder = sortOrder;
    c.matchWidthOrHeight = match;
    return g;
  }
  // A rectangle of `size` at `position` from the parent's centre (pivot and anchor centred).
  GameObject& rect(const std::string& name, GameObject& parent, Vector2 size, Vector2 position = {},
                   Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}) {
    GameObject& g = world.createObject(name, &parent.transform());
    UIRect& r = g.addComponent<UIRect>();
    r.size = size;
    r.localPosition = position;
    r.setAnchor(anchor);
    r.pivot = pivot;
    return g;
  }
  Button& button(const std::string& name, GameObject& parent, Vector2 size, Vector2 position = {}) {
    Button& b = rect(name, parent, size, position).addComponent<Button>();
    b.target = &clicks().gameObject();
    return b;
  }
  ClickLog& clicks() {
    if (!clicks_) clicks_ = &world.createObject("Dispatcher").addComponent<ClickLog>();
    return *clicks_;
  }

 private:
  std::filesystem::path savedContent_;
  ClickLog* clicks_ = nullptr;
};

}  // namespace kestrel::test
