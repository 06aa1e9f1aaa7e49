/*
 * Schedules the object's removal once, from Start, leaving the countdown to World::destroy.
 */
#include "props/destroy_me.h"

#include "platform/core/world.h"

namespace kestrel {

void destroyMe::Start() { world().destroy(gameObject(), deathtimer); }

void destroyMe::describe(TypeBuilder<destroyMe>& b) { KESTREL_FIELD(b, deathtimer).atLeast(0); }

}  // namespace kestrel
