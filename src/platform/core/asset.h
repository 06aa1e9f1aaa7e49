#pragma once
// Asset<T>: a shared, read-only resource loaded by name (a sound clip, a
// picture, a material). Scene files name it; `T::load(name)` finds it and
// returns null for a name it does not know. `T::kAssetType` names the kind.

#include <memory>
#include <string>

#include "platform/core/ref.h"

namespace kestrel {

template <class T>
class Asset {
 public:
  using AssetType = T;

  Asset() = default;
  Asset(std::shared_ptr<const T> p) : p_(std::move(p)) {}
  static Asset load(const std::string& name) { return Asset(T::load(name)); }

  const T* get() const { return p_.get(); }
  const T* operator->() const { return &deref(); }
  const T& operator*() const { return deref(); }
  const T& deref() const {
    if (!p_) throwMissing(T::kAssetType, false);
    return *p_;
  }
  explicit operator bool() const { return p_ != nullptr; }
  friend bool operator==(const Asset& a, const Asset& b) { return a.p_ == b.p_; }

 private:
  std::shared_ptr<const T> p_;
};

}  // namespace kestrel
