#pragma once
// Layers by name and number, and masks built from names. The first few are
// fixed; the game's own start at 8.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kestrel {

// A set of layers, as scene files write it: a list of layer names (or a number).
struct LayerMask {
  uint32_t value = 0xFFFFFFFFu;
  bool contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  friend bool operator==(LayerMask, LayerMask) = default;
};

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr uint32_t kAll = 0xFFFFFFFFu;

  // -1 for an unknown name.
  static int nameToLayer(std::string_view name);
  // "" for an unnamed layer.
  static const std::string& layerToName(int layer);
  // A mask of the named layers; unknown names add nothing.
  static uint32_t mask(std::initializer_list<std::string_view> names);
  static uint32_t maskOf(int layer) { return layer >= 0 && layer < kCount ? 1u << layer : 0u; }
  // Names a layer (content may add its own).
  static void define(int layer, std::string name);
};

}  // namespace kestrel
