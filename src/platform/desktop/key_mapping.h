#pragma once
// From SDL key codes (SDL_Keycode values, passed as plain integers so this
// header stays free of SDL) to the game's key codes and fire buttons.

#include <cstdint>

namespace kestrel::desktop {

// Printable keys are their ASCII codes (SDL already gives letters lower case);
// the rest follow the classic desktop numbering (left shift 304, arrows
// 273..276, F1 282, keypad digits 256..265). Unknown keys give -1.
int keyCodeFor(int32_t sdlKey);

// The virtual fire button a key also holds (left Ctrl "MachineGun", B
// "BombFire", 1/2/3 "Missile1".."Missile3"), else null.
const char* fireButtonFor(int32_t sdlKey);

// F11 or Alt+Enter: switch between a window and desktop fullscreen.
bool togglesFullscreen(int32_t sdlKey, bool altHeld);

}  // namespace kestrel::desktop
