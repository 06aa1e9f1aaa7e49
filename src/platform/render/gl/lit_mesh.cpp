/*
 * Keeps a mesh's triangles in a vertex buffer and records, in one vertex array, how a shader reads
 * them together with per-instance data. upload() must run before a draw shows anything, since
 * count_ stays 0 until then and drawRange() rejects the call. The instance buffer belongs to the
 * caller, so the destructor deletes only the two objects made here.
 */
#include "platform/render/gl/lit_mesh.h"

#include <cstddef>

namespace kestrel::gl {

LitMesh::~LitMesh() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void LitMesh::upload(const std::vector<Model::Vertex>& vertices, GLuint instanceBuffer) {
  if (!vao_) glGenVertexArrays(1, &vao_);
  if (!vbo_) glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Model::Vertex)),
               vertices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(Model::Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Model::Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Model::Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Model::Vertex, color)));
  // glVertexAttribPointer remembers the buffer bound at the time of the call, so this switch sends
  // the attributes below to the instance data.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const GLsizei instanceStride = kInstanceFloats * sizeof(float);
  // Locations 3 to 8 start at bytes 0, 16, 32, 48, 64 and 80 of a 96-byte record.
  for (int i = 0; i < 6; ++i) {  // four matrix columns, tint, parameters
    GLuint loc = static_cast<GLuint>(3 + i);
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, instanceStride,
                          reinterpret_cast<void*>(i * 4 * sizeof(float)));
    glVertexAttribDivisor(loc, 1);
  }
  glBindVertexArray(0);
  count_ = static_cast<int>(vertices.size());
}

void LitMesh::draw(int instances) const { drawRange(0, count_, instances); }

void LitMesh::drawRange(int first, int count, int instances) const {
  if (count <= 0 || instances <= 0 || first < 0 || first + count > count_) return;
  glBindVertexArray(vao_);
  glDrawArraysInstanced(GL_TRIANGLES, first, count, instances);
}

}  // namespace kestrel::gl
