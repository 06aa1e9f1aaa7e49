/*
 * Writes tightly packed 8-bit RGBA pixels to a PNG file; a wrong byte count or a failed write
 * returns false with a message.
 */
#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/gl/renderer.h"

namespace kestrel {

bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
             std::string& error) {
  // The cast widens the product to size_t before it can overflow an int. A 2 x 3 image needs 24
  // bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    error = "savePng: " + std::to_string(rgba.size()) + " bytes do not make a " + std::to_string(width) +
            " x " + std::to_string(height) + " RGBA image";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "savePng: cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace kestrel
