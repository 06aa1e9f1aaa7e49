#pragma once
// A scratch copy of the game's content that a test changes to stage a
// moment (a unit placed beside the pad, a sound turned down), for kestrel run
// with KESTREL_CONTENT pointing at it. Each change fails the test when the
// content no longer has what it changes, so the staging cannot go stale
// quietly.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_dir.h"

namespace kestrel::app {

inline void copyContent(const std::filesystem::path& to) {
  std::filesystem::copy(KESTREL_CONTENT_DIR, to, std::filesystem::copy_options::recursive);
}

inline nlohmann::json readJson(const std::filesystem::path& file) {
  return nlohmann::json::parse(test::readFile(file).value_or(""), nullptr, false);
}

inline nlohmann::json* findByName(nlohmann::json& list, const std::string& name) {
  if (!list.is_array()) return nullptr;
  for (nlohmann::json& o : list)
    if (o.value("name", "") == name) return &o;
  return nullptr;
}

// The fields of the object's component of `type`; a missing one fails the
// test and gives a scratch object, so the copy goes on unchanged.
inline nlohmann::json& fieldsOf(nlohmann::json& object, const std::string& type) {
  for (nlohmann::json& c : object["components"])
    if (c.value("type", "") == type) return c["fields"];
  ADD_FAILURE() << object.value("name", "?") << " has no " << type;
  static nlohmann::json scratch;
  return scratch;
}

// Adds a unit line to a level file of the copy (`content/levels/levelN.json`).
inline void addUnit(const std::filesystem::path& content, int level, const nlohmann::json& unit) {
  const std::filesystem::path file = content / ("levels/level" + std::to_string(level) + ".json");
  nlohmann::json l = readJson(file);
  ASSERT_TRUE(l.contains("units")) << file;
  l["units"].push_back(unit);
  test::writeFile(file, l.dump());
}

}  // namespace kestrel::app
