/*
 * Draws one of two pictures in the GUI pass, chosen by whether the weapons' sweep holds an object.
 */
#include "weapons/crosshair.h"

#include "mission/game_manager.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/ui/gui.h"
#include "weapons/heli_weapons.h"

namespace kestrel {

// The side follows the screen's height only; the picture's size just shifts the corner. On 1920 x
// 1080 with a 200 x 100 picture: x = 927.36 - 10, y = 324 - 5, side 108.
Rect Crosshair::reticle(float sw, float sh, float w1, float h1) {
  return Rect(0.483f * sw - w1 * 0.5f * 0.1f, 0.3f * sh - h1 * 0.5f * 0.1f, 0.1f * sh, 0.1f * sh);
}

void Crosshair::Start() {
  gameManager = world().findObjectOfType<GameManager>();
  heliWeapons = world().findObjectOfType<HeliWeapons>();
}

void Crosshair::OnGUI() {
  if (gameManager->CurrentGameState != GameManager::GameState::GamePlay) return;
  // Searched again until found, since the choice of picture below dereferences it.
  if (!heliWeapons) heliWeapons = world().findObjectOfType<HeliWeapons>();
  // Everything that may be missing is read before the tint changes.
  const Picture& size = *aim1;
  const Picture& picture = heliWeapons->currentHitObject ? *aim2 : size;
  const Rect r = reticle(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()),
                         static_cast<float>(size.width), static_cast<float>(size.height));
  GUI::setColor(Color{1, 1, 1, 0.8f});
  GUI::drawTexture(r, picture);
  // The tint stays in force for later GUI drawing, so it is put back.
  GUI::setColor(Color::white());
}

void Crosshair::describe(TypeBuilder<Crosshair>& b) {
  KESTREL_FIELD(b, aim1);
  KESTREL_FIELD(b, aim2);
  KESTREL_FIELD(b, gameManager);
  KESTREL_FIELD(b, heliWeapons);
}

}  // namespace kestrel
