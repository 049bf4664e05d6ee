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
  vNormal = transpose(inverse(mat3(aModel))) * aNormal;
  vUv = aUv * uTexST.xy + uTexST.zw;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec4 albedo = uColor * vColor * texture(uMainTex, vUv);
  float diffuse = max(dot(normalize(vNormal), -uLightDir), 0.0);
  fragColor = vec4(albedo.rgb * (uAmbient + uLightColor * diffuse), albedo.a);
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
// need no uvs and neighbouring chunks line up.
const char* const kTriplanarFragment = R"(
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec4 uTexST;
uniform float uTriplanarScale;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 w = pow(abs(n), vec3(4.0));
  w /= max(w.x + w.y + w.z, 1e-5);
  vec3 p = vWorld * uTriplanarScale;
  vec4 tx = texture(uMainTex, p.zy * uTexST.xy + uTexST.zw);
  vec4 ty = texture(uMainTex, p.xz * uTexST.xy + uTexST.zw);
  vec4 tz = texture(uMainTex, p.xy * uTexST.xy + uTexST.zw);
  vec4 albedo = uColor * vColor * (tx * w.x + ty * w.y + tz * w.z);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  fragColor = vec4(albedo.rgb * (uAmbient + uLightColor * diffuse), albedo.a);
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
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
}
)";

const char* const kUiFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in float vMode;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  if (vMode > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = vColor * t;
}
)";

}  // namespace engine::ShaderSources
