/*
 * Computes how many screen pixels a reference pixel covers, from the current Screen size on each
 * call, so a resize needs no notification. hudScale() is separate: one value shared by every
 * canvas. An unusable resolution gives factor 1, and Awake() logs it once rather than on each
 * call.
 */
#include "platform/ui/canvas.h"

#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/math/mathf.h"
#include "platform/prefs/settings_store.h"

namespace kestrel {
namespace {
bool usable(Vector2 r) { return std::isfinite(r.x) && std::isfinite(r.y) && r.x > 0 && r.y > 0; }
}  // namespace

float Canvas::hudScale() {
  static const SettingsStore* seen = nullptr;
  static unsigned seenRevision = 0;
  static float scale = 1;
  const SettingsStore& store = SettingsStore::current();
  // The revision alone can't tell two stores apart, so the store's address is compared as well.
  if (&store != seen || store.revision() != seenRevision) {
    seen = &store;
    seenRevision = store.revision();
    scale = static_cast<float>(store.number("hud.scale"));
  }
  return scale;
}

float Canvas::scaleFactor() const { return screenFactor(); }

float Canvas::screenFactor() const {
  if (!usable(referenceResolution)) return 1;
  // Logarithms make the blend even: 2560x720 against 1280x720 gives 1 and 0, so a match of 0.5
  // yields 2^0.5, about 1.41.
  const float byWidth = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
  const float byHeight = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
  const float match = std::isfinite(matchWidthOrHeight) ? mathf::clamp01(matchWidthOrHeight) : 0.0f;
  return std::exp2(mathf::lerpUnclamped(byWidth, byHeight, match));
}

void Canvas::Awake() {
  if (!usable(referenceResolution))
    Log::error("Canvas '" + gameObject().name() + "': referenceResolution must be two positive sizes, not (" +
               std::to_string(referenceResolution.x) + ", " + std::to_string(referenceResolution.y) +
               "); the layout is not scaled");
}

void Canvas::describe(TypeBuilder<Canvas>& b) {
  KESTREL_FIELD(b, referenceResolution).above(0);
  KESTREL_FIELD(b, matchWidthOrHeight).atLeast(0).atMost(1);
  KESTREL_FIELD(b, sortOrder);
}

}  // namespace kestrel
