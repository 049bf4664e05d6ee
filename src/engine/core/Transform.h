// Placement of a GameObject: local position, rotation and scale under a parent, children in
// sibling order. World axes: +X right, +Y up, +Z forward.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class Space { Self, World };

class Transform : public Component {
 public:
  ~Transform() override = default;

  glm::vec3 LocalPosition() const { return localPosition; }
  void SetLocalPosition(const glm::vec3& p);
  glm::quat LocalRotation() const { return localRotation; }
  void SetLocalRotation(const glm::quat& q);
  glm::vec3 LocalScale() const { return localScale; }
  void SetLocalScale(const glm::vec3& s);
  // The rotation of Euler angles in degrees, applied Z, then X, then Y (roll, pitch, yaw).
  static glm::quat EulerToRotation(const glm::vec3& degrees);

  glm::vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 EulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  glm::vec3 LossyScale() const;

  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  // Turns the object so that the axis points along `direction` by the shortest rotation.
  void SetForward(const glm::vec3& direction);
  void SetUp(const glm::vec3& direction);

  void Translate(const glm::vec3& offset, Space relativeTo = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space relativeTo = Space::Self);
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  void LookAt(const glm::vec3& worldPosition, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  glm::mat4 LocalMatrix() const;
  glm::mat4 LocalToWorldMatrix() const;
  glm::mat4 WorldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  glm::vec3 TransformVector(const glm::vec3& v) const;
  glm::vec3 InverseTransformVector(const glm::vec3& v) const;

  Transform* Parent() const { return parent; }
  Transform* Root();
  // Moves under `newParent` (null: a root). With worldPositionStays the world placement is kept,
  // otherwise the local values are kept.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  bool IsChildOf(const Transform* ancestor) const;

  int ChildCount() const { return static_cast<int>(children.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A direct child by name, or a path of names ("a/b/c"); inactive children are found too.
  Transform* Find(std::string_view path) const;

 protected:
  // Hooks for derived placements (rect transforms) that cache values.
  virtual void OnPlacementChanged() {}
  virtual void OnHierarchyChanged() {}
  // Inside OnHierarchyChanged: whether the move kept the world placement (worldPositionStays)
  // rather than the local values.
  bool HierarchyChangeKeptWorld() const { return hierarchyChangeKeptWorld; }

 private:
  friend class GameObject;
  friend class Scene;
  std::vector<Transform*>& SiblingList();
  void NotifyPlacementChanged();

  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};
  Transform* parent = nullptr;
  std::vector<Transform*> children;
  bool hierarchyChangeKeptWorld = false;
};

}  // namespace engine
