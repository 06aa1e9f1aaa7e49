#include "platform/desktop/key_mapping.h"

#include <SDL_keycode.h>

#include "platform/input/keycode.h"

namespace kestrel::desktop {

int keyCodeFor(int32_t sdlKey) {
  if (sdlKey >= 32 && sdlKey <= 126) {
    const int letter = keycode::letter(static_cast<char>(sdlKey));
    return letter >= 0 ? letter : sdlKey;
  }
  if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return 282 + (sdlKey - SDLK_F1);
  if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9) return 257 + (sdlKey - SDLK_KP_1);
  switch (sdlKey) {
    case SDLK_BACKSPACE: return keycode::kBackspace;
    case SDLK_TAB: return keycode::kTab;
    case SDLK_RETURN: return keycode::kReturn;
    case SDLK_ESCAPE: return keycode::kEscape;
    case SDLK_DELETE: return 127;
    case SDLK_KP_0: return 256;
    case SDLK_KP_ENTER: return 271;
    case SDLK_UP: return keycode::kUpArrow;
    case SDLK_DOWN: return keycode::kDownArrow;
    case SDLK_RIGHT: return keycode::kRightArrow;
    case SDLK_LEFT: return keycode::kLeftArrow;
    case SDLK_INSERT: return 277;
    case SDLK_HOME: return 278;
    case SDLK_END: return 279;
    case SDLK_PAGEUP: return 280;
    case SDLK_PAGEDOWN: return 281;
    case SDLK_RSHIFT: return keycode::kRightShift;
    case SDLK_LSHIFT: return keycode::kLeftShift;
    case SDLK_RCTRL: return 305;
    case SDLK_LCTRL: return keycode::kLeftControl;
    case SDLK_RALT: return 307;
    case SDLK_LALT: return 308;
    default: return keycode::kNone;
  }
}

const char* fireButtonFor(int32_t sdlKey) {
  switch (sdlKey) {
    case SDLK_LCTRL: return "MachineGun";
    case SDLK_b: return "BombFire";
    case SDLK_1: return "Missile1";
    case SDLK_2: return "Missile2";
    case SDLK_3: return "Missile3";
    default: return nullptr;
  }
}

bool togglesFullscreen(int32_t sdlKey, bool altHeld) {
  return sdlKey == SDLK_F11 || (altHeld && (sdlKey == SDLK_RETURN || sdlKey == SDLK_KP_ENTER));
}

}  // namespace kestrel::desktop
