/*
 * Keeps an object's layer, components and activation in step with its World. A layer change goes
 * into the world's per-slot array, except for templates, and into the log if one is set.
 * Activation flows down the transform tree: setActive flips the object's own flag, then
 * refreshActive combines it with the parent's and tells the world about each component affected.
 */
#include "platform/core/game_object.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrel {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  if (!template_) world_->slotLayers_[slot_] = layer;
  if (layerLog_) layerLog_->push_back(this);
}

void detail::prefetchOwner(const Component* c) {
  const char* t = reinterpret_cast<const char*>(&c->gameObject().transform());
  for (size_t at = 0; at < sizeof(Transform); at += 64) __builtin_prefetch(t + at);
  // The stride starts at the transform's address, so its end can lie on one more cache line: 100
  // bytes from offset 60 touch 60 and 124, but end at 159.
  __builtin_prefetch(t + sizeof(Transform) - 1);
}

Component& GameObject::addComponent(const TypeInfo& type) {
  if (!type.create) throw MissingReference("the class " + type.name + " cannot be created by the engine");
  std::unique_ptr<Component> c(type.create());
  c->owner_ = this;
  c->type_ = &type;
  Component& ref = *c;
  // Most objects carry a few components: grow once, not at every add.
  if (components_.capacity() == 0) components_.reserve(4);
  components_.push_back(std::move(c));
  // Told last, when owner, type and list entry are all in place.
  world_->componentAdded(ref);
  return ref;
}

Component* GameObject::getComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (c->alive() && type.isInstance(*c)) return c.get();
  return nullptr;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  GameObject* p = transform_.parent_;
  refreshActive(p ? p->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
  bool now = !template_ && parentActive && activeSelf_;
  // Descendants depend on this flag, so an unchanged one ends the walk: switching on a child of an
  // inactive parent stops here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Children first when switching off is not needed: each component only
  // looks at its own object's flag, which is final by now.
  for (size_t i = 0; i < components_.size(); ++i) world_->callableChanged(*components_[i]);
  for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->refreshActive(now);
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* g = transform_.parent_; g; g = g->transform_.parent_) p = g->name_ + "/" + p;
  return p;
}

}  // namespace kestrel
