/*
 * Stores placement relative to a parent and derives world values on request by walking up the
 * parent chain, with no world cache here. World setters convert their input to the parent's space
 * and go through the local setters, which notify this transform and its whole subtree. Relinking
 * edits the sibling lists, where a root's siblings are the scene's roots, and then calls the
 * hierarchy hook before the placement hooks.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input: -450 gives -90, then 270.
  if (d < 0) d += 360.0f;
  return d;
}

glm::vec3 ToEuler(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m = Ry * Rx * Rz; m[2] is the rotated forward, m[0] the rotated right, m[1] the rotated up.
  const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
  const float pitch = std::asin(sinPitch);
  float yaw, roll;
  // Beyond about 89.2 degrees of pitch, yaw and roll turn about nearly the same axis and cannot be
  // told apart, so roll is set to 0 and yaw takes the whole turn.
  if (std::abs(sinPitch) < 0.9999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0.0f;
  }
  return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

glm::quat ShortestArc(const glm::vec3& from, const glm::vec3& to) {
  return glm::rotation(glm::normalize(from), glm::normalize(to));
}

}  // namespace

glm::quat Transform::EulerToRotation(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition = p;
  NotifyPlacementChanged();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  // Kept at unit length, as LocalMatrix turns it straight into a rotation matrix.
  localRotation = glm::normalize(q);
  NotifyPlacementChanged();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale = s;
  NotifyPlacementChanged();
}

glm::vec3 Transform::LocalEulerAngles() const { return ToEuler(localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToRotation(degrees)); }

glm::vec3 Transform::Position() const {
  return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const glm::vec3& p) {
  SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

glm::quat Transform::Rotation() const {
  return parent ? parent->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const glm::quat& q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * q : q);
}

glm::vec3 Transform::EulerAngles() const { return ToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToRotation(degrees)); }

glm::vec3 Transform::LossyScale() const {
  // A product per axis, which leaves out the skew that a rotated child of an unevenly scaled
  // parent gets in the full matrix.
  return parent ? parent->LossyScale() * localScale : localScale;
}

void Transform::SetForward(const glm::vec3& direction) {
  // Normalizing a zero vector would give NaN, so the rotation stays as it was.
  if (glm::length(direction) < 1e-12f) return;
  SetRotation(glm::quatLookAtLH(glm::normalize(direction), Up()));
}

void Transform::SetUp(const glm::vec3& direction) {
  if (glm::length(direction) < 1e-12f) return;
  SetRotation(ShortestArc(Up(), direction) * Rotation());
}

void Transform::Translate(const glm::vec3& offset, Space relativeTo) {
  // TransformDirection rotates without scaling, so an offset of length 1 moves the object one
  // world unit whatever its scale.
  SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space relativeTo) {
  const glm::quat delta = EulerToRotation(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    SetLocalRotation(localRotation * delta);
  } else {
    SetRotation(delta * Rotation());
  }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  if (glm::length(axis) < 1e-12f) return;
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // Swings the offset from the point: about the origin, 90 degrees around +Y takes (1, 0, 0) to
  // (0, 0, -1).
  SetPosition(point + q * (Position() - point));
  SetRotation(q * Rotation());
}

void Transform::LookAt(const glm::vec3& worldPosition, const glm::vec3& worldUp) {
  const glm::vec3 direction = worldPosition - Position();
  if (glm::length(direction) < 1e-12f) return;
  glm::vec3 up = worldUp;
  // An up vector parallel to the view direction leaves roll undefined. World Y replaces it unless
  // the direction is itself near Y: looking along (0, 5, 0), 5 is not below 4.5, so Z is used.
  if (glm::length(glm::cross(glm::normalize(direction), glm::normalize(up))) < 1e-6f) {
    up = std::abs(direction.y) < 0.9f * glm::length(direction) ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  }
  SetRotation(glm::quatLookAtLH(glm::normalize(direction), glm::normalize(up)));
}

// Translation times rotation times scale, composed directly: the same values as multiplying the
// three matrices, without the full products (rays and draws ask for it often).
glm::mat4 Transform::LocalMatrix() const {
  glm::mat4 m = glm::mat4_cast(localRotation);
  // Scaling the columns equals multiplying by a scale matrix on the right, so scale acts before
  // rotation.
  m[0] *= localScale.x;
  m[1] *= localScale.y;
  m[2] *= localScale.z;
  m[3] = glm::vec4(localPosition, 1.0f);
  return m;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
  return parent ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

// Needs a nonzero scale on every axis up the chain, as a flattened matrix has no inverse.
glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(WorldToLocalMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
  return glm::inverse(Rotation()) * d;
}

glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
  // With w = 0 translation drops out but scale stays: at position (10, 0, 0) and scale 2, (1, 0,
  // 0) becomes (2, 0, 0), while TransformPoint gives (12, 0, 0).
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(v, 0.0f));
}

glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
  return glm::vec3(WorldToLocalMatrix() * glm::vec4(v, 0.0f));
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent) t = t->parent;
  return t;
}

std::vector<Transform*>& Transform::SiblingList() {
  return parent ? parent->children : Scene::Current().roots;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent) return;
  if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // would make a cycle
  // World values must be read before the parent changes, since they are computed through it.
  const glm::vec3 worldPos = Position();
  const glm::quat worldRot = Rotation();
  const glm::vec3 worldScale = LossyScale();

  // SiblingList depends on parent, so the old list is fetched before the assignment and the new
  // one after it.
  std::vector<Transform*>& oldSiblings = SiblingList();
  oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), this), oldSiblings.end());
  parent = newParent;
  SiblingList().push_back(this);

  if (worldPositionStays) {
    // Fields are written directly, so hooks run only once position, rotation and scale are all
    // final.
    localPosition = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
    localRotation = parent ? glm::normalize(glm::inverse(parent->Rotation()) * worldRot) : worldRot;
    const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
    for (int i = 0; i < 3; ++i) {
      // World scale 6 under a parent scale of 2 gives 3; a parent axis near zero cannot be divided
      // out, so the world value is kept.
      localScale[i] = std::abs(parentScale[i]) > 1e-12f ? worldScale[i] / parentScale[i] : worldScale[i];
    }
  }
  hierarchyChangeKeptWorld = worldPositionStays;
  OnHierarchyChanged();
  hierarchyChangeKeptWorld = false;
  NotifyPlacementChanged();
  gameObject->RefreshActivation();
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  // Starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent) {
    if (t == ancestor) return true;
  }
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>& siblings = const_cast<Transform*>(this)->SiblingList();
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  std::vector<Transform*>& siblings = SiblingList();
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  // The index counts places after removal: moving A to 2 in A, B, C gives B, C, A.
  // SetAsLastSibling passes 3 here and relies on the clamp.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
  OnHierarchyChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size())); }

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty names are skipped, so "a//b" equals "a/b" and an empty path returns this transform.
    if (name.empty()) continue;
    const Transform* next = nullptr;
    for (const Transform* child : current->children) {
      if (child->gameObject->name == name) {
        // The first match in sibling order is final: if it lacks the rest of the path, a later
        // sibling of the same name is not tried.
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

void Transform::NotifyPlacementChanged() {
  // Runs before the children's hooks, so a child's hook can rely on its parent having been
  // notified.
  OnPlacementChanged();
  for (Transform* child : children) child->NotifyPlacementChanged();
}

}  // namespace engine
