#include "engine/render/ShaderSources.h"

namespace engine::ShaderSources {

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
uniform vec4 uTexST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // The cofactors are the inverse transpose up to a scale, which the fragment normalises away.
  vec3 c0 = aModel[0].xyz, c1 = aModel[1].xyz, c2 = aModel[2].xyz;
  mat3 cofactors = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  vNormal = cofactors * aNormal * sign(dot(c0, cross(c1, c2)));
  vUv = aUv * uTexST.xy + uTexST.zw;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// The planet's chunks carry only positions and normals, and every varying costs each triangle's
// set-up on a software renderer, so the planet passes on only what its fragment reads. The
// normal's w marks a vertex of cut rock (a hole's wall or floor): it takes the layer at its
// radius, picked here once per vertex so the fragment pays one interpolated tint and emission.
// The boundaries are waved by a little noise, blended over the noise's height (so the tint
// changes smoothly across a triangle, however large the reduction made it) and darkened along
// the seam; the deepest layer may glow, and its light reaches the walls just above it.
const char* const kPlanetVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
uniform vec4 uLayerTint[4];
uniform vec3 uLayerTop;
uniform vec4 uInterior;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLayer;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vec3 c0 = aModel[0].xyz, c1 = aModel[1].xyz, c2 = aModel[2].xyz;
  mat3 cofactors = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  vNormal = cofactors * aNormal.xyz * sign(dot(c0, cross(c1, c2)));
  gl_Position = uViewProj * world;
  vLayer = vec4(1.0, 1.0, 1.0, 0.0);
  if (aNormal.w > 0.5) {
    float wave = sin(dot(aPosition, vec3(2.3, 1.7, -1.9))) * sin(dot(aPosition, vec3(-1.3, 2.9, 1.1)));
    float r = length(aPosition) + uInterior.x * wave;
    float blend = max(uInterior.x, 0.1);
    vec3 below = vec3(1.0) - smoothstep(uLayerTop - blend, uLayerTop + blend, vec3(r));
    vec4 layer = mix(mix(mix(uLayerTint[0], uLayerTint[1], below.x), uLayerTint[2], below.y), uLayerTint[3], below.z);
    vec3 gap = abs(vec3(r) - uLayerTop);
    float seam = min(gap.x, min(gap.y, gap.z));
    layer.rgb *= 0.75 + 0.25 * smoothstep(0.0, 3.0 * blend, seam);
    float heat = clamp(1.0 - (r - uInterior.y) / uInterior.z, 0.0, 1.0) * uInterior.w;
    heat *= heat / max(uInterior.w, 1e-3);
    layer.rgb = mix(layer.rgb, uLayerTint[3].rgb, min(heat, 1.0) * 0.6);
    vLayer = vec4(layer.rgb, max(layer.a, heat));
  }
}
)";

// The light a lit surface gets: the key light, a sky term that is brighter on faces that turn
// towards the light and dimmer away from it, and a fill from the camera that fades out where
// the key light already shines, so every side that faces the viewer shows its shape.
const char* const kLighting = R"(
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFill;
uniform vec3 uEye;
vec3 Lighting(vec3 n, vec3 world) {
  float facing = dot(n, -uLightDir);
  float diffuse = max(facing, 0.0);
  vec3 sky = uAmbient * (0.75 + 0.25 * facing);
  vec3 toEye = normalize(uEye - world);
  float fill = max(dot(n, toEye), 0.0) * (1.0 - diffuse);
  return sky + uLightColor * diffuse + uFill * fill;
}
)";

std::string WithLighting(const char* fragmentBody) { return std::string(kLighting) + fragmentBody; }

const char* const kLitFragment = R"(
uniform sampler2D uMainTex;
uniform vec4 uColor;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec4 albedo = uColor * vColor * texture(uMainTex, vUv);
  fragColor = vec4(albedo.rgb * Lighting(normalize(vNormal), vWorld), albedo.a);
}
)";

const char* const kCopyVertex = R"(
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

