/*
 * Supplies the process-wide launch settings and finds the content directory: an environment
 * override, then places near the executable, then the path built in.
 */
#include <cstdlib>
#include <system_error>

#include "platform/runner/content_dir.h"
#include "platform/runner/launch_settings.h"

namespace kestrel {

LaunchSettings& LaunchSettings::current() {
  static LaunchSettings settings;
  return settings;
}

std::filesystem::path findContentDir(const char* argv0) {
  namespace fs = std::filesystem;
  auto usable = [](const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p / "scenes" / "build.json", ec);
  };
  // Returned without the build.json check; an empty value counts as unset.
  if (const char* env = std::getenv("KESTREL_CONTENT"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  if (!exe.empty()) {
    fs::path dir = exe.parent_path();
    // For /opt/k/bin/game the second place is /opt/k/share/kestrel/content.
    for (const fs::path& p : {dir / "content", dir / ".." / "share" / "kestrel" / "content"})
      if (usable(p)) return p.lexically_normal();
  }
  return KESTREL_CONTENT_DIR;
}

}  // namespace kestrel
