/*
 * Builds vertex and index lists for basic solids. Curved sides are given as functions of u and v
 * that AddGrid samples, and flat caps come from AddDisc. Triangles go through AddTriangle, which
 * reads the vertex normals to pick the winding, so vertices must be in the mesh first. Once the
 * geometry is complete Finish marks the mesh changed, and round shapes then call themselves with
 * halved counts and hang the result on through WithCoarser. Shared keeps one default-sized mesh
 * per name.
 */
#include "engine/render/MeshPrimitives.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

constexpr float kTau = glm::two_pi<float>();

struct SurfacePoint {
  glm::vec3 position;
  glm::vec3 normal;
};

std::uint32_t AddVertex(Mesh& mesh, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
  mesh.positions.push_back(p);
  mesh.normals.push_back(n);
  mesh.uvs.push_back(uv);
  return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

// Winds the triangle outward (along its vertex normals) whatever order the caller gave.
void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const glm::vec3 face = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
  // The sum is not normalised because just the sign of the dot product matters. A triangle without
  // area gives zero and keeps the caller's order.
  const glm::vec3 normal = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
  if (glm::dot(face, normal) < 0.0f) std::swap(b, c);
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A (segU+1) x (segV+1) vertex grid over a parametric surface with u, v in [0, 1].
void AddGrid(Mesh& mesh, int segU, int segV, const std::function<SurfacePoint(float, float)>& surface) {
  // The mesh may already hold other parts, so the grid's indices start after them.
  const auto base = static_cast<std::uint32_t>(mesh.positions.size());
  // Both loops include their end. On a closed shape the last column repeats the first one's
  // positions with u = 1, so the texture does not run backwards across the seam.
  for (int j = 0; j <= segV; ++j) {
    for (int i = 0; i <= segU; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(segU);
      const float v = static_cast<float>(j) / static_cast<float>(segV);
      const SurfacePoint s = surface(u, v);
      AddVertex(mesh, s.position, s.normal, {u, v});
    }
  }
  const auto row = static_cast<std::uint32_t>(segU + 1);
  for (int j = 0; j < segV; ++j) {
    for (int i = 0; i < segU; ++i) {
      // Vertices lie row by row. With segU = 32 a row holds 33, so cell i = 2, j = 1 starts at
      // base + 35 and the vertex one row on is base + 68.
      const std::uint32_t i00 = base + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
      const std::uint32_t i10 = i00 + 1, i01 = i00 + row, i11 = i01 + 1;
      AddTriangle(mesh, i00, i10, i11);
      AddTriangle(mesh, i00, i11, i01);
    }
  }
}

// A flat disc at height y, facing up (+1) or down (-1).
void AddDisc(Mesh& mesh, float y, float radius, int segments, float facing) {
  const glm::vec3 normal(0.0f, facing, 0.0f);
  const std::uint32_t centre = AddVertex(mesh, {0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
  // The rim gets vertices of its own, since its normals differ from those of the side it meets.
  // Its last vertex repeats the first, so the fan below needs no wrap-around.
  for (int i = 0; i <= segments; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
    AddVertex(mesh, {radius * std::cos(a), y, radius * std::sin(a)}, normal,
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (int i = 0; i < segments; ++i) {
    AddTriangle(mesh, centre, centre + 1 + static_cast<std::uint32_t>(i), centre + 2 + static_cast<std::uint32_t>(i));
  }
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh) {
  mesh->MarkChanged();
  return mesh;
}

// Unit vector in the XZ plane: angle 0 is +X and a quarter turn is +Z.
glm::vec3 Ring(float angle) { return {std::cos(angle), 0.0f, std::sin(angle)}; }

// A coarser cut keeps at least this many segments around.
constexpr int kFewestSegments = 6;

// How far a circle of `radius` cut into `steps` straight segments per turn strays from the
// true circle (at the middle of a segment). A grid's diagonals stray by up to the sum of its
// two directions' strays.
float Stray(float radius, int steps) {
  // The middle of a segment lies at radius * cos(pi / steps) from the centre. Radius 0.5 in 16
  // steps strays about 0.0096.
  return radius * (1.0f - std::cos(glm::pi<float>() / static_cast<float>(steps)));
}

// Hangs `coarse` under `fine` for as long as its outline, which strays `stray` (in mesh units)
// from the true shape, stays within half a pixel.
std::shared_ptr<Mesh> WithCoarser(std::shared_ptr<Mesh> fine, std::shared_ptr<Mesh> coarse, float stray) {
  fine->coarser = std::move(coarse);
  // Bounds radius in pixels at which the stray covers half a pixel: a radius of 0.5 with a stray
  // of 0.0192 gives about 13. The floor avoids dividing by zero for a shape of zero radius.
  fine->coarserWithinPixels = 0.5f * fine->BoundsRadius() / std::max(stray, 1e-9f);
  return fine;
}

}  // namespace

std::shared_ptr<Mesh> MeshPrimitives::Box(const glm::vec3& size) {
  auto mesh = std::make_shared<Mesh>();
  const glm::vec3 h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    // Each face has four vertices of its own, 24 in all, because a shared corner could hold just
    // one normal and the edges would shade as if rounded.
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 normal(0.0f);
      normal[axis] = sign;
      const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
      const auto base = static_cast<std::uint32_t>(mesh->positions.size());
      for (int corner = 0; corner < 4; ++corner) {
        // Corners run around the face: (-1,-1), (1,-1), (1,1), (-1,1). The two triangles below
        // rely on that order to split it along the diagonal from corner 0 to corner 2.
        const float cu = (corner == 1 || corner == 2) ? 1.0f : -1.0f;
        const float cv = corner >= 2 ? 1.0f : -1.0f;
        glm::vec3 p(0.0f);
        p[axis] = sign * h[axis];
        p[ua] = cu * h[ua];
        p[va] = cv * h[va];
        AddVertex(*mesh, p, normal, {cu * 0.5f + 0.5f, cv * 0.5f + 0.5f});
      }
      AddTriangle(*mesh, base, base + 1, base + 2);
      AddTriangle(*mesh, base, base + 2, base + 3);
    }
  }
  return Finish(mesh);
}

std::shared_ptr<Mesh> MeshPrimitives::Sphere(float radius, int segments, int rings) {
  auto mesh = std::make_shared<Mesh>();
  // Fewer sides or rings would enclose no volume, and a count of zero would divide by zero in
  // AddGrid.
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  AddGrid(*mesh, segments, rings, [radius](float u, float v) {
    // Latitude runs from the bottom pole at v = 0 to the top pole at v = 1.
    const float lat = glm::pi<float>() * (v - 0.5f);
    const glm::vec3 n = Ring(kTau * u) * std::cos(lat) + glm::vec3(0.0f, std::sin(lat), 0.0f);
    return SurfacePoint{n * radius, n};
  });
  Finish(mesh);
  // Ends the recursion. The default 32 x 16 sphere gets cuts of 16 x 8 and 8 x 4; the next would
  // have 4 segments, below the minimum.
  if (segments / 2 < kFewestSegments || rings / 2 < 2) return mesh;
  const int fewer = segments / 2, fewerRings = rings / 2;
  // Rings span half a turn, so a full circle has twice as many steps.
  return WithCoarser(mesh, Sphere(radius, fewer, fewerRings), Stray(radius, fewer) + Stray(radius, 2 * fewerRings));
}

std::shared_ptr<Mesh> MeshPrimitives::Cylinder(float radius, float height, int segments) {
  auto mesh = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  // One row is enough, as the side is straight along its height; for the same reason only the
  // segments count towards the stray.
  AddGrid(*mesh, segments, 1, [=](float u, float v) {
    const glm::vec3 n = Ring(kTau * u);
    return SurfacePoint{n * radius + glm::vec3(0.0f, -h + v * height, 0.0f), n};
  });
  AddDisc(*mesh, h, radius, segments, 1.0f);
  AddDisc(*mesh, -h, radius, segments, -1.0f);
  Finish(mesh);
  if (segments / 2 < kFewestSegments) return mesh;
  return WithCoarser(mesh, Cylinder(radius, height, segments / 2), Stray(radius, segments / 2));
}

std::shared_ptr<Mesh> MeshPrimitives::Cone(float radius, float height, int segments) {
  auto mesh = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  // The side falls by height while it widens by radius, so a normal perpendicular to it rises
  // radius / height per unit outward.
  const float slope = radius / std::max(height, 1e-6f);
  AddGrid(*mesh, segments, 1, [=](float u, float v) {
    const glm::vec3 ring = Ring(kTau * u);
    const glm::vec3 n = glm::normalize(ring + glm::vec3(0.0f, slope, 0.0f));
    // At v = 1 the whole row meets at the apex, yet each vertex keeps the normal of its own
    // direction for shading.
    return SurfacePoint{ring * radius * (1.0f - v) + glm::vec3(0.0f, -h + v * height, 0.0f), n};
  });
  AddDisc(*mesh, -h, radius, segments, -1.0f);
  Finish(mesh);
  if (segments / 2 < kFewestSegments) return mesh;
  return WithCoarser(mesh, Cone(radius, height, segments / 2), Stray(radius, segments / 2));
}

std::shared_ptr<Mesh> MeshPrimitives::Capsule(float radius, float height, int segments, int rings) {
  auto mesh = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  // Half the length of the straight part. A height below twice the radius gives 0, leaving a full
  // sphere that is taller than the height asked for.
  const float half = std::max(height * 0.5f - radius, 0.0f);
  // One latitude sweep with the equator stretched into the straight part; rings a cap.
  AddGrid(*mesh, segments, 2 * rings + 1, [=](float u, float v) {
    // t counts grid rows. With 8 rings, 0 to 8 is the bottom cap, 8 to 9 the straight part and 9
    // to 17 the top cap. Rows 8 and 9 both land on latitude 0, since the top half subtracts the
    // extra row.
    const float t = v * static_cast<float>(2 * rings + 1);
    const float r = static_cast<float>(rings);
    // The switch sits midway between two rows, so rounding in t cannot put a row in the wrong
    // half.
    const bool top = t > r + 0.5f;
    const float capT = top ? t - 1.0f : t;
    const float lat = glm::half_pi<float>() * std::clamp(capT / r - 1.0f, -1.0f, 1.0f);
    const glm::vec3 n = Ring(kTau * u) * std::cos(lat) + glm::vec3(0.0f, std::sin(lat), 0.0f);
    // The cap centre slides from -half to half across the straight row, which meets both caps
    // without a jump.
    const float centreY = t < r ? -half : (t > r + 1.0f ? half : -half + (t - r) * 2.0f * half);
    return SurfacePoint{n * radius + glm::vec3(0.0f, centreY, 0.0f), n};
  });
  Finish(mesh);
  if (segments / 2 < kFewestSegments || rings / 2 < 2) return mesh;
  // A cap's rings span a quarter turn.
  const int fewer = segments / 2, fewerRings = rings / 2;
  return WithCoarser(mesh, Capsule(radius, height, fewer, fewerRings), Stray(radius, fewer) + Stray(radius, 4 * fewerRings));
}

std::shared_ptr<Mesh> MeshPrimitives::Torus(float majorRadius, float minorRadius, int segments, int sides) {
  auto mesh = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  AddGrid(*mesh, segments, sides, [=](float u, float v) {
    const glm::vec3 ring = Ring(kTau * u);
    const float a = kTau * v;
    // The tube's cross-section lies in the plane of ring and +Y; v = 0 is the outermost point.
    const glm::vec3 n = ring * std::cos(a) + glm::vec3(0.0f, std::sin(a), 0.0f);
    return SurfacePoint{ring * majorRadius + n * minorRadius, n};
  });
  Finish(mesh);
  if (segments / 2 < kFewestSegments || sides / 2 < 3) return mesh;
  const int fewer = segments / 2, fewerSides = sides / 2;
  // The outer rim is the largest circle around the axis, so it sets the stray of the segments.
  return WithCoarser(mesh, Torus(majorRadius, minorRadius, fewer, fewerSides),
                     Stray(majorRadius + minorRadius, fewer) + Stray(minorRadius, fewerSides));
}

std::shared_ptr<Mesh> MeshPrimitives::Quad(float width, float height) {
  auto mesh = std::make_shared<Mesh>();
  AddGrid(*mesh, 1, 1, [=](float u, float v) {
    return SurfacePoint{{(u - 0.5f) * width, (v - 0.5f) * height, 0.0f}, {0.0f, 0.0f, -1.0f}};
  });
  return Finish(mesh);
}

std::shared_ptr<Mesh> MeshPrimitives::Shared(std::string_view name) {
  // The transparent comparator std::less<> lets find take a string_view without building a string.
  static const std::map<std::string, std::function<std::shared_ptr<Mesh>()>, std::less<>> makers = {
      {"Box", [] { return Box(); }},         {"Sphere", [] { return Sphere(); }}, {"Cylinder", [] { return Cylinder(); }},
      {"Cone", [] { return Cone(); }},       {"Capsule", [] { return Capsule(); }}, {"Torus", [] { return Torus(); }},
      {"Quad", [] { return Quad(); }},
  };
  static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  auto maker = makers.find(name);
  // Returns before anything is stored, so unknown names never enter the cache.
  if (maker == makers.end()) return nullptr;
  return made.emplace(std::string(name), maker->second()).first->second;
}

}  // namespace engine
