#pragma once
// Text for a terminal, one line per message: a log line written to standard
// error must not break into several (a script's stray "\r" or a multi-line
// message would otherwise look like separate messages).

#include <string>
#include <string_view>

namespace kestrel {

// Line breaks become "\n" and "\r", other control characters "\xNN"
// (tabs stay); everything else is kept byte for byte.
std::string asOneLine(std::string_view text);

}  // namespace kestrel
