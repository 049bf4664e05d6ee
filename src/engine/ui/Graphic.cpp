/*
 * Gives graphics their shared hit test, colour and quad building. A Populate override takes its
 * colour from DrawColor and passes it to AddQuad, which carries the corners into world space and
 * attaches the clip rect from the canvas walk.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

Canvas* Graphic::GetCanvas() const { return gameObject->GetComponentInParent<Canvas>(); }

bool Graphic::ContainsScreenPoint(glm::vec2 screenPoint) {
  RectTransform* rt = GetRectTransform();
  return rt && rt->ContainsScreenPoint(screenPoint);
}

glm::vec4 Graphic::DrawColor(const UiNodeState& state) const {
  glm::vec4 c = color * tint;
  // Only alpha takes the inherited factor: colour alpha 0.8, tint 0.5 and state 0.5 give 0.2.
  c.a *= state.alpha;
  return c;
}

void Graphic::AddQuad(UiDrawList& list, const glm::mat4& toWorld, const Rect& local, glm::vec4 uv,
                      glm::vec4 quadColor, const std::shared_ptr<Texture2D>& texture, const UiNodeState& state,
                      bool alphaTexture) const {
  // Callers may pass empty rects freely, such as the cells of a zero-width border.
  if (local.width == 0.0f || local.height == 0.0f) return;
  auto corner = [&toWorld](float x, float y) { return glm::vec2(toWorld * glm::vec4(x, y, 0.0f, 1.0f)); };
  const glm::vec2 lo = local.Min();
  const glm::vec2 hi = local.Max();
  UiQuad quad;
  quad.corners[0] = corner(lo.x, lo.y);
  quad.corners[1] = corner(hi.x, lo.y);
  quad.corners[2] = corner(hi.x, hi.y);
  quad.corners[3] = corner(lo.x, hi.y);
  quad.uv = uv;
  quad.color = quadColor;
  quad.texture = texture;
  // Stored as two corners, not position and size: x 10 with width 30 becomes 10 and 40.
  quad.clip = {state.clip.x, state.clip.y, state.clip.x + state.clip.width, state.clip.y + state.clip.height};
  quad.alphaTexture = alphaTexture;
  list.Add(std::move(quad));
}

}  // namespace engine
