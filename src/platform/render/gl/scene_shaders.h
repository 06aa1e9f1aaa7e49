#pragma once
// GLSL sources of the 3D passes, written to compile both as GLSL 3.30 core
// and GLSL ES 3.00 (gl::versionHeader() adds the version line).

namespace kestrel::gl::shaders {

// Lit, instanced: per-vertex position/normal/colour, per-instance model
// matrix, tint and parameters (x: 1 replaces the colour, 0 multiplies;
// y: shininess; z: 1 draws unlit). Lambert + ambient, a Blinn highlight, fog.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// The sky: one full-screen triangle, the gradient by view ray height.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Camera-facing particle quads, a soft round spot, fog.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

}  // namespace kestrel::gl::shaders
