/*
 * Walks the text byte by byte and escapes whatever would break up or disturb a terminal line.
 */
#include "platform/runner/one_line.h"

namespace kestrel {

std::string asOneLine(std::string_view text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
      // Two lower-case hex digits, high half first: byte 0x1B becomes \x1b.
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace kestrel
