// GLSL bodies of the renderer's programs, written for both GLSL 3.30 core and GLSL ES 3.00;
// ShaderProgram puts the right #version line in front.
#pragma once

#include <string>

namespace engine::ShaderSources {

// Mesh attributes: 0 position, 1 normal, 2 uv, 3 colour, 4-7 per-instance model matrix.
extern const char* const kMeshVertex;
// Positions, normals (w: interior mark) and the model matrix only, for the planet's triplanar
// fragment; picks the interior layer's tint and emission per vertex.
extern const char* const kPlanetVertex;
// Lighting(normal, world position) for lit fragments; WithLighting puts it before a body.
extern const char* const kLighting;
std::string WithLighting(const char* fragmentBody);
extern const char* const kLitFragment;
extern const char* const kUnlitFragment;
extern const char* const kTriplanarFragment;
extern const char* const kStarVertex;
extern const char* const kStarFragment;
// One triangle over the whole frame (no attributes) giving every pixel the colour and depth of
// two textures of the frame's size, moved by uShift pixels (uBackground where nothing moved in).
extern const char* const kCopyVertex;
extern const char* const kCopyFragment;
// UI attributes: 0 position (pixels), 1 uv, 2 colour. The UI fragment tints the texture's
// colour; the coverage fragment (glyphs) takes the texture's red channel as coverage; the solid
// fragment is the colour alone.
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kUiCoverageFragment;
extern const char* const kUiSolidFragment;
extern const char* const kUiHeldVertex;
extern const char* const kUiHeldFragment;

}  // namespace engine::ShaderSources
