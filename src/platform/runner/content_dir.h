#pragma once
// Where the game's content folder is: $KESTREL_CONTENT, else next to the
// program (installed layouts), else the source tree it was built from.

#include <filesystem>

namespace kestrel {

std::filesystem::path findContentDir(const char* argv0);

}  // namespace kestrel
