#pragma once
// The game's content folder (scenes, templates, pictures, sounds, settings).
// Front ends set it at start; assets load their files from here.

#include <filesystem>

namespace kestrel {

class Content {
 public:
  static const std::filesystem::path& dir();
  static void setDir(std::filesystem::path dir);
};

}  // namespace kestrel
