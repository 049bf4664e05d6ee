// Base of the widgets a finger presses (buttons, toggles): whether it reacts, the graphic it tints
// while pressed or disabled, and the press state the event system drives.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable = true;  // false: ignores presses and shows disabledColor
  // The graphic tinted by the press state; none: the graphic on the same object.
  Ref<Graphic> targetGraphic;
  glm::vec4 normalColor{1.0f};                            // tint at rest: none
  glm::vec4 pressedColor{0.784f, 0.784f, 0.784f, 1.0f};   // tint while a finger holds it
  glm::vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.5f};  // tint while not interactable

  // Its own flag and every canvas group above it allow interaction.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed; }
  Graphic* GetTargetGraphic() const;
  // The target graphic as an image (a button's own background), or null.
  Image* GetImage() const;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void LateUpdate() override { ApplyTint(); }
  void OnDisable() override;

 protected:
  void ApplyTint();

 private:
  bool pressed = false;
};

}  // namespace engine
