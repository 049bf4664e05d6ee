/*
 * Builds a small UI tree for the advert and keeps references to its root and its countdown text.
 * Show creates the tree, SetSecondsLeft rewrites the text and Hide destroys the tree. Pressing the
 * close button only runs the caller's callback; the cover itself comes down through Hide.
 */
#include "platform/SimulatedAdCover.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace platform {
namespace {

engine::RectTransform* Place(engine::GameObject* go, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                             glm::vec2 size) {
  // The cast is unchecked, so the object must have been created with a RectTransform, as all
  // callers here do.
  auto* rect = static_cast<engine::RectTransform*>(go->transform);
  rect->SetAnchorMin(anchorMin);
  rect->SetAnchorMax(anchorMax);
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(size);
  return rect;
}

engine::Text* Label(engine::Transform* parent, const char* name, const std::string& text, int fontSize,
                    glm::vec2 position, glm::vec2 size) {
  engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
  Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto* label = go->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->color = {0.92f, 0.94f, 1.0f, 1.0f};
  // The label lies over the close button's image and must not take the press meant for it.
  label->raycastTarget = false;
  return label;
}

}  // namespace

void SimulatedAdCover::Show(std::function<void()> onClose) {
  // A second call while the cover is up changes nothing, and its callback is dropped.
  if (root) return;
  engine::GameObject* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("SimulatedAdCover");
  canvasObject->AddComponent<engine::CanvasScaler>();
  canvasObject->AddComponent<engine::Canvas>()->sortingOrder = 1000;  // above every game screen
  root = canvasObject;

  engine::GameObject* cover = engine::GameObject::CreateWith<engine::RectTransform>("Cover", canvasObject->transform);
  // Anchored to opposite corners with no extra size, the cover stretches with the canvas.
  Place(cover, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  cover->AddComponent<engine::Image>()->color = {0.02f, 0.02f, 0.05f, 0.94f};  // also swallows touches

  Label(cover->transform, "Title", "广告播放中", 72, {0, 120}, {1200, 120});
  countdown = Label(cover->transform, "Countdown", "", 48, {0, 0}, {1200, 80});

  engine::GameObject* close = engine::GameObject::CreateWith<engine::RectTransform>("btnClose", cover->transform);
  Place(close, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -160}, {360, 110});
  auto* background = close->AddComponent<engine::Image>();
  background->color = {0.55f, 0.16f, 0.16f, 1.0f};
  auto* button = close->AddComponent<engine::Button>();
  button->targetGraphic = background;
  button->onClick.AddListener(std::move(onClose));
  Label(close->transform, "Label", "关闭（不领奖励）", 36, {0, 0}, {360, 110});
}

void SimulatedAdCover::SetSecondsLeft(double seconds) {
  // Rounds up, so 4.2 seconds reads 5 and 0.3 still reads 1; negative values read 0.
  if (countdown) countdown->text = "剩余 " + std::to_string(static_cast<int>(std::ceil(std::max(seconds, 0.0)))) + " 秒";
}

void SimulatedAdCover::Hide() {
  if (root) engine::Destroy(root.Get());
  // Clearing both references makes IsShown false at once, turns SetSecondsLeft into a no-op and
  // lets Show build a new cover.
  root.Reset();
  countdown.Reset();
}

}  // namespace platform
