/*
 * Checks the transform hierarchy on small scenes with hand-computed results: placement through a
 * scaled and turned parent, reparenting, sibling order, lookup by name or path, and rotation. Each
 * test builds its own objects on the engine fixture and reads them back through the public
 * accessors. Vectors are compared by the length of their difference, so rounding in the rotations
 * does not fail a test.
 */
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-4f) {
  EXPECT_LT(glm::length(actual - expected), eps) << glm::to_string(actual) << " vs " << glm::to_string(expected);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldPlacementComposesThroughParents) {
  Transform* parent = GameObject::Create("parent")->transform;
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});  // +Z turns to +X
  parent->SetLocalScale({2, 2, 2});
  Transform* child = GameObject::Create("child", parent)->transform;
  child->SetLocalPosition({0, 0, 1});

  // The local offset (0,0,1) is scaled to (0,0,2), turned to (2,0,0) and added to the parent's
  // (10,0,0).
  ExpectNear(child->Position(), {12, 0, 0});
  ExpectNear(child->Forward(), {1, 0, 0});
  ExpectNear(parent->InverseTransformPoint(child->Position()), {0, 0, 1});
  // TransformDirection applies rotation only and keeps the length; TransformVector below also
  // applies the scale, giving 2.
  ExpectNear(parent->TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(parent->TransformVector({0, 0, 1}), {2, 0, 0});

  // The world offset from the parent is (0,5,0). The turn about Y leaves it alone and the scale of
  // 2 halves it, giving 2.5.
  child->SetPosition({10, 5, 0});
  ExpectNear(child->LocalPosition(), {0, 2.5f, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
  Transform* a = GameObject::Create("a")->transform;
  a->SetPosition({1, 2, 3});
  a->SetEulerAngles({0, 0, 90});
  Transform* b = GameObject::Create("b")->transform;
  b->SetPosition({5, 5, 5});

  // With true the local values are recomputed so the world position stays; with false, further
  // down, the local values stay and the world position moves.
  b->SetParent(a, true);
  ExpectNear(b->Position(), {5, 5, 5});
  b->SetParent(nullptr, true);
  ExpectNear(b->Position(), {5, 5, 5});

  b->SetParent(a, false);
  ExpectNear(b->LocalPosition(), {5, 5, 5});
  ExpectNear(b->Position(), a->TransformPoint({5, 5, 5}));

  a->SetParent(b);  // would make a cycle: refused
  EXPECT_EQ(a->Parent(), nullptr);
}

TEST_F(TransformTest, SiblingOrderAndFindByNameAndPath) {
  Transform* root = GameObject::Create("root")->transform;
  Transform* x = GameObject::Create("x", root)->transform;
  Transform* y = GameObject::Create("y", root)->transform;
  Transform* z = GameObject::Create("z", root)->transform;
  GameObject* deep = GameObject::Create("deep", y);
  deep->SetActive(false);

  // The order goes from x, y, z to y, z, x, and then to z, y, x.
  x->SetAsLastSibling();
  EXPECT_EQ(root->GetChild(0), y);
  EXPECT_EQ(root->GetChild(2), x);
  z->SetAsFirstSibling();
  EXPECT_EQ(z->GetSiblingIndex(), 0);
  EXPECT_EQ(root->GetChild(3), nullptr);

  EXPECT_EQ(root->Find("y"), y);
  EXPECT_EQ(root->Find("y/deep"), deep->transform);  // inactive children are found by path
  EXPECT_EQ(root->Find("y/missing"), nullptr);
  EXPECT_EQ(GameObject::Find("y"), y->gameObject);
  EXPECT_EQ(GameObject::Find("root/y"), y->gameObject);
  EXPECT_EQ(GameObject::Find("deep"), nullptr);  // inactive objects are not found globally
}

TEST_F(TransformTest, RotateAroundOrbitsAndTurns) {
  Transform* t = GameObject::Create("cam")->transform;
  t->SetPosition({0, 0, -10});
  t->RotateAround({0, 0, 0}, {0, 1, 0}, 90);
  ExpectNear(t->Position(), {-10, 0, 0});
  ExpectNear(t->Forward(), {1, 0, 0});  // still facing the centre
  // This orbit leaves the horizontal plane, so only the distance to the centre is checked; the
  // scalar is spread over a vec3 to reuse ExpectNear.
  t->RotateAround({0, 0, 0}, t->Right(), 90);
  ExpectNear(glm::vec3(glm::length(t->Position())), glm::vec3(10.0f));
}

TEST_F(TransformTest, LookAtAndAxisSetters) {
  Transform* t = GameObject::Create("t")->transform;
  t->SetPosition({0, 0, 0});
  t->LookAt({0, 0, 5});
  ExpectNear(t->Forward(), {0, 0, 1});
  t->LookAt({3, 0, 0});
  ExpectNear(t->Forward(), {1, 0, 0});
  ExpectNear(t->Up(), {0, 1, 0});
  t->LookAt({0, 7, 0});  // straight up: still a valid rotation
  ExpectNear(t->Forward(), {0, 1, 0});

  t->SetUp({1, 0, 0});
  ExpectNear(t->Up(), {1, 0, 0});
  t->SetForward({0, 0, -1});
  ExpectNear(t->Forward(), {0, 0, -1});
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  Transform* t = GameObject::Create("t")->transform;
  // Angles are compared as numbers, not as rotations, so 270 must come back as 270 and not as -90.
  for (const glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(0, 270, 0), glm::vec3(45, 0, 300)}) {
    t->SetEulerAngles(e);
    ExpectNear(t->EulerAngles(), e, 1e-2f);
  }
}

}  // namespace
}  // namespace engine
