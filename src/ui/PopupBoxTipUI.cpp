#include "ui/PopupBoxTipUI.h"

#include "engine/tween/Tweens.h"
#include "ui/PopupBoxManager.h"
#include "util/PoolManager.h"

void PopupBoxTipUI::InitView() {
  PopupBoxUIBase<PopupBoxTipUI>::InitView();
  lblText = GetChildElement<engine::Text>("lblText");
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
  Close();
}

void PopupBoxTipUI::Close() {
  const engine::Ref<engine::GameObject> object(gameObject);
  DoShow(false, [object] {
    if (object) PoolManager::Instance().Despawn(object.Get());
  });
}
