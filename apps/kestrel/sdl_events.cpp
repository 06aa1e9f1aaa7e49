/*
 * Drains one frame's SDL queue into a result for the loop, toggling fullscreen itself and passing
 * other events to the devices while they are on. Window events and the quit request go only into
 * the result. SIGTERM and SIGINT arrive outside the queue: a handler sets a flag, which poll reads
 * once the queue is empty.
 */
#include "sdl_events.h"

#include <SDL.h>
#include <signal.h>

#include <csignal>

#include "platform/desktop/desktop_input.h"
#include "platform/desktop/key_mapping.h"
#include "platform/desktop/sdl_window.h"

namespace kestrel::app {
namespace {

volatile std::sig_atomic_t stopSignal = 0;
void onStopSignal(int) { stopSignal = 1; }

}  // namespace

void SdlEvents::catchStopSignals() {
  for (int sig : {SIGTERM, SIGINT}) {
    struct sigaction old {};
    // A SIGINT ignored by whoever started the game (a background job) stays ignored.
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction catcher {};
    catcher.sa_handler = onStopSignal;
    sigemptyset(&catcher.sa_mask);
    catcher.sa_flags = SA_RESTART;
    sigaction(sig, &catcher, nullptr);
  }
}

SdlEvents::Result SdlEvents::poll(World& world) {
  Result r;
  int ww = 1, wh = 1, pw = 1, ph = 1;
  window_.windowSize(ww, wh);
  window_.drawableSize(pw, ph);
  // A 2560-pixel drawable over a 1280-unit window gives 2; a zero width falls back to 1.
  const float pixelsPerUnit = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: r.quit = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED: r.resized = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: r.focusLost = true; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: r.focusGained = true; break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
        // A held key repeats, so only the first press toggles; a repeat goes on to the checks
        // below.
        if (!e.key.repeat &&
            desktop::togglesFullscreen(e.key.keysym.sym, (e.key.keysym.mod & KMOD_ALT) != 0)) {
          window_.toggleFullscreen();
          r.resized = true;
          break;
        }
        if (!devicesOn_ && e.key.keysym.sym == SDLK_ESCAPE) r.quit = true;
        if (devicesOn_) devices_.handle(e, world, pixelsPerUnit);
        break;
      default:
        if (devicesOn_) devices_.handle(e, world, pixelsPerUnit);
        break;
    }
  }
  // The flag is never cleared, so every later poll reports the quit again.
  if (stopSignal) r.quit = r.signalled = true;
  return r;
}

}  // namespace kestrel::app
