// A sprite stretched over its rect (a plain colour when it has none), optionally 9-sliced by a
// border so corners keep their size, or filled to a fraction along one axis (bars).
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical };

  // Usually Resources::Load<Texture2D>("Texture/UI/..."); none draws a plain `color` quad.
  std::shared_ptr<Texture2D> sprite;
  Type type = Type::Simple;
  // Sliced: left, bottom, right, top border in sprite pixels (one pixel = one canvas unit).
  glm::vec4 border{0.0f};
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;       // filled: 0 grows from the left/bottom, 1 from the right/top
  float fillAmount = 1.0f;  // filled: the shown fraction, 0..1

  // Sizes the rect to the sprite's pixel size.
  void SetNativeSize();

  void Populate(UiDrawList& list, const UiNodeState& state) override;
  float PreferredSize(int axis) override;

 private:
  void AddSliced(UiDrawList& list, const glm::mat4& toWorld, const Rect& r, glm::vec4 c, const UiNodeState& state);
  void AddFilled(UiDrawList& list, const glm::mat4& toWorld, const Rect& r, glm::vec4 c, const UiNodeState& state);
};

}  // namespace engine
