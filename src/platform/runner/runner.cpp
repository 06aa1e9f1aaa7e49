#include <cstdlib>
#include <system_error>

#include "platform/runner/content_dir.h"
#include "platform/runner/launch_settings.h"

namespace kestrel {

LaunchSettings& LaunchSettings::current() {
  static LaunchSettings settings;
  return settings;
}

std::filesystem::path pickContentDir(const char* env, const std::filesystem::path& programDir,
                                     const std::filesystem::path& builtIn) {
  namespace fs = std::filesystem;
  auto usable = [](const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p / "scenes" / "build.json", ec);
  };
  if (env && *env) return env;
  if (!programDir.empty()) {
    // A folder carried beside the program, then the installed layout
    // (bin/ and share/kestrel/ under one prefix). Both come before the tree
    // the program was built from, so an installed copy plays its own content.
    for (const fs::path& p : {programDir / "content", programDir / ".." / "share" / "kestrel"})
      if (usable(p)) return p.lexically_normal();
  }
  return builtIn;
}

std::filesystem::path findContentDir(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  return pickContentDir(std::getenv("KESTREL_CONTENT"), exe.empty() ? fs::path() : exe.parent_path(),
                        KESTREL_CONTENT_DIR);
}

}  // namespace kestrel
