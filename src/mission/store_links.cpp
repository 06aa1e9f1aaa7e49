/*
 * Builds the addresses of the two store pages from settings, encoding each id so that its
 * characters cannot be read as part of the query.
 */
#include "mission/store_links.h"

#include "platform/services/application.h"
#include "platform/services/settings.h"

namespace kestrel {

std::string urlEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 128 up give a table index of 8 to 15 below, not a negative one.
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first: '/' is 0x2F and becomes "%2F".
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

namespace {
// Trailing slashes go because both callers add a path that starts with one.
std::string storeAddress() {
  std::string a = Settings::get("store.address");
  while (!a.empty() && a.back() == '/') a.pop_back();
  return a;
}
}  // namespace

std::string developerPageUrl() {
  return storeAddress() + "/store/apps/dev?id=" + urlEncode(Settings::get("store.developerId"));
}

std::string applicationPageUrl() {
  return storeAddress() + "/store/apps/details?id=" + urlEncode(Application::identifier());
}

}  // namespace kestrel
