// Makes live objects from a template: the whole tree with every field stored and every reference
// resolved, then activated (Awake/OnEnable run for the active objects before this returns).
//   auto missile = Resources::Load<Template>("Prefab/Weapon/Missile");
//   GameObject* go = Instantiate(missile, spawnPoint, /*worldPositionStays=*/false);
#pragma once

#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/resources/Template.h"

namespace engine {

class GameObject;
class Transform;

// The root of the new tree under `parent` (null: a scene root). The template's root placement
// is local to `parent`, or kept as a world placement with `worldPositionStays`. Null (logged) for
// a null template.
GameObject* Instantiate(const std::shared_ptr<const Template>& source, Transform* parent = nullptr,
                        bool worldPositionStays = false);
// The same, with the root placed at a world position and rotation.
GameObject* Instantiate(const std::shared_ptr<const Template>& source, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);

}  // namespace engine
