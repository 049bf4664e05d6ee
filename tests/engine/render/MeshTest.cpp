/*
 * Checks the geometry of generated primitives and the queries a Mesh answers about itself. The
 * primitive tests walk the index buffer triangle by triangle and compare winding, size and the
 * error of coarser versions with the exact shape. The Mesh tests damage or rebuild small meshes
 * and then ask for validation, normals or the cone around the face normals. Code that fills
 * positions and indices by hand calls MarkChanged before asking for the cone, so that the answer
 * matches the new geometry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"

namespace engine {
namespace {

struct PrimitiveCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  // Expected distance from the mesh's origin to its farthest point.
  float boundsRadius;
};

TEST(MeshPrimitives, AreValidWithUnitNormalsAndOutwardWinding) {
  // Sizes are full extents centred on the origin, so the radii use halves. The box of 2 x 4 x 6
  // reaches (1, 2, 3), which is sqrt(14). The cone of height 2 has its rim 1 below the centre and
  // 1 out, which is sqrt(2). The capsule's height of 3 includes its caps, giving 1.5.
  const PrimitiveCase cases[] = {
      {"box", [] { return MeshPrimitives::Box({2, 4, 6}); }, std::sqrt(1.0f + 4.0f + 9.0f)},
      {"sphere", [] { return MeshPrimitives::Sphere(6.0f, 24, 12); }, 6.0f},
      {"cylinder", [] { return MeshPrimitives::Cylinder(1.0f, 4.0f, 16); }, std::sqrt(1.0f + 4.0f)},
      {"cone", [] { return MeshPrimitives::Cone(1.0f, 2.0f, 16); }, std::sqrt(2.0f)},
      {"capsule", [] { return MeshPrimitives::Capsule(0.5f, 3.0f, 16, 6); }, 1.5f},
      {"torus", [] { return MeshPrimitives::Torus(2.0f, 0.5f, 24, 12); }, 2.5f},
      {"quad", [] { return MeshPrimitives::Quad(2.0f, 1.0f); }, std::sqrt(1.0f + 0.25f)},
  };
  for (const PrimitiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<Mesh> mesh = c.make();
    EXPECT_EQ(mesh->Validate(), "");
    // The loop below looks up normals by position index, so the two arrays must have equal length
    // before it runs.
    ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
    EXPECT_EQ(mesh->uvs.size(), mesh->positions.size());
    EXPECT_GT(mesh->TriangleCount(), 0);
    EXPECT_NEAR(mesh->BoundsRadius(), c.boundsRadius, c.boundsRadius * 0.02f);
    for (const glm::vec3& n : mesh->normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    int inward = 0;
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
      const glm::vec3 a = mesh->positions[mesh->indices[i]];
      const glm::vec3 b = mesh->positions[mesh->indices[i + 1]];
      const glm::vec3 d = mesh->positions[mesh->indices[i + 2]];
      // The cross product follows the winding order, and the summed vertex normals show which side
      // is meant to be outside. Only the sign of their dot product matters, so neither is
      // normalised, and a triangle with no area gives 0 and is not counted.
      const glm::vec3 face = glm::cross(b - a, d - a);
      const glm::vec3 normal = mesh->normals[mesh->indices[i]] + mesh->normals[mesh->indices[i + 1]] +
                               mesh->normals[mesh->indices[i + 2]];
      if (glm::dot(face, normal) < 0.0f) ++inward;
    }
    EXPECT_EQ(inward, 0);
  }
}

TEST(MeshPrimitives, SharedMeshesAreOnePerNameForTheRun) {
  const auto sphere = MeshPrimitives::Shared("Sphere");
  ASSERT_NE(sphere, nullptr);
  // Pointer equality is the point here: a second request must return the same mesh, because
  // renderers that share one mesh object can be drawn together.
  EXPECT_EQ(MeshPrimitives::Shared("Sphere"), sphere);
  EXPECT_NE(MeshPrimitives::Shared("Box"), sphere);
  EXPECT_NEAR(sphere->BoundsRadius(), 0.5f, 1e-4f);
  // An unknown name gives null, so callers have to check the result.
  EXPECT_EQ(MeshPrimitives::Shared("Dodecahedron"), nullptr);
}

// Each coarser cut has fewer triangles and is drawn only while its outline strays under half a
// pixel from the true shape: the worst edge of the cut, a chord cutting inside the shape, by at
// most half a pixel at the size the cut is allowed.
TEST(MeshPrimitives, CoarserCutsStayWithinHalfAPixelWhereTheyAreDrawn) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    std::function<float(const glm::vec3&)> depthInside;  // how far a point lies inside the true shape
  };
  // Each function measures against the exact shape. The capsule of height 2 and radius 0.5 has a
  // core segment from y = -0.5 to 0.5, and depth is taken from the nearest point of it. For the
  // cylinder the nearer of side wall and end cap counts.
  const Case cases[] = {
      {"sphere", MeshPrimitives::Sphere(0.5f), [](const glm::vec3& p) { return 0.5f - glm::length(p); }},
      {"capsule", MeshPrimitives::Capsule(0.5f, 2.0f),
       [](const glm::vec3& p) { return 0.5f - glm::length(p - glm::vec3(0.0f, glm::clamp(p.y, -0.5f, 0.5f), 0.0f)); }},
      {"cylinder", MeshPrimitives::Cylinder(0.5f, 2.0f),
       [](const glm::vec3& p) { return std::min(0.5f - glm::length(glm::vec2(p.x, p.z)), 1.0f - std::abs(p.y)); }},
  };
  for (const Case& c : cases) {
    int levels = 0;
    // Follows the chain from the finest mesh down. Each mesh owns the next coarser one and holds
    // the size up to which that one may replace it.
    for (const Mesh* fine = c.mesh.get(); fine->coarser; fine = fine->coarser.get(), ++levels) {
      const Mesh& coarse = *fine->coarser;
      EXPECT_LT(coarse.TriangleCount(), fine->TriangleCount()) << c.name;
      // The last cut has nothing coarser, so its own limit has no meaning and is not compared.
      if (coarse.coarser) {
        EXPECT_LT(coarse.coarserWithinPixels, fine->coarserWithinPixels) << c.name;
      }
      float worst = 0.0f;
      for (std::size_t t = 0; t + 2 < coarse.indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
          // The middle of a chord between two surface points is where it lies deepest inside a
          // round shape, so edge midpoints are enough to measure the error.
          const glm::vec3 mid = 0.5f * (coarse.positions[coarse.indices[t + e]] + coarse.positions[coarse.indices[t + (e + 1) % 3]]);
          worst = std::max(worst, c.depthInside(mid));
        }
      }
      // The limit is the mesh's radius on screen in pixels, so dividing by its radius in units
      // gives the scale. A limit of 13 pixels at radius 0.5 means 26 pixels per unit, where half a
      // pixel is about 0.019 units.
      const float pixelsPerUnit = fine->coarserWithinPixels / fine->BoundsRadius();
      EXPECT_LE(worst * pixelsPerUnit, 0.5f + 1e-3f) << c.name << " cut " << levels + 1;
      // The lower bound keeps the limit from being too cautious: a cut whose error is below a
      // quarter pixel could have been used at larger sizes.
      EXPECT_GT(worst * pixelsPerUnit, 0.25f) << c.name << " cut " << levels + 1 << " is kept from sizes it could serve";
    }
    EXPECT_EQ(levels, 2) << c.name;
  }
}

TEST(Mesh, ValidateNamesWhatIsWrong) {
  auto mesh = MeshPrimitives::Quad();
  // Three indices are added so that the count still divides by three and the out-of-range 99 is
  // the only mistake.
  mesh->indices.push_back(99);
  mesh->indices.push_back(0);
  mesh->indices.push_back(1);
  EXPECT_NE(mesh->Validate().find("99"), std::string::npos);
  mesh = MeshPrimitives::Quad();
  // A colour array may be empty, but when present it needs one entry for each vertex.
  mesh->colors.resize(1);
  EXPECT_NE(mesh->Validate(), "");
  mesh = MeshPrimitives::Quad();
  // Leaves the last triangle with two indices.
  mesh->indices.pop_back();
  EXPECT_NE(mesh->Validate(), "");
}

TEST(Mesh, RecalculatedNormalsPointOutOfASphere) {
  auto mesh = MeshPrimitives::Sphere(2.0f, 16, 8);
  // The normals from the generator are removed so that correct old values cannot pass for
  // recalculated ones.
  mesh->normals.clear();
  mesh->RecalculateNormals();
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    if (std::abs(mesh->positions[i].y) > 1.99f) continue;  // pole vertices touch only slivers
    EXPECT_GT(glm::dot(mesh->normals[i], glm::normalize(mesh->positions[i])), 0.95f);
  }
}

// A triangle in the plane z = 0 facing -Z, and below it one whose face is turned about the X
// axis by `tilt` degrees (0: flat, 180: folded back onto the first).
std::shared_ptr<Mesh> Hinge(float tilt) {
  auto mesh = std::make_shared<Mesh>();
  const float t = glm::radians(tilt);
  // Only the fourth vertex moves, on a unit circle about the X axis. At 0 degrees it is at (0, -1,
  // 0) and at 180 it lands on the second vertex. The second face's normal becomes (0, -sin t, -cos
  // t).
  mesh->positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -std::cos(t), std::sin(t)}};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  mesh->MarkChanged();
  return mesh;
}

TEST(Mesh, FaceNormalConeHoldsEveryFaceNormalAndIsRefusedWhenTheyTurnAround) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    bool usable;
    float sinSpread;  // expected, when usable
    glm::vec3 axis;
  };
  const float half = glm::radians(30.0f);  // a 60 degree hinge: each face 30 degrees off the axis
  // The axis is the middle direction between the normals and sinSpread the sine of the largest
  // angle from it. At 120 degrees each normal is 60 degrees off, so the spread is about 0.866. A
  // sphere or a fold has normals pointing opposite ways, and an empty mesh has none, so no cone
  // can hold them.
  const Case cases[] = {
      {"flat", Hinge(0.0f), true, 0.0f, {0, 0, -1}},
      {"hinge 60", Hinge(60.0f), true, std::sin(half), glm::normalize(glm::vec3(0, -std::sin(half), -std::cos(half)))},
      {"closed sphere", MeshPrimitives::Sphere(1.0f, 12, 6), false, 0.0f, {}},
      {"hinge 120", Hinge(120.0f), true, std::sin(2.0f * half), glm::normalize(glm::vec3(0, -std::sin(2.0f * half), -std::cos(2.0f * half)))},
      {"folded back", Hinge(180.0f), false, 0.0f, {}},
      {"no faces", std::make_shared<Mesh>(), false, 0.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NormalCone cone = c.mesh->FaceNormalCone();
    ASSERT_EQ(cone.usable, c.usable);
    // Axis and spread carry no meaning for a refused cone, so they are compared only when it is
    // usable.
    if (!c.usable) continue;
    EXPECT_NEAR(cone.sinSpread, c.sinSpread, 0.02f);
    EXPECT_GT(glm::dot(cone.axis, c.axis), 0.999f);
  }
}

TEST(Mesh, FaceNormalConeFollowsAChangedMesh) {
  auto mesh = Hinge(0.0f);
  // Asking once before the change matters: a cone remembered from this call would show up as a
  // stale answer below.
  EXPECT_TRUE(mesh->FaceNormalCone().usable);
  mesh->indices = {0, 1, 2, 0, 2, 1};  // the same face twice, once each way
  mesh->MarkChanged();
  EXPECT_FALSE(mesh->FaceNormalCone().usable);
}

}  // namespace
}  // namespace engine
