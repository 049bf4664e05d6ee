/*
 * Binds the field names of the Animator component to its members; the controller goes through
 * AnimatorControllerCodec, which takes an inline object or a path.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerCodec.h"
#include "engine/resources/ComponentRegistry.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry) {
  registry.Register<Animator>("Animator")
      .Field("controller", &Animator::controller, AnimatorControllerCodec{})
      .Field("speed", &Animator::speed)
      .Enum("updateMode", &Animator::updateMode,
            {{"Normal", Animator::UpdateMode::Normal}, {"UnscaledTime", Animator::UpdateMode::UnscaledTime}});
}

}  // namespace engine
