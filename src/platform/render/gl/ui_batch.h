#pragma once
// The UI's vertices of one frame and the draw calls over them. Quads keep
// their order (the UI is drawn back to front); consecutive quads on the same
// texture share one draw call, so a frame costs one call per texture change.

#include <array>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace kestrel {

struct UiVertex {
  float x, y;        // screen pixels, top-left origin
  float u, v;        // texture coordinates
  float r, g, b, a;  // premultiplied colour
};

struct UiDrawCall {
  unsigned texture = 0;  // a GL texture name (or any handle in tests)
  int firstVertex = 0;
  int vertexCount = 0;  // six per quad (two triangles)
};

class UiBatch {
 public:
  void clear();
  // Corners top-left, top-right, bottom-right, bottom-left; uv0 at the
  // top-left corner, uv1 at the bottom-right. Invisible quads (alpha 0) are
  // dropped, so they neither cost vertices nor break a batch.
  void addQuad(unsigned texture, const std::array<Vector2, 4>& corners, Vector2 uv0, Vector2 uv1,
               Color color);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<UiDrawCall>& drawCalls() const { return calls_; }

 private:
  std::vector<UiVertex> vertices_;
  std::vector<UiDrawCall> calls_;
};

}  // namespace kestrel
