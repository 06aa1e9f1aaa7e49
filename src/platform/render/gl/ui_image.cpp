/*
 * Loads an image file into 8-bit RGBA pixels, checking sizes before decoding. The output is
 * written only on success and the error only on failure.
 */
#include "platform/render/gl/ui_image.h"

#include <stb/stb_image.h>

#include <climits>

#include "platform/core/file_read.h"

namespace kestrel {
namespace {
// UI pictures are small; a header claiming more is damaged or hostile (a few
// bytes of PNG can claim gigabytes of pixels).
constexpr int kMaxSide = 8192;
}  // namespace

bool loadRgbaImage(const std::filesystem::path& path, RgbaImage& out, std::string& error) {
  std::string bytes, why;
  if (readRegularFile(path, kMaxContentFileBytes, bytes, why) != FileReadResult::Ok) {
    error = path.string() + " " + why;
    return false;
  }
  // stb_image takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > INT_MAX) {
    error = path.string() + ": too large";
    return false;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // This reads the header without decoding pixels, so an oversized picture is refused before its
  // memory is allocated. An unreadable header falls through, and the decoder below reports the
  // reason.
  if (stbi_info_from_memory(data, size, &w, &h, &channels) && (w > kMaxSide || h > kMaxSide)) {
    error = path.string() + ": " + std::to_string(w) + "x" + std::to_string(h) + " pixels is more than " +
            std::to_string(kMaxSide) + " on a side";
    return false;
  }
  // The final 4 forces RGBA output whatever the file holds; channels receives the file's own
  // count.
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels) {
    error = path.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot decode");
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace kestrel
