/*
 * Keeps one table of 32 layer names, built on first use and shared by lookups, masks and renames.
 * An empty string marks an unnamed number. A renamed layer shows from the next lookup, while masks
 * built earlier keep their bits.
 */
#include "platform/core/layers.h"

#include <array>

namespace kestrel {
namespace {

std::array<std::string, Layers::kCount>& names() {
  static std::array<std::string, Layers::kCount> table = [] {
    std::array<std::string, Layers::kCount> t;
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    t[8] = "enemy";
    t[9] = "Ground";
    t[10] = "Player";
    t[11] = "Terrain";
    t[12] = "Projectile";
    return t;
  }();
  return table;
}

}  // namespace

// When two layers share a name, the lowest number wins.
int Layers::nameToLayer(std::string_view name) {
  const auto& t = names();
  for (int i = 0; i < kCount; ++i)
    if (!t[i].empty() && t[i] == name) return i;
  return -1;
}

const std::string& Layers::layerToName(int layer) {
  static const std::string none;
  return layer >= 0 && layer < kCount ? names()[layer] : none;
}

// "Water" and "UI" together give bits 4 and 5, 0x30.
uint32_t Layers::mask(std::initializer_list<std::string_view> list) {
  uint32_t m = 0;
  for (auto n : list) m |= maskOf(nameToLayer(n));
  return m;
}

void Layers::define(int layer, std::string name) {
  if (layer >= 0 && layer < kCount) names()[layer] = std::move(name);
}

}  // namespace kestrel
