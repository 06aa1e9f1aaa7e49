/*
 * Turns one hit on a unit into one log line, and writes nothing while the component is disabled.
 */
#include "enemies/damage_log.h"

#include <sstream>

#include "platform/core/log.h"

namespace kestrel {

void DamageLog::record(float damage, float healthLeft) const {
  if (!enabled()) return;
  // Shortest form: "5", "12.5", "195".
  std::ostringstream line;
  line << label << ": " << damage << " damage, " << healthLeft << " left";
  Log::normal(line.str());
}

}  // namespace kestrel
