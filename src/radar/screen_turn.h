#pragma once
// Turning a UI rectangle to an angle on screen. A rectangle's own rotation
// adds to its parents' (the radar's panel turns with the heading), so an
// arrow or icon that must keep its look on screen takes theirs off.

namespace kestrel {

class UIRect;

// Sets r's rotation so that it shows turned by `degrees` on screen
// (counter-clockwise positive); the stored angle is kept in (-180, 180].
void setScreenTurn(UIRect& r, float degrees);

}  // namespace kestrel
