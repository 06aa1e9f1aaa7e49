/*
 * Holds the GLSL for three vertex and fragment pairs: lit meshes, sky and particles. The outputs
 * of each vertex shader match the inputs of its fragment shader by name, and attribute locations
 * must agree with the buffers bound at draw time. The lit and particle pairs compute fog by the
 * same formula from world positions, while the sky has none.
 */
#include "platform/render/gl/scene_shaders.h"

namespace kestrel::gl::shaders {

// When the tint replaces the colour, the mesh's alpha still multiplies, so a fade stored in vertex
// alpha, as in shadowDisc, survives. The normal leaves here unnormalised and the fragment shader
// rescales it.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iTint;
layout(location = 8) in vec4 iParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vShade;  // x: shininess, y: unlit
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // Scales are near uniform in this game; normalising is enough.
  vNormal = mat3(model) * aNormal;
  vColor = iParams.x > 0.5 ? vec4(iTint.rgb, aColor.a * iTint.a) : aColor * iTint;
  vShade = iParams.yz;
  gl_Position = uViewProj * world;
}
)";

// Unlit surfaces skip the lighting but still get fog. With fog from 50 to 150, a point 100 away
// takes half the fog colour; the 0.001 floor avoids dividing by zero when start equals end.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vShade;
uniform vec3 uToLight;  // unit, towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, end (metres)
out vec4 fragColor;
void main() {
  vec3 color = vColor.rgb;
  if (vShade.y < 0.5) {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uToLight), 0.0);
    color = vColor.rgb * (uAmbient + uLightColor * diffuse);
    if (vShade.x > 0.0 && diffuse > 0.0) {
      vec3 h = normalize(uToLight + normalize(uCameraPos - vWorld));
      color += uLightColor * (vShade.x * pow(max(dot(n, h), 0.0), 32.0));
    }
  }
  float fog = clamp((length(vWorld - uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

// Corners come from gl_VertexID, so the draw needs three vertices and no attributes. Depth is
// mid-range, not far, so draw order or depth state must keep the sky behind the scene.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
  // A triangle that covers the screen: (-1,-1), (3,-1), (-1,3).
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The ray runs from the camera to an unprojected far-plane point, so both uniforms must describe
// the same camera. Both gradients start at uHorizon, which leaves no seam at dir.y 0.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBelow;
out vec4 fragColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  vec3 color = dir.y >= 0.0 ? mix(uHorizon, uTop, smoothstep(0.0, 0.55, dir.y))
                            : mix(uHorizon, uBelow, smoothstep(0.0, 0.08, -dir.y));
  fragColor = vec4(color, 1.0);
}
)";

// Positions arrive in world space, so the quads must already be turned to the camera.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  vWorld = aPosition;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Fog lowers alpha instead of mixing in a colour. The rgb is not premultiplied, so blending must
// apply the alpha.
const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  float r = length(vCorner);
  float spot = 1.0 - smoothstep(0.35, 1.0, r);
  float fog = clamp((length(vWorld - uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  fragColor = vec4(vColor.rgb, vColor.a * spot * (1.0 - fog));
}
)";

}  // namespace kestrel::gl::shaders
