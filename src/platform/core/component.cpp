/*
 * Passes a component's delayed calls, routines and enabled changes on to its world, which is
 * reached through the owning object. All but setEnabled() therefore need an owner to be set first.
 */
#include "platform/core/component.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrel {

// Of this class's own fields only enabled_ is copied; owner, type and life-cycle flags keep their
// defaults, so the copy starts unattached.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

World& Component::world() const { return owner_->world(); }
Transform& Component::transform() const { return owner_->transform(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Without an owner there is no world to tell, so only the flag changes.
  if (owner_) world().callableChanged(*this);
}

// An interval of -1 means a single call; invokeRepeating raises negative intervals to 0 so that
// they are not taken for one.
void Component::invoke(std::string_view method, float delay) { world().invoke(*this, method, delay, -1); }
void Component::invokeRepeating(std::string_view method, float delay, float interval) {
  world().invoke(*this, method, delay, interval < 0 ? 0 : interval);
}
bool Component::isInvoking(std::string_view method) const { return world().isInvoking(*this, method); }
bool Component::isInvoking() const { return world().isInvoking(*this, {}); }
void Component::cancelInvoke(std::string_view method) { world().cancelInvoke(*this, method); }
void Component::cancelInvoke() { world().cancelInvoke(*this, {}); }

RoutineHandle Component::startRoutine(Routine routine) {
  return world().startRoutine(*this, std::move(routine));
}
void Component::stopRoutine(RoutineHandle handle) { world().stopRoutine(*this, handle); }
void Component::stopAllRoutines() { world().stopAllRoutines(*this); }

}  // namespace kestrel
