#pragma once
// Writes every hit its unit takes to the log, "<label>: 5 damage, 195 left":
// for target stand-ins and for trying weapons by hand.

#include <string>

#include "platform/core/component.h"

namespace kestrel {

class DamageLog : public Component {
  KESTREL_COMPONENT(DamageLog)
 public:
  std::string label = "target";

  // Called by the unit's EnemyAIScript with the damage and the health left.
  void record(float damage, float healthLeft) const;

  static void describe(TypeBuilder<DamageLog>& b) { KESTREL_FIELD(b, label); }
};

}  // namespace kestrel
