/*
 * Turns an image into quads: one for a simple image, up to nine for a sliced one, and one cropped
 * quad for a filled one. Populate picks the path, and all of them end in AddQuad with the same
 * colour and matrix. The sprite's pixel size also serves as the preferred size for layout.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {
namespace {

constexpr glm::vec4 kFullUv{0.0f, 0.0f, 1.0f, 1.0f};

// Border widths along one axis, shrunk together when they do not fit the rect.
glm::vec2 FitBorders(float low, float high, float length) {
  const float total = low + high;
  if (total <= length || total <= 0.0f) return {low, high};
  // Both sides shrink by one factor, keeping their proportion: borders 30 and 10 in a length of 20
  // give 0.5, so 15 and 5.
  const float f = std::max(length, 0.0f) / total;
  return {low * f, high * f};
}

}  // namespace

void Image::SetNativeSize() {
  RectTransform* rt = GetRectTransform();
  if (!rt || !sprite) return;
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, static_cast<float>(sprite->width));
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, static_cast<float>(sprite->height));
}

void Image::Populate(UiDrawList& list, const UiNodeState& state) {
  RectTransform* rt = GetRectTransform();
  if (!rt) return;
  const glm::vec4 c = DrawColor(state);
  // A fully transparent image adds no quads.
  if (c.a <= 0.0f) return;
  const Rect& r = rt->GetRect();
  const glm::mat4 toWorld = rt->LocalToWorldMatrix();
  // A sliced image with no sprite or no border falls through to the single stretched quad.
  if (type == Type::Sliced && sprite && border != glm::vec4(0.0f)) {
    AddSliced(list, toWorld, r, c, state);
  } else if (type == Type::Filled) {
    AddFilled(list, toWorld, r, c, state);
  } else {
    AddQuad(list, toWorld, r, kFullUv, c, sprite, state);
  }
}

void Image::AddSliced(UiDrawList& list, const glm::mat4& toWorld, const Rect& r, glm::vec4 c,
                      const UiNodeState& state) {
  // Only the positions use the fitted borders. The texture coordinates below keep the full ones,
  // so corners in a small rect are scaled down, not cut off.
  const glm::vec2 bx = FitBorders(border.x, border.z, r.width);
  const glm::vec2 by = FitBorders(border.y, border.w, r.height);
  // At least 1, so that the divisions below never divide by zero.
  const float w = static_cast<float>(std::max(sprite->width, 1));
  const float h = static_cast<float>(std::max(sprite->height, 1));
  // Four grid lines bound three columns: x 0, width 100 and borders 10 and 20 give 0, 10, 80 and
  // 100.
  const float xs[4] = {r.x, r.x + bx.x, r.x + r.width - bx.y, r.x + r.width};
  const float ys[4] = {r.y, r.y + by.x, r.y + r.height - by.y, r.y + r.height};
  const float us[4] = {0.0f, border.x / w, 1.0f - border.z / w, 1.0f};
  const float vs[4] = {0.0f, border.y / h, 1.0f - border.w / h, 1.0f};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const Rect cell = Rect::FromMinMax({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]});
      AddQuad(list, toWorld, cell, {us[col], vs[row], us[col + 1], vs[row + 1]}, c, sprite, state);
    }
  }
}

void Image::AddFilled(UiDrawList& list, const glm::mat4& toWorld, const Rect& r, glm::vec4 c,
                      const UiNodeState& state) {
  // An amount of 0 leaves an empty rect, which AddQuad drops.
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
  glm::vec2 lo = r.Min();
  glm::vec2 hi = r.Max();
  glm::vec2 uvLo(0.0f);
  glm::vec2 uvHi(1.0f);
  // Rect and texture coordinates are cut by the same fraction, so the sprite is revealed, not
  // squeezed. With width 200 and amount 0.25, origin 0 shows 0..50 with coordinates 0..0.25; other
  // values show 150..200 with 0.75..1.
  if (fillOrigin == 0) {
    hi[axis] = lo[axis] + (hi[axis] - lo[axis]) * amount;
    uvHi[axis] = amount;
  } else {
    lo[axis] = hi[axis] - (hi[axis] - lo[axis]) * amount;
    uvLo[axis] = 1.0f - amount;
  }
  AddQuad(list, toWorld, Rect::FromMinMax(lo, hi), {uvLo.x, uvLo.y, uvHi.x, uvHi.y}, c, sprite, state);
}

float Image::PreferredSize(int axis) {
  // A plain colour image has no natural size, so it asks layout for no room.
  if (!sprite) return 0.0f;
  return static_cast<float>(axis == 0 ? sprite->width : sprite->height);
}

}  // namespace engine
