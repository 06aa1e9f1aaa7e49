/*
 * Collects textured quads as premultiplied triangles, extending the last draw call while the
 * texture stays the same.
 */
#include "platform/render/gl/ui_batch.h"

namespace kestrel {

void UiBatch::clear() {
  vertices_.clear();
  calls_.clear();
}

void UiBatch::addQuad(unsigned texture, const std::array<Vector2, 4>& corners, Vector2 uv0, Vector2 uv1,
                      Color color) {
  // Written as a negated test so that a NaN alpha is dropped too.
  if (!(color.a > 0)) return;
  const float a = color.a > 1 ? 1 : color.a;
  const float r = color.r * a, g = color.g * a, b = color.b * a;
  const Vector2 uv[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
  const auto vertex = [&](int k) {
    return UiVertex{corners[k].x, corners[k].y, uv[k].x, uv[k].y, r, g, b, a};
  };
  // Only the last call is compared, since joining an earlier one would change the drawing order:
  // textures A, A, B, A give three calls starting at vertices 0, 12 and 18.
  if (calls_.empty() || calls_.back().texture != texture)
    calls_.push_back({texture, static_cast<int>(vertices_.size()), 0});
  for (int k : {0, 1, 2, 0, 2, 3}) vertices_.push_back(vertex(k));
  calls_.back().vertexCount += 6;
}

}  // namespace kestrel
