/*
 * Carries out the game's requests to open web pages and to quit. openURL checks the address with
 * isWebURL, records it, then passes it to the installed handler or, without one, writes a log
 * line. The record and the handler live in one process-wide state that outlasts any world, while
 * quitting acts on whichever world is current.
 */
#include "platform/services/application.h"

#include <cctype>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/settings.h"

namespace kestrel {
namespace {

struct State {
  std::vector<std::string> opened;
  Application::URLHandler handler;
};

State& state() {
  static State s;
  return s;
}

// The cast matters here and below: the ctype functions are undefined for negative values, which a
// signed char can hold.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The characters RFC 3986 allows in a URL, plus '%' for escapes (checked apart).
bool isURLChar(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  static constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=";
  return kAllowed.find(c) != std::string_view::npos;
}

// prefix must be in lower case: only s is folded, so a capital in prefix would never match.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// The URL for a log line: control and other bytes escaped, long ones cut.
std::string printable(std::string_view url) {
  std::string out;
  for (char c : url.substr(0, 120)) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) {
      out += c;
    } else {
      char buf[8];
      // A newline becomes \x0a and so cannot split the log line; four characters and the
      // terminator fit in buf.
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    }
  }
  if (url.size() > 120) out += "...";
  return out;
}

}  // namespace

bool Application::isWebURL(std::string_view url) {
  if (url.size() > kMaxURLLength) return false;
  size_t rest;
  if (startsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (startsWithNoCase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  // A host must follow: "http://" alone or "http:///path" names nothing.
  size_t hostEnd = url.find_first_of("/?#", rest);
  if ((hostEnd == std::string_view::npos ? url.size() : hostEnd) == rest) return false;
  for (size_t i = 0; i < url.size(); ++i) {
    char c = url[i];
    if (c == '%') {
      // Both digits must lie inside the string, so a URL ending in "%4" is refused.
      if (i + 2 >= url.size() || !isHex(url[i + 1]) || !isHex(url[i + 2])) return false;
      i += 2;
    } else if (!isURLChar(c)) {
      return false;
    }
  }
  return true;
}

bool Application::openURL(const std::string& url) {
  if (!isWebURL(url)) {
    Log::error("Application.openURL: refused \"" + printable(url) +
               "\": only http and https URLs with a host, of URL characters, may be opened");
    return false;
  }
  State& s = state();
  // Recorded before the handler runs, so a handler that reads openedURLs() already finds this one.
  s.opened.push_back(url);
  if (s.handler) {
    s.handler(url);
  } else {
    Log::normal("Application.openURL: " + url + " (no browser in this front end)");
  }
  return true;
}

const std::vector<std::string>& Application::openedURLs() { return state().opened; }
void Application::clearOpenedURLs() { state().opened.clear(); }
void Application::setURLHandler(URLHandler handler) { state().handler = std::move(handler); }

std::string Application::identifier() { return Settings::get("application.identifier"); }

void Application::quit() {
  if (World* w = World::currentOrNull()) {
    w->quit();
  } else {
    Log::error("Application.quit: no world is running");
  }
}

bool Application::isQuitting() {
  World* w = World::currentOrNull();
  return w && w->quitRequested();
}

}  // namespace kestrel
