/*
 * Computes a hilly height field from layered noise, and the colours and change key that go with
 * it. One private function gives the continuous height at a local point, and gridHeight samples it
 * at the vertices. heightAt interpolates between those vertices rather than sampling the noise
 * directly, which keeps it on the drawn triangles. Heights are relative to the object until
 * heightAt adds the object's y.
 */
#include "platform/render/terrain.h"

#include <cmath>

#include "platform/core/transform.h"
#include "platform/math/mathf.h"

namespace kestrel {
namespace {

// Unsigned arithmetic makes overflow wrap and lets negative coordinates in; the same inputs give
// the same bits on each call.
uint32_t hash(int seed, int x, int z) {
  uint32_t h = static_cast<uint32_t>(seed) * 0x9E3779B1u;
  h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
  h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
  h ^= static_cast<uint32_t>(z) * 0xC2B2AE3Du;
  h = (h ^ (h >> 13)) * 0x27D4EB2Fu;
  return h ^ (h >> 16);
}

float lattice(int seed, int x, int z) {
  // 24 bits fit a float exactly, and dividing by their largest value gives 0 to 1 with both ends
  // included.
  return static_cast<float>(hash(seed, x, z) & 0xFFFFFF) / 16777215.0f;
}

float smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise in 0..1 with smooth steps between lattice points one unit apart.
float valueNoise(int seed, float x, float z) {
  // floor, unlike a plain cast, rounds down below zero: -0.25 lies in cell -1 at fraction 0.75.
  float fx = std::floor(x), fz = std::floor(z);
  int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
  float tx = smooth(x - fx), tz = smooth(z - fz);
  float a = mathf::lerpUnclamped(lattice(seed, ix, iz), lattice(seed, ix + 1, iz), tx);
  float b = mathf::lerpUnclamped(lattice(seed, ix, iz + 1), lattice(seed, ix + 1, iz + 1), tx);
  return mathf::lerpUnclamped(a, b, tz);
}

}  // namespace

int Terrain::cells() const { return mathf::clamp(resolution, 1, 1024); }

float Terrain::sample(float x, float z) const {
  float scale = noiseScale > 1e-3f ? noiseScale : 1e-3f;
  float sum = 0, amplitude = 0.5f, frequency = 1 / scale;
  for (int octave = 0; octave < 4; ++octave) {
    // Each octave gets its own seed, so the layers do not repeat one another's pattern.
    sum += amplitude * valueNoise(seed + octave * 1013, x * frequency, z * frequency);
    amplitude *= 0.5f;
    frequency *= 2.1f;
  }
  // sum is in 0..0.9375; lift it so most land stands above the water, some dips below.
  float h = heightScale * (sum / 0.9375f - 0.3f);
  float r = std::sqrt(x * x + z * z);
  // With radius 70 and blend 150, a point 145 from the centre gives 0.5. A blend of 0 becomes a
  // hard step instead of a division by zero.
  float t =
      blendDistance > 0 ? mathf::clamp01((r - flatRadius) / blendDistance) : (r > flatRadius ? 1.0f : 0.0f);
  return h * smooth(t);
}

float Terrain::gridHeight(int i, int j) const {
  int n = cells();
  i = mathf::clamp(i, 0, n);
  j = mathf::clamp(j, 0, n);
  float half = size * 0.5f;
  return sample(-half + static_cast<float>(i) * cellSize(), -half + static_cast<float>(j) * cellSize());
}

float Terrain::heightAt(float x, float z) const {
  Vector3 origin = transform().position();
  // Set from code to nothing, or asked about no place: the flat centre's height,
  // never a grid index made from NaN.
  if (!(size > 0) || !std::isfinite(size) || !std::isfinite(x) || !std::isfinite(z)) return origin.y;
  int n = cells();
  float cell = cellSize();
  // Clamping happens while the value is still a float, because converting one too large for an int
  // is undefined.
  float u = mathf::clamp((x - origin.x + size * 0.5f) / cell, 0.0f, static_cast<float>(n));
  float v = mathf::clamp((z - origin.z + size * 0.5f) / cell, 0.0f, static_cast<float>(n));
  // The far edge belongs to the last cell: with 128 cells, u = 128 gives i = 127 and a fraction of
  // 1.
  int i = mathf::clamp(static_cast<int>(std::floor(u)), 0, n - 1);
  int j = mathf::clamp(static_cast<int>(std::floor(v)), 0, n - 1);
  float fu = u - static_cast<float>(i), fv = v - static_cast<float>(j);
  // On the diagonal both formulas below reduce to h00 + fu * (h11 - h00), so the two triangles
  // meet without a step.
  float h00 = gridHeight(i, j), h11 = gridHeight(i + 1, j + 1);
  // The two triangles of the cell: (00, 10, 11) below the diagonal, (00, 11, 01) above.
  float h = fu >= fv ? h00 + fu * (gridHeight(i + 1, j) - h00) + fv * (h11 - gridHeight(i + 1, j))
                     : h00 + fv * (gridHeight(i, j + 1) - h00) + fu * (h11 - gridHeight(i, j + 1));
  return origin.y + h;
}

Color Terrain::colorAt(float height) const {
  float land = height - waterLevel;
  if (land < 1.5f) return shoreColor;
  if (land < 3.5f) return lerp(shoreColor, grassColor, (land - 1.5f) / 2.0f);
  // At a heightScale of 70 rock starts at 24.5 and snow at 42. The doubled factor reaches full
  // rock halfway, at 33.25.
  float rock = heightScale * 0.35f, snow = heightScale * 0.6f;
  if (height < rock) return grassColor;
  if (height < snow) return lerp(grassColor, rockColor, (height - rock) / (snow - rock) * 2.0f);
  // The small addend keeps the divisor above zero when heightScale is 0.
  return lerp(rockColor, snowColor, (height - snow) / (heightScale * 0.1f + 1e-3f));
}

// Hashes raw bytes, so any setting that alters vertices or land colours must be listed here.
// waterLevel counts because colorAt uses it; waterColor is left out.
uint64_t Terrain::shapeKey() const {
  // FNV-1a over the settings that shape the mesh and colour it.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* p, size_t n) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  };
  const float values[] = {size, heightScale, noiseScale, flatRadius, blendDistance, waterLevel};
  mix(values, sizeof values);
  const int ints[] = {resolution, seed};
  mix(ints, sizeof ints);
  const Color colors[] = {shoreColor, grassColor, rockColor, snowColor};
  mix(colors, sizeof colors);
  return h;
}

void Terrain::describe(TypeBuilder<Terrain>& b) {
  // These limits are declared for the described fields; cells, sample and heightAt guard
  // themselves as well, since code can set the members directly.
  KESTREL_FIELD(b, size).above(0);
  KESTREL_FIELD(b, resolution).atLeast(1).atMost(1024);
  KESTREL_FIELD(b, heightScale).atLeast(0);
  KESTREL_FIELD(b, noiseScale).above(0);
  KESTREL_FIELD(b, seed);
  KESTREL_FIELD(b, flatRadius).atLeast(0);
  KESTREL_FIELD(b, blendDistance).atLeast(0);
  KESTREL_FIELD(b, waterLevel);
  KESTREL_FIELD(b, shoreColor);
  KESTREL_FIELD(b, grassColor);
  KESTREL_FIELD(b, rockColor);
  KESTREL_FIELD(b, snowColor);
  KESTREL_FIELD(b, waterColor);
}

}  // namespace kestrel
