/*
 * Checks ray casts and sphere overlaps against a scene of two colliders. The fixture places a ball
 * of radius 2 on layer 8 at z = 10, and on layer 0 a cube scaled to side 2 and turned 45 degrees
 * at x = 10. The tests then vary the query, the layer mask or the active state, with expected
 * distances worked out from those placements.
 */
#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

class PhysicsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* ball = GameObject::Create("ball");
    ball->layer = 8;
    ball->transform->SetPosition({0, 0, 10});
    sphere = ball->AddComponent<SphereCollider>();
    sphere->radius = 2.0f;
    GameObject* crate = GameObject::Create("crate");
    crate->transform->SetPosition({10, 0, 0});
    crate->transform->SetEulerAngles({0, 45, 0});
    crate->transform->SetLocalScale({2, 2, 2});
    box = crate->AddComponent<BoxCollider>();
  }
  SphereCollider* sphere = nullptr;
  BoxCollider* box = nullptr;
};

TEST_F(PhysicsTest, RayCasesAgainstSphereAndBox) {
  struct Case {
    const char* name;
    glm::vec3 origin, direction;
    float maxDistance;
    bool hits;
    float distance;
    glm::vec3 normal;
  };
  // Half the side is 1 after scaling, so the edge lies sqrt(2) from the centre, at about x =
  // 8.586.
  const float boxFace = 10.0f - std::sqrt(2.0f);  // the rotated, scaled cube's nearest corner edge on the x axis
  // The ball's near side is at z = 8, so a ray of 7.9 ends short and one offset by 2.1 passes its
  // radius of 2. A ray starting inside reports distance 0 and a normal opposite to its direction.
  const Case cases[] = {
      {"hits the sphere's near side", {0, 0, 0}, {0, 0, 1}, 100, true, 8, {0, 0, -1}},
      {"ends before the sphere", {0, 0, 0}, {0, 0, 1}, 7.9f, false, 0, {}},
      {"points away", {0, 0, 0}, {0, 0, -1}, 100, false, 0, {}},
      {"starts inside the sphere", {0, 0, 10}, {0, 1, 0}, 100, true, 0, {0, -1, 0}},
      {"passes beside", {0, 2.1f, 0}, {0, 0, 1}, 100, false, 0, {}},
      {"unnormalised direction", {0, 0, 0}, {0, 0, 5}, 100, true, 8, {0, 0, -1}},
      {"hits the box corner", {0, 0, 0}, {1, 0, 0}, 100, true, boxFace, {}},
      {"thousand-unit ray into space", {0, 0, 0}, {0, 1, 0}, 1000, false, 0, {}},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool found = Physics::Raycast(c.origin, c.direction, c.maxDistance, Physics::kAllLayers, hit);
    EXPECT_EQ(found, c.hits) << c.name;
    if (!found || !c.hits) continue;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
    // Distances are in world units whatever the direction's length: (0,0,5) still hits at 8, so
    // the direction is normalised before the point is rebuilt.
    EXPECT_LT(glm::length(hit.point - (c.origin + glm::normalize(c.direction) * c.distance)), 1e-3f) << c.name;
    // A zero normal in the table means unchecked: two faces meet at the box edge, and either could
    // be reported.
    if (glm::length(c.normal) > 0) {
      EXPECT_LT(glm::length(hit.normal - c.normal), 1e-3f) << c.name;
    }
    EXPECT_TRUE(hit.collider) << c.name;
  }
}

TEST_F(PhysicsTest, LayerMasksAndDisabledCollidersFilterQueries) {
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << 8, hit));
  EXPECT_EQ(hit.collider.Get(), sphere);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << 0, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, 1u << 8, hit));  // the box is on layer 0

  sphere->gameObject->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
  sphere->gameObject->SetActive(true);
  box->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, Physics::kAllLayers, hit));
}

TEST_F(PhysicsTest, NearestOfSeveralCollidersWins) {
  // Its surface is at 5 - 1 = 4, ahead of the ball's 8. It is created after the ball, so returning
  // the first collider made would fail here.
  GameObject* front = GameObject::Create("front");
  front->transform->SetPosition({0, 0, 5});
  front->AddComponent<SphereCollider>()->radius = 1.0f;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
  EXPECT_EQ(hit.collider->gameObject, front);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
}

TEST_F(PhysicsTest, OverlapSphereFindsCollidersWithinReach) {
  std::vector<Collider*> found;
  // The ball's surface is 8 away and the box's nearest edge about 8.586, so a radius of 8.1
  // reaches only the ball.
  Physics::OverlapSphere({0, 0, 0}, 8.1f, Physics::kAllLayers, found);
  EXPECT_EQ(found, std::vector<Collider*>{sphere});
  // The same vector is passed again without clearing, so each query has to replace the earlier
  // results.
  Physics::OverlapSphere({0, 0, 0}, 7.9f, Physics::kAllLayers, found);
  EXPECT_TRUE(found.empty());
  Physics::OverlapSphere({10, 2, 0}, 1.05f, Physics::kAllLayers, found);  // box top face at y = 1 (scale 2)
  EXPECT_EQ(found, std::vector<Collider*>{box});
  Physics::OverlapSphere({10, 2, 0}, 0.95f, Physics::kAllLayers, found);
  EXPECT_TRUE(found.empty());
  Physics::OverlapSphere({10, 0, 0}, 0.01f, Physics::kAllLayers, found);  // inside
  EXPECT_EQ(found, std::vector<Collider*>{box});
  // The centre is inside the ball, but the mask admits only layer 3 and the ball is on layer 8.
  Physics::OverlapSphere({0, 0, 10}, 0.1f, 1u << 3, found);
  EXPECT_TRUE(found.empty());
}

}  // namespace
}  // namespace engine
