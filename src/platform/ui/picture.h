#pragma once
// A picture (a 2D image) known by name. The catalog is pictures/pictures.json
// in the content folder:
//
//   {"pictures": {"HealthBar": {"file": "HealthBar.png", "width": 64, "height": 8}}}
//
// width and height are the image's size in pixels; file is relative to the
// pictures folder. Loading the image data is the renderer's business, so a
// listed file that is absent is no error here; an unlisted name loads as null.

#include <filesystem>
#include <memory>
#include <string>

namespace kestrel {

struct Picture : std::enable_shared_from_this<Picture> {
  static constexpr const char* kAssetType = "Picture";

  std::string name;
  std::string file;            // as listed, relative to the pictures folder
  std::filesystem::path path;  // the file within the content folder it was listed in
  int width = 0, height = 0;   // pixels, both positive

  // The listed picture of that name, else null. The catalog is read once per
  // content folder (again after Content::setDir moves it); its errors are
  // logged once, naming the file and the entry, and the good entries still load.
  static std::shared_ptr<const Picture> load(const std::string& name);
  // The next load reads the catalog again (after its file changed; tests).
  static void reloadCatalog();
};

}  // namespace kestrel
