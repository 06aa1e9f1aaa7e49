#pragma once
// Where the game's content folder is: $KESTREL_CONTENT, else a content/
// folder beside the program, else the installed <prefix>/share/kestrel
// (the program in <prefix>/bin), else the source tree it was built from.

#include <filesystem>

namespace kestrel {

std::filesystem::path findContentDir(const char* argv0);

// The rule itself: `env` is $KESTREL_CONTENT (null or empty when unset),
// `programDir` the running program's folder, `builtIn` the fallback. A folder
// counts when it holds scenes/build.json; the fallback is returned unchecked,
// so the loader names it in its message.
std::filesystem::path pickContentDir(const char* env, const std::filesystem::path& programDir,
                                     const std::filesystem::path& builtIn);

}  // namespace kestrel
