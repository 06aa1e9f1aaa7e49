#pragma once
// Environment: the look of the sky and the light of a scene. One per scene;
// without one the renderer uses these defaults.

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace kestrel {

class Environment : public Component {
  KESTREL_COMPONENT(Environment)
 public:
  Color skyTopColor{0.25f, 0.45f, 0.8f};
  Color skyHorizonColor{0.72f, 0.82f, 0.92f};
  // Fog blends distant surfaces into fogColor between fogStart and fogEnd (metres from the camera).
  Color fogColor{0.72f, 0.82f, 0.92f};
  float fogStart = 300;
  float fogEnd = 1800;
  // The direction the sunlight travels (towards the ground); need not be unit length.
  Vector3 lightDirection{-0.4f, -1, 0.35f};
  Color lightColor{1, 0.96f, 0.88f};
  Color ambientColor{0.38f, 0.42f, 0.5f};

  // The scene's first active environment, or null.
  static const Environment* find(const World& world);
  // How much fog covers a surface `distance` metres away: 0 before fogStart, 1 from fogEnd.
  float fogAmount(float distance) const;

  static void describe(TypeBuilder<Environment>& b);
};

}  // namespace kestrel
