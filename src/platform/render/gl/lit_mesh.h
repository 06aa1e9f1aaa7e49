#pragma once
// A lit mesh on the GPU: one vertex buffer of Model::Vertex triangles and a
// vertex array that also reads the shared per-instance buffer (model matrix,
// tint, parameters), so each mesh draws all its instances in one call.
// Include only from the renderer's .cpp files.

#include <epoxy/gl.h>

#include <vector>

#include "platform/render/model.h"

namespace kestrel::gl {

// Floats per instance: a column-major 4x4 matrix, a tint, parameters.
constexpr int kInstanceFloats = 24;

class LitMesh {
 public:
  LitMesh() = default;
  LitMesh(const LitMesh&) = delete;
  LitMesh& operator=(const LitMesh&) = delete;
  ~LitMesh();

  // Uploads the triangles; `instanceBuffer` is the buffer instance data is
  // streamed into before each draw.
  void upload(const std::vector<Model::Vertex>& vertices, GLuint instanceBuffer);
  // Draws `instances` instances already in the instance buffer.
  void draw(int instances) const;
  // The same for the vertices first .. first + count - 1 alone.
  void drawRange(int first, int count, int instances) const;
  int vertexCount() const { return count_; }

 private:
  GLuint vao_ = 0, vbo_ = 0;
  int count_ = 0;
};

}  // namespace kestrel::gl
