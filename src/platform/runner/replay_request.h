#pragma once
// A replay the game asked to watch (the menu's list of replays): the window
// game ends its run and starts a fresh one that plays the file, so the replay
// begins from a program just started, as its recording did.

#include <filesystem>
#include <optional>

namespace kestrel {

class ReplayRequest {
 public:
  static void set(std::filesystem::path file) { pending() = std::move(file); }
  // The request, once; none when nothing was asked.
  static std::optional<std::filesystem::path> take() {
    std::optional<std::filesystem::path> r = std::move(pending());
    pending().reset();
    return r;
  }

 private:
  static std::optional<std::filesystem::path>& pending() {
    static std::optional<std::filesystem::path> p;
    return p;
  }
};

}  // namespace kestrel
