// Built only while the renderer library has no PNG writer.

#include "platform/render/gl/renderer.h"

namespace kestrel {

bool savePng(const std::string&, const std::vector<uint8_t>&, int, int, std::string& error) {
  error = "this build cannot write PNG files yet";
  return false;
}

}  // namespace kestrel
