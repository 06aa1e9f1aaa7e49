/*
 * Looks pictures up by name in one process-wide catalog, parsed from a JSON file on first use.
 * load reads the file again when the content folder has changed or reloadCatalog has cleared the
 * read flag; otherwise it is a plain map lookup. Entries are checked one at a time, so a bad one
 * is logged and skipped while the others stay. Pictures are handed out as shared pointers, so a
 * new read leaves those still held alive.
 */
#include "platform/ui/picture.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/core/content.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"

namespace kestrel {
namespace {

struct Catalog {
  std::filesystem::path dir;  // content folder it was read from
  bool read = false;
  std::unordered_map<std::string, std::shared_ptr<Picture>> byName;
};

Catalog& catalog() {
  static Catalog c;
  return c;
}

// A positive whole number of pixels, else the reason it is not.
bool pixelSize(const nlohmann::json& entry, const char* key, int& out, std::string& why) {
  auto it = entry.find(key);
  if (it == entry.end()) {
    why = std::string("has no ") + key;
    return false;
  }
  // 64.0 is refused too, as a number with a decimal point is parsed as a float. The range is
  // tested as long long, before the value is narrowed to int.
  if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > (1 << 16)) {
    why = std::string(key) + " must be a whole number of pixels from 1 to 65536, not " + it->dump();
    return false;
  }
  out = it->get<int>();
  return true;
}

void readCatalog(Catalog& c) {
  c.byName.clear();
  // Set before the file is read, so that a missing or broken file is reported once and not on
  // every load.
  c.read = true;
  const std::filesystem::path folder = c.dir / "pictures";
  const std::filesystem::path file = folder / "pictures.json";
  const std::string where = file.string() + ": ";
  nlohmann::json doc;
  std::string why;
  if (!readJsonFile(file, kMaxSmallFileBytes, doc, why)) {
    Log::error(where.substr(0, where.size() - 2) + " " + why + "; no pictures are known");
    return;
  }
  auto list = doc.is_object() ? doc.find("pictures") : doc.end();
  if (list == doc.end() || !list->is_object()) {
    Log::error(where + "needs an object \"pictures\" of name: {file, width, height}");
    return;
  }
  for (const auto& [name, entry] : list->items()) {
    std::string why;
    auto p = std::make_shared<Picture>();
    p->name = name;
    if (!entry.is_object()) {
      why = "must be an object {file, width, height}, not " + entry.dump();
    } else if (auto f = entry.find("file");
               f == entry.end() || !f->is_string() || f->get<std::string>().empty()) {
      why = "needs a file name";
    } else {
      p->file = f->get<std::string>();
      p->path = folder / p->file;
      // The height is checked only once the width has passed, so an entry is reported with a
      // single reason.
      if (pixelSize(entry, "width", p->width, why)) pixelSize(entry, "height", p->height, why);
    }
    if (!why.empty()) {
      Log::error(where + "picture \"" + name + "\" " + why + "; it is left out");
      continue;
    }
    c.byName.emplace(name, std::move(p));
  }
}

}  // namespace

std::shared_ptr<const Picture> Picture::load(const std::string& name) {
  if (name.empty()) return nullptr;  // a field set to none
  Catalog& c = catalog();
  if (!c.read || c.dir != Content::dir()) {
    c.dir = Content::dir();
    readCatalog(c);
  }
  auto it = c.byName.find(name);
  return it == c.byName.end() ? nullptr : it->second;
}

void Picture::reloadCatalog() { catalog().read = false; }

}  // namespace kestrel
