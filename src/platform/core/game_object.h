#pragma once
// A scene object: name, tag, layer, activation, a transform and components.
// Owned by its World; reached from elsewhere through Ref<GameObject>.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace kestrel {

class World;

class GameObject : public Object {
 public:
  static constexpr const char* kTypeName = "GameObject";

  GameObject(World& world, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);
  // Where a change of layer is noted, for a service that keeps a copy of it.
  void setLayerLog(std::vector<GameObject*>* log) { layerLog_ = log; }
  std::vector<GameObject*>* layerLog() const { return layerLog_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Templates are held by the scene to be copied; they never run.
  bool isTemplate() const { return template_; }
  // The path of names from the root, "Root/Child/Leaf".
  std::string path() const;

  template <class T>
  T& addComponent() {
    return static_cast<T&>(addComponent(TypeInfo::of<T>()));
  }
  Component& addComponent(const TypeInfo& type);

  // The first component of class T (or a subclass) on this object, else null.
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (c->alive())
        if (auto* t = detail::componentAs<T>(c.get())) return t;
    }
    return nullptr;
  }
  Component* getComponent(const TypeInfo& type) const;

  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) {
    T* found = nullptr;
    visit(includeInactive, [&](GameObject& g) {
      found = g.getComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    visit(includeInactive, [&](GameObject& g) {
      for (const auto& c : g.components_)
        if (c->alive())
          if (auto* t = detail::componentAs<T>(c.get())) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* getComponentInParent() {
    for (GameObject* g = this; g; g = g->transform_.parent_) {
      if (!g->activeInHierarchy_) continue;
      if (T* t = g->getComponent<T>()) return t;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;

  // Calls fn on this object and its descendants while fn returns true.
  template <class Fn>
  bool visit(bool includeInactive, Fn&& fn) {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!alive()) return true;
    if (!fn(*this)) return false;
    for (GameObject* child : transform_.children_)
      if (!child->visit(includeInactive, fn)) return false;
    return true;
  }
  void refreshActive(bool parentActive);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  std::vector<GameObject*>* layerLog_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool template_ = false;
  bool persistent_ = false;  // kept across scene loads
  bool destroyQueued_ = false;
  size_t slot_ = 0;  // index in the world's object list
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace kestrel
