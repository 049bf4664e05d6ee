/*
 * Builds ribbon geometry from LineRenderer points and checks the vertices that
 * LineGeometry::Append puts into an empty Mesh. Each test creates an object through the engine
 * fixture, sets points on its LineRenderer, then passes the line and an eye position to Append.
 * The eye position matters because the ribbon is widened across the view, so the same points give
 * different vertices from another place.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineGeometry.h"
#include "engine/render/LineRenderer.h"

namespace engine {
namespace {

using LineGeometryTest = EngineTest;

// Vertices come in pairs (v = 0, v = 1) per point.
TEST_F(LineGeometryTest, UAlongTheLineStretchesOrTilesByWorldLength) {
  auto* line = GameObject::Create("beam")->AddComponent<LineRenderer>();
  line->SetPositions({{0, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  struct Case {
    LineTextureMode mode;
    float expectedU[3];
  };
  // The points lie 0, 3 and 4 units along the line. Stretch divides by the total length, so the
  // middle one gets 3 / 4 = 0.75, while Tile keeps the distance itself.
  const Case cases[] = {{LineTextureMode::Stretch, {0.0f, 0.75f, 1.0f}}, {LineTextureMode::Tile, {0.0f, 3.0f, 4.0f}}};
  for (const Case& c : cases) {
    line->textureMode = c.mode;
    Mesh mesh;
    LineGeometry::Append(*line, {2, 0, -10}, mesh);
    ASSERT_EQ(mesh.positions.size(), 6u);
    EXPECT_EQ(mesh.Validate(), "");
    // Three points make two segments, and each segment is a quad of two triangles.
    EXPECT_EQ(mesh.TriangleCount(), 4);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(mesh.uvs[2 * i].x, c.expectedU[i]);
      EXPECT_FLOAT_EQ(mesh.uvs[2 * i].y, 0.0f);
      EXPECT_FLOAT_EQ(mesh.uvs[2 * i + 1].y, 1.0f);
    }
  }
}

TEST_F(LineGeometryTest, RibbonFacesTheCameraAndBlendsWidthAndColour) {
  auto* line = GameObject::Create("beam")->AddComponent<LineRenderer>();
  line->SetPositions({{0, 0, 0}, {0, 0, 10}});
  line->startWidth = 2.0f;
  line->endWidth = 0.5f;
  line->startColor = {1, 0, 0, 1};
  line->endColor = {0, 0, 1, 0};
  Mesh mesh;
  // Seen from above, the ribbon must spread sideways in x, not up towards the viewer.
  LineGeometry::Append(*line, {0, 20, 5}, mesh);
  ASSERT_EQ(mesh.positions.size(), 4u);
  EXPECT_NEAR(glm::distance(mesh.positions[0], mesh.positions[1]), 2.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(mesh.positions[2], mesh.positions[3]), 0.5f, 1e-5f);
  // The x difference equals the full width of 2, so the whole offset between the pair lies along
  // x.
  EXPECT_NEAR(std::abs(mesh.positions[0].x - mesh.positions[1].x), 2.0f, 1e-4f);
  EXPECT_EQ(mesh.colors[0], glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(mesh.colors[3], glm::vec4(0, 0, 1, 0));
}

TEST_F(LineGeometryTest, LocalPointsFollowTheObjectAndShortLinesDrawNothing) {
  GameObject* go = GameObject::Create("trail");
  go->transform->SetPosition({0, 5, 0});
  auto* line = go->AddComponent<LineRenderer>();
  line->useWorldSpace = false;
  line->SetPositionCount(2);
  line->SetPosition(1, {1, 0, 0});
  line->SetPosition(7, {9, 9, 9});  // out of range: ignored
  // The local point (1, 0, 0) is moved by the object's position (0, 5, 0).
  EXPECT_EQ(line->WorldPositions()[1], glm::vec3(1, 5, 0));
  Mesh mesh;
  // A single point has no segment, so Append must leave the mesh empty.
  line->SetPositionCount(1);
  LineGeometry::Append(*line, {0, 0, -10}, mesh);
  EXPECT_TRUE(mesh.positions.empty());
}

}  // namespace
}  // namespace engine
