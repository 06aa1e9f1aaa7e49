#include <fcntl.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/file_write.h"
#include "platform/render/gl/renderer.h"

namespace kestrel {

bool savePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
             std::string& error) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    error = "savePng: " + std::to_string(rgba.size()) + " bytes do not make a " + std::to_string(width) +
            " x " + std::to_string(height) + " RGBA image";
    return false;
  }
  // Encoded in memory, then written with every write and the close checked:
  // stb's own file writer ignores them, so a full disk left a cut PNG unreported.
  std::string png;
  auto append = [](void* out, void* data, int size) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    error = "savePng: cannot encode " + path;
    return false;
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "savePng: cannot open " + path + ": " + std::error_code(errno, std::generic_category()).message();
    return false;
  }
  std::string why;
  bool ok = writeFully(fd, png, why);
  if (::close(fd) != 0 && ok) {
    why = std::error_code(errno, std::generic_category()).message();
    ok = false;
  }
  if (ok) return true;
  error = "savePng: cannot write " + path + ": " + why;
  // A cut PNG is worse than none; a device (/dev/full) is not ours to remove.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  return false;
}

}  // namespace kestrel
