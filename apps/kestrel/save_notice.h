#pragma once
// What the player is told when progress could not be saved: after each failed
// preference flush (the store's count of failures going up), a short notice
// for a few seconds, with the cause in a second line, fading out at the end.
// Its clock holds while the window is away, so a save that fails on losing
// focus is still shown when the player comes back. No window needed: the
// front end feeds it and draws what it says (SaveNoticeView).

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel::app {

class SaveNotice {
 public:
  static constexpr float kShowSeconds = 5;
  static constexpr float kFadeSeconds = 0.5f;  // the end of kShowSeconds
  static constexpr const char* kTitle = "Progress could not be saved";
  // The cause line is cut to this many bytes (with "...") so it fits the panel.
  static constexpr std::size_t kMaxCauseBytes = 40;

  // Once a frame: `failures` is the store's failed-flush count, `reason` its
  // last failure's reason, `dt` the real seconds since the last call.
  void update(int failures, std::string_view reason, float dt, bool away);

  bool visible() const { return left_ > 0; }
  // 1 while shown, down to 0 over the last kFadeSeconds.
  float opacity() const;
  const std::string& cause() const { return cause_; }  // may be empty

  // The reason as one short line for the player: the last clause of the
  // store's message (the system's words, such as "Permission denied"), else
  // the message with paths reduced to their file names; capitalised, cut to
  // kMaxCauseBytes on a UTF-8 boundary.
  static std::string shortCause(std::string_view reason);

 private:
  int seen_ = 0;
  float left_ = 0;
  std::string cause_;
};

}  // namespace kestrel::app
