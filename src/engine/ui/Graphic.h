// Base of everything a canvas draws (images, labels): a colour, whether it is a touch target, and
// the quads it adds to the UI draw list in screen pixels.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiNodeState.h"

namespace engine {

class Canvas;

class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};      // straight-alpha tint of the whole graphic; default white
  bool raycastTarget = true;  // whether touches stop on it (and IsPointerOverGameObject sees it)

  RectTransform* GetRectTransform() const { return dynamic_cast<RectTransform*>(transform); }
  // The nearest canvas at or above this object, or null.
  Canvas* GetCanvas() const;

  // A run-time multiplier on `color`, owned by the widget that drives this graphic (a button's
  // press tint, a toggle's checkmark fade), so it never overwrites the colour game code sets.
  glm::vec4 Tint() const { return tint; }
  void SetTint(glm::vec4 value) { tint = value; }

  // Adds this graphic's quads to `list`.
  virtual void Populate(UiDrawList& list, const UiNodeState& state) = 0;
  // Whether a touch at the screen point lands on this graphic.
  virtual bool ContainsScreenPoint(glm::vec2 screenPoint);

 protected:
  glm::vec4 DrawColor(const UiNodeState& state) const;
  // One quad over `local` (a rect in this object's local space) with texture coordinates `uv`.
  void AddQuad(UiDrawList& list, const glm::mat4& toWorld, const Rect& local, glm::vec4 uv, glm::vec4 quadColor,
               const std::shared_ptr<Texture2D>& texture, const UiNodeState& state, bool alphaTexture = false) const;

 private:
  glm::vec4 tint{1.0f};
};

}  // namespace engine
