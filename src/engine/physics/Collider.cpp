/*
 * Keeps the Physics list in step with each collider's enabled state.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/Physics.h"

namespace engine {

void Collider::OnEnable() { Physics::Add(this); }
void Collider::OnDisable() { Physics::Remove(this); }

}  // namespace engine
