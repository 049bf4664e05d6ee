/*
 * Builds the ribbon in three passes: the first measures the line's length, the second lays a pair
 * of vertices at each point, and the last joins neighbouring pairs with two triangles. Points are
 * brought into world space at each read.
 */
#include "engine/render/LineGeometry.h"

#include <vector>

#include "engine/core/Transform.h"

namespace engine {
namespace {

// Expects a unit vector. Near the Y axis the cross product with Y would shrink towards zero, so X
// is used there.
glm::vec3 AnyPerpendicular(const glm::vec3& v) {
  const glm::vec3 other = std::abs(v.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  return glm::normalize(glm::cross(v, other));
}

// The line's points in world space, read one at a time so a frame's ribbons need no storage.
class WorldPoints {
 public:
  explicit WorldPoints(const LineRenderer& line)
      : points(line.Positions()),
        local(!line.useWorldSpace && line.transform),
        toWorld(local ? line.transform->LocalToWorldMatrix() : glm::mat4(1.0f)) {}
  size_t Size() const { return points.size(); }
  glm::vec3 operator[](size_t i) const { return local ? glm::vec3(toWorld * glm::vec4(points[i], 1.0f)) : points[i]; }

 private:
  const std::vector<glm::vec3>& points;
  // Declared before toWorld, whose initialiser reads it.
  bool local;
  glm::mat4 toWorld;
};

// Direction from the point before to the point after, one-sided at the ends. Where these coincide,
// the previous tangent is kept instead of dividing by zero.
glm::vec3 TangentAt(const WorldPoints& points, size_t i, const glm::vec3& previous) {
  const glm::vec3 a = points[i == 0 ? 0 : i - 1];
  const glm::vec3 b = points[i + 1 < points.Size() ? i + 1 : i];
  const glm::vec3 d = b - a;
  const float len = glm::length(d);
  return len > 1e-7f ? d / len : previous;
}

}  // namespace

void LineGeometry::Append(const LineRenderer& line, const glm::vec3& cameraPosition, Mesh& mesh) {
  const WorldPoints points(line);
  if (points.Size() < 2) return;
  float total = 0.0f;
  for (size_t i = 1; i < points.Size(); ++i) total += glm::length(points[i] - points[i - 1]);

  // The mesh may already hold other ribbons, so the indices start after its vertices.
  const auto base = static_cast<std::uint32_t>(mesh.positions.size());
  glm::vec3 tangent(0.0f, 0.0f, 1.0f);
  float along = 0.0f;
  for (size_t i = 0; i < points.Size(); ++i) {
    if (i > 0) along += glm::length(points[i] - points[i - 1]);
    tangent = TangentAt(points, i, tangent);
    glm::vec3 toCamera = cameraPosition - points[i];
    toCamera = glm::length(toCamera) > 1e-7f ? glm::normalize(toCamera) : -tangent;
    glm::vec3 side = glm::cross(tangent, toCamera);
    // Seen end-on the ribbon has no preferred side; any perpendicular keeps it valid.
    side = glm::length(side) > 1e-6f ? glm::normalize(side) : AnyPerpendicular(tangent);
    // A line whose points all coincide has no length and takes its start width and colour
    // throughout.
    const float t = total > 0.0f ? along / total : 0.0f;
    const float halfWidth = 0.5f * glm::mix(line.startWidth, line.endWidth, t);
    const glm::vec4 color = glm::mix(line.startColor, line.endColor, t);
    const float u = line.textureMode == LineTextureMode::Stretch ? t : along;
    for (float v : {0.0f, 1.0f}) {
      mesh.positions.push_back(points[i] + side * halfWidth * (v * 2.0f - 1.0f));
      mesh.normals.push_back(toCamera);
      mesh.uvs.emplace_back(u, v);
      mesh.colors.push_back(color);
    }
  }
  for (std::uint32_t i = 0; i + 1 < points.Size(); ++i) {
    // Each point owns two vertices, v = 0 then v = 1. With base 4, the first segment gives (4, 5,
    // 7) and (4, 7, 6).
    const std::uint32_t a = base + 2 * i;
    mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
}

}  // namespace engine
