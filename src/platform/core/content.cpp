/*
 * Holds the one content folder path, which starts as KESTREL_CONTENT_DIR and stays so until
 * setDir() replaces it.
 */
#include "platform/core/content.h"

namespace kestrel {
namespace {
std::filesystem::path& contentDir() {
  static std::filesystem::path dir = KESTREL_CONTENT_DIR;
  return dir;
}
}  // namespace

const std::filesystem::path& Content::dir() { return contentDir(); }
void Content::setDir(std::filesystem::path dir) { contentDir() = std::move(dir); }

}  // namespace kestrel
