#include "ui/PopupBoxTipUI.h"

#include <algorithm>

#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "ui/PopupBoxManager.h"
#include "util/PoolManager.h"

void PopupBoxTipUI::InitView() {
  PopupBoxUIBase<PopupBoxTipUI>::InitView();
  lblText = GetChildElement<engine::Text>("lblText");
  if (auto* rect = dynamic_cast<engine::RectTransform*>(transform)) prefabWidth = rect->SizeDelta().x;
}

// The panel is as wide as the prefab makes it, or wider for a text that would run past it (a
// photo's path); a pooled tip shown again starts from the prefab's width.
void PopupBoxTipUI::FitText() {
  auto* rect = dynamic_cast<engine::RectTransform*>(transform);
  if (!rect || !lblText || prefabWidth <= 0.0f) return;
  const float fitted = lblText->PreferredWidth() + 2.0f * kTextMargin;
  rect->SetSizeDelta({std::max(prefabWidth, fitted), rect->SizeDelta().y});
}

void PopupBoxTipUI::Open(const std::string& text) {
  DoShow(true);
  transform->SetLocalPosition(glm::vec3(0.0f));
  // A reused tip must not carry on with the glide of its previous showing.
  engine::Tweens::Kill(transform);
  if (engine::Transform* tipPoint = PopupBoxManager::getInstance().TipPoint()) {
    engine::Tweens::LocalMove(transform, tipPoint->LocalPosition(), 0.3f).SetDelay(2.0f);
  } else {
    engine::Log::Warning("PopupBoxManager: the popup root has no \"TipPoint\"; the tip stays where it appears");
  }
  if (lblText) lblText->text = text;
  FitText();
  Close();
}

void PopupBoxTipUI::Close() {
  const engine::Ref<engine::GameObject> object(gameObject);
  DoShow(false, [object] {
    if (object) PoolManager::Instance().Despawn(object.Get());
  });
}
