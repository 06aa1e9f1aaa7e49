/*
 * Three vertex and fragment shader pairs that turn world-space geometry into fogged, lit surfaces,
 * a sky gradient and soft particles. Each vertex shader's outputs must match its fragment shader's
 * inputs in name and type, and the fixed attribute locations must match the vertex arrays bound
 * for the draw. The sky needs no attributes, just three vertices numbered from 0, and it lands at
 * middle depth, so the depth test can't be relied on to keep it behind the scene.
 */
#include "platform/render/gl/scene_shaders.h"

namespace kestrel::gl::shaders {

// Every mesh has flat normals (one per triangle, on all three corners), so
// the diffuse light is the same across a triangle: it is worked out per
// vertex, and the fragments keep only the view-dependent parts (highlight, fog).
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
uniform vec3 uToLight;  // unit, towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
out vec3 vToEye;  // from the surface to the camera
out vec4 vColor;  // lit, before the highlight and fog
flat out vec3 vNormal;
flat out float vShininess;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vToEye = uCameraPos - world.xyz;
  // Scales are near uniform in this game; normalising is enough.
  vec3 n = normalize(mat3(model) * aNormal);
  vNormal = n;
  vec4 color = iParams.x > 0.5 ? vec4(iTint.rgb, aColor.a * iTint.a) : aColor * iTint;
  bool unlit = iParams.z > 0.5;
  float diffuse = max(dot(n, uToLight), 0.0);
  vColor = unlit ? color : vec4(color.rgb * (uAmbient + uLightColor * diffuse), color.a);
  vShininess = unlit || diffuse <= 0.0 ? 0.0 : iParams.y;
  gl_Position = uViewProj * world;
}
)";

// A shininess of zero marks unlit surfaces and those turned from the light, and skips the
// highlight. Fog comes last, so it covers the highlight and unlit colours too, but leaves alpha
// alone. With a range of 50 to 150, a point 100 away is half fog; the 0.001 floor avoids dividing
// by zero when start and end are equal.
const char* const kLitFragment = R"(
in vec3 vToEye;
in vec4 vColor;
flat in vec3 vNormal;
flat in float vShininess;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, end (metres)
out vec4 fragColor;
void main() {
  vec3 color = vColor.rgb;
  if (vShininess > 0.0) {
    vec3 h = normalize(uToLight + normalize(vToEye));
    float s = max(dot(vNormal, h), 0.0);  // to the 32nd power by squaring: no exp and log per pixel
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    color += uLightColor * (vShininess * s);
  }
  float fog = clamp((length(vToEye) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

// The far plane's points are an affine function of the screen position (w is
// the same all over it), so the ray to them is interpolated exactly and the
// fragments only normalise it.
const char* const kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
out vec3 vRay;
void main() {
  // A triangle that covers the screen: (-1,-1), (3,-1), (-1,3).
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vRay = far.xyz / far.w - uCameraPos;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Here up is the sine of the ray's angle above the horizon: the top colour is reached at 0.55,
// about 33 degrees, and the lower one at -0.08, under 5 degrees down. Both branches give uHorizon
// at 0, so no seam shows.
const char* const kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBelow;
out vec4 fragColor;
void main() {
  float up = vRay.y * inversesqrt(dot(vRay, vRay));
  vec3 color = up >= 0.0 ? mix(uHorizon, uTop, smoothstep(0.0, 0.55, up))
                         : mix(uHorizon, uBelow, smoothstep(0.0, 0.08, -up));
  fragColor = vec4(color, 1.0);
}
)";

// Positions arrive already in world space, so there is no model matrix; aCorner doesn't move the
// vertex and only tells the fragments where they lie within the spot.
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

// Opacity is full up to r = 0.35, half at 0.675 and zero from 1 outwards, which hides the quad's
// corners. Fog lowers alpha instead of mixing in a fog colour, so distant particles fade into what
// is already drawn; this needs blending by source alpha.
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
