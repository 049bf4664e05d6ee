#include <gtest/gtest.h>

#include <functional>

#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"

namespace engine {
namespace {

struct PrimitiveCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  float boundsRadius;
};

TEST(MeshPrimitives, AreValidWithUnitNormalsAndOutwardWinding) {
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
  EXPECT_EQ(MeshPrimitives::Shared("Sphere"), sphere);
  EXPECT_NE(MeshPrimitives::Shared("Box"), sphere);
  EXPECT_NEAR(sphere->BoundsRadius(), 0.5f, 1e-4f);
  EXPECT_EQ(MeshPrimitives::Shared("Dodecahedron"), nullptr);
}

TEST(Mesh, ValidateNamesWhatIsWrong) {
  auto mesh = MeshPrimitives::Quad();
  mesh->indices.push_back(99);
  mesh->indices.push_back(0);
  mesh->indices.push_back(1);
  EXPECT_NE(mesh->Validate().find("99"), std::string::npos);
  mesh = MeshPrimitives::Quad();
  mesh->colors.resize(1);
  EXPECT_NE(mesh->Validate(), "");
  mesh = MeshPrimitives::Quad();
  mesh->indices.pop_back();
  EXPECT_NE(mesh->Validate(), "");
}

TEST(Mesh, RecalculatedNormalsPointOutOfASphere) {
  auto mesh = MeshPrimitives::Sphere(2.0f, 16, 8);
  mesh->normals.clear();
  mesh->RecalculateNormals();
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    if (std::abs(mesh->positions[i].y) > 1.99f) continue;  // pole vertices touch only slivers
    EXPECT_GT(glm::dot(mesh->normals[i], glm::normalize(mesh->positions[i])), 0.95f);
  }
}

}  // namespace
}  // namespace engine