const char* const kCopyFragment = R"(
uniform sampler2D uColor;
uniform sampler2D uDepth;
uniform ivec2 uShift;
uniform vec4 uBackground;
out vec4 fragColor;
void main() {
  ivec2 pixel = ivec2(gl_FragCoord.xy) - uShift;
  if (any(lessThan(pixel, ivec2(0))) || any(greaterThanEqual(pixel, textureSize(uColor, 0)))) {
    fragColor = uBackground;
    gl_FragDepth = 1.0;
    return;
  }
  fragColor = texelFetch(uColor, pixel, 0);
  gl_FragDepth = texelFetch(uDepth, pixel, 0).r;
}
)";

const char* const kUnlitFragment = R"(
uniform sampler2D uMainTex;
uniform vec4 uColor;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = uColor * vColor * texture(uMainTex, vUv);
}
)";

// Projects the texture along the three world axes and blends by the normal, so chunk meshes
// need no uvs and neighbouring chunks line up. Vertex colours are not read. Each pixel samples
// only its two strongest projections: the faintest one's weight is taken from all three, so it
// reaches zero wherever it is the faintest and the blend stays continuous. The three projections
// share one texel density, so one mip level, found from the world position's derivatives, serves
// both samples (a level per sample would jump where a pixel's strongest projection changes).
const char* const kTriplanarFragment = R"(
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec4 uTexST;
uniform float uTriplanarScale;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLayer;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 w = n * n;
  w *= w;
  w -= min(w.x, min(w.y, w.z));
  vec3 p = vWorld * uTriplanarScale;
  vec2 uvX = p.zy * uTexST.xy + uTexST.zw;
  vec2 uvY = p.xz * uTexST.xy + uTexST.zw;
  vec2 uvZ = p.xy * uTexST.xy + uTexST.zw;
  bool xFirst = w.x >= w.y && w.x >= w.z;
  bool yFirst = !xFirst && w.y >= w.z;
  bool xSecond = !xFirst && w.x > 0.0;
  bool ySecond = !yFirst && !xSecond && w.y > 0.0;
  vec2 firstUv = xFirst ? uvX : (yFirst ? uvY : uvZ);
  vec2 secondUv = xSecond ? uvX : (ySecond ? uvY : uvZ);
  float firstW = xFirst ? w.x : (yFirst ? w.y : w.z);
  float secondW = w.x + w.y + w.z - firstW;
  vec3 dx = dFdx(p), dy = dFdy(p);
  float texels = float(textureSize(uMainTex, 0).x) * length(uTexST.xy) * 0.7071;
  float lod = 0.5 * log2(max(dot(dx, dx), dot(dy, dy)) * texels * texels);
  vec3 t = textureLod(uMainTex, firstUv, lod).rgb * firstW + textureLod(uMainTex, secondUv, lod).rgb * secondW;
  t /= max(firstW + secondW, 1e-6);
  fragColor = vec4(uColor.rgb * t * vLayer.rgb * (Lighting(n, vWorld) + vLayer.a), uColor.a);
}
)";

const char* const kStarVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform float uPointScale;
out vec4 vColor;
void main() {
  vec4 p = uViewProj * vec4(aPosition, 1.0);
  gl_Position = p.xyww;
  gl_PointSize = max(aUv.x * uPointScale, 1.0);
  vColor = aColor;
}
)";

const char* const kStarFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
  float d = length(gl_PointCoord - vec2(0.5)) * 2.0;
  fragColor = vec4(vColor.rgb, 1.0 - smoothstep(0.5, 1.0, d));
}
)";

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
}
)";

const char* const kUiFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uTexture, vUv);
}
)";

const char* const kUiCoverageFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor * vec4(1.0, 1.0, 1.0, texture(uTexture, vUv).r);
}
)";

const char* const kUiSolidFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
)";

// The UI's held picture, already premultiplied, one texel to a pixel.
const char* const kUiHeldVertex = R"(
layout(location = 0) in vec2 aPosition;
uniform vec2 uScreen;
void main() {
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiHeldFragment = R"(
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
  fragColor = texelFetch(uPicture, ivec2(gl_FragCoord.xy), 0);
}
)";

}  // namespace engine::ShaderSources
