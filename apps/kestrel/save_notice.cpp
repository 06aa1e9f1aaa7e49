/*
 * Turns a rising failure count into a timed notice with a one-line cause. update() restarts the
 * countdown and stores the shortened reason when the count passes the highest seen; otherwise it
 * runs the countdown down. opacity() is worked out from that same countdown, so nothing else has
 * to be kept in step.
 */
#include "save_notice.h"

#include <algorithm>
#include <cmath>

namespace kestrel::app {
namespace {

// "/a/b/prefs.json" -> "prefs.json"; other words as they are.
std::string withoutFolders(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = std::min(text.find(' ', i), text.size());
    std::string_view word = text.substr(i, end - i);
    // A word ending in a slash stays whole, since nothing would be left of it.
    if (const std::size_t slash = word.rfind('/'); slash != std::string_view::npos && slash + 1 < word.size())
      word.remove_prefix(slash + 1);
    out += word;
    if (end < text.size()) out += ' ';
    i = end + 1;
  }
  return out;
}

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

}  // namespace

void SaveNotice::update(int failures, std::string_view reason, float dt, bool away) {
  if (failures > seen_) {
    seen_ = failures;
    left_ = kShowSeconds;
    cause_ = shortCause(reason);
    return;  // shown in full on the frame it failed
  }
  // !(dt > 0) also turns away NaN; infinity passes it and needs its own test.
  if (away || !(dt > 0) || !std::isfinite(dt)) return;
  left_ = std::max(0.0f, left_ - dt);
}

float SaveNotice::opacity() const {
  if (left_ <= 0) return 0;
  // With 0.25 s left this gives 0.25 / 0.5 = 0.5.
  return std::min(1.0f, left_ / kFadeSeconds);
}

std::string SaveNotice::shortCause(std::string_view reason) {
  std::string cause;
  if (const std::size_t colon = reason.rfind(": "); colon != std::string_view::npos)
    cause = std::string(reason.substr(colon + 2));
  // Reached with no ": " in the reason, or with only spaces after the last one.
  if (cause.find_first_not_of(' ') == std::string::npos) cause = withoutFolders(reason);
  const std::size_t first = cause.find_first_not_of(' ');
  cause.erase(0, first == std::string::npos ? cause.size() : first);
  while (!cause.empty() && cause.back() == ' ') cause.pop_back();
  if (!cause.empty() && cause[0] >= 'a' && cause[0] <= 'z')
    cause[0] = static_cast<char>(cause[0] - 'a' + 'A');
  if (cause.size() > kMaxCauseBytes) {
    // Leaves room for the dots: a 50-byte cause is cut at 37, or earlier if byte 37 is inside a
    // character.
    std::size_t cut = kMaxCauseBytes - 3;
    while (cut > 0 && continuationByte(cause[cut])) --cut;
    cause.resize(cut);
    while (!cause.empty() && cause.back() == ' ') cause.pop_back();
    cause += "...";
  }
  return cause;
}

}  // namespace kestrel::app
