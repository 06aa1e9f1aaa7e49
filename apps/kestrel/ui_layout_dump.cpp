/*
 * Writes the UI's draw items to a file as JSON lines, after a first line with the screen size. The
 * items are collected before the file is opened and written in the order they were collected. A
 * failure to open or to write comes back as false with a message, and in the second case a partial
 * file may remain.
 */
#include "ui_layout_dump.h"

#include <fstream>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/runner/json_line.h"
#include "platform/ui/ui_draw.h"

namespace kestrel::app {

bool writeUiLayout(World& world, const std::filesystem::path& file, std::string& error) {
  std::vector<UiDrawItem> items;
  collectUiDrawItems(world, items);
  // Binary, so that each line ends in a single '\n' on every platform.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  out << JsonLine().add("width", Screen::width()).add("height", Screen::height()).str() << '\n';
  for (const UiDrawItem& item : items) {
    std::string corners = "[";
    for (size_t i = 0; i < item.corners.size(); ++i) {
      // A comma goes before each pair but the first: [[x,y],[x,y]].
      corners += i ? ",[" : "[";
      JsonLine::appendFloat(corners, item.corners[i].x);
      corners += ",";
      JsonLine::appendFloat(corners, item.corners[i].y);
      corners += "]";
    }
    corners += "]";
    out << JsonLine()
               .add("object", item.widget ? item.widget->gameObject().path() : std::string())
               .add("kind", item.kind == UiDrawItem::Kind::Text ? "text" : "quad")
               .addRaw("corners", corners)
               .str()
        << '\n';
  }
  // Pushes out buffered text before the test below, so that a late error such as a full disk is
  // still seen.
  out.flush();
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace kestrel::app
