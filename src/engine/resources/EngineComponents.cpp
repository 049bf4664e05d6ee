/*
 * Fills the given registry with the engine's component types: the two transform classes directly,
 * the others through one function for each engine module. Order counts, because the registry looks
 * up a base at the moment the derived class is added, so Transform has to come before
 * RectTransform.
 */
#include "engine/resources/EngineComponents.h"

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderComponents.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/TweenComponents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"

namespace engine {

// The transform fields name setters, not data members; the setter's parameter type selects the
// codec that reads the JSON.
void RegisterEngineComponents(ComponentRegistry& registry) {
  // Local placement, as a template's "transform" writes it.
  registry.Register<Transform>("Transform")
      .Field("position", &Transform::SetLocalPosition)
      .Field("rotation", &Transform::SetLocalRotation)
      .Field("scale", &Transform::SetLocalScale);
  // A template's "rectTransform"; the offsets, declared last, refine a stretched rect's edges.
  registry.Register<RectTransform, Transform>("RectTransform")
      .Field("anchorMin", &RectTransform::SetAnchorMin)
      .Field("anchorMax", &RectTransform::SetAnchorMax)
      .Field("pivot", &RectTransform::SetPivot)
      .Field("anchoredPosition", &RectTransform::SetAnchoredPosition)
      .Field("sizeDelta", &RectTransform::SetSizeDelta)
      .Field("offsetMin", &RectTransform::SetOffsetMin)
      .Field("offsetMax", &RectTransform::SetOffsetMax);
  // Called after both transforms, so a class registered here on top of either one finds its base.
  RegisterRenderComponents(registry);
  RegisterAudioComponents(registry);
  RegisterUiComponents(registry);
  RegisterAnimComponents(registry);
  RegisterTweenComponents(registry);
}

}  // namespace engine
