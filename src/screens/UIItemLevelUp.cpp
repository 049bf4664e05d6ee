/*
 * Shows a weapon's level and runs its upgrade, from the press through the advert to the
 * celebration. The row stores just a weapon id and fetches the weapon from the player's progress
 * on each refresh, so it shows the level as it is then. A press starts the advert, and its result
 * arrives later in a static method that holds the row by a checked reference. That method raises
 * the level first, and then redraws and animates the row if it still exists.
 */
#include "screens/UIItemLevelUp.h"

#include <string>

#include "engine/tween/Tweens.h"
#include "screens/ScreenProgress.h"
#include "screens/UISprite.h"
#include "sdk/PointName.h"
#include "sdk/SdkManager.h"
#include "tables/data/DataModuleManger.h"
#include "tables/data/WeaponDataModule.h"
#include "ui/PopupBoxManager.h"
#include "util/GameTool.h"

namespace {

void SetShown(const engine::Component* widget, bool shown) {
  if (widget) widget->gameObject->SetActive(shown);
}

std::string LevelText(int level) { return "Lv." + std::to_string(level); }

}  // namespace

void UIItemLevelUp::InitView() {
  UIMultiplexItemBase::InitView();
  GameTool::SetBtnFunc(btnLevelUp.Get(), [this] { OnClickLevelUp(); });
}

void UIItemLevelUp::OnRefresh() {
  const int id = ItemData();
  PlayerData* progress = ScreenProgress();
  const std::shared_ptr<WeaponData> weapon = progress ? progress->GetWeaponData(id) : nullptr;
  if (!weapon) return;
  // A missing level row counts as the maximum, since there is no next level to offer.
  const bool isMax = !weapon->WeaponLevelUpDataTemp() || weapon->WeaponLevelUpDataTemp()->IsMaxLevel();
  std::string icon;
  if (auto module = DataModuleManger::GetDataModule<WeaponDataModule>()) {
    if (auto item = module->GetData(id)) icon = item->DataTemp()->Icon;
  }
  UISprite::Set(picIcon.Get(), icon);
  if (lblLevel) lblLevel->text = LevelText(weapon->Level());
  SetShown(picArrow.Get(), !isMax);
  SetShown(picLevelUpIconBg.Get(), !isMax);
  SetShown(btnLevelUp.Get(), !isMax);
  // The next-level widgets are hidden by now, so their content can stay stale. Below the maximum,
  // a weapon at level 4 shows "Lv.4" and "Lv.5".
  if (isMax) return;
  UISprite::Set(picLevelUpIcon.Get(), icon);
  if (lblLevelUp) lblLevelUp->text = LevelText(weapon->Level() + 1);
}

// A row hidden in mid-pulse would otherwise come back enlarged or tinted.
void UIItemLevelUp::OnDisable() {
  UIMultiplexItemBase::OnDisable();
  StopCelebration();
}

void UIItemLevelUp::StopCelebration() {
  // The tween is killed before the scale is set, or its next step would overwrite the normal size.
  // The flash below follows the same order.
  engine::Tweens::Kill(transform);
  transform->SetLocalScale(glm::vec3(1.0f));
  if (!picFlash) return;
  engine::Tweens::Kill(picFlash.Get());
  picFlash->color.a = 0.0f;
}

// Clears a celebration still running first, so a second grant starts from normal size and not from
// a half-finished pulse.
void UIItemLevelUp::Celebrate() {
  StopCelebration();
  constexpr float kGrow = 0.15f;
  const engine::Ref<engine::Transform> row(transform);
  // The row grows to 1.08 for 0.15 s, then shrinks back for the remaining 0.5 - 0.15 = 0.35 s,
  // ending together with the flash. The second tween starts from the first one's completion, by
  // which time the row may be gone, hence the check.
  engine::Tweens::Scale(transform, glm::vec3(1.08f, 1.08f, 1.0f), kGrow).SetUpdate(true).OnComplete([row] {
    if (row) engine::Tweens::Scale(row.Get(), glm::vec3(1.0f), kCelebrationTime - kGrow).SetUpdate(true);
  });
  if (!picFlash) return;
  const engine::Ref<engine::Image> flash(picFlash);
  // The flash starts at 0.7 opacity and fades to 0 over the full 0.5 s.
  picFlash->color.a = 0.7f;
  engine::Tweens::Value([flash] { return flash ? flash->color.a : 0.0f; },
                        [flash](float alpha) {
                          if (flash) flash->color.a = alpha;
                        },
                        0.0f, kCelebrationTime)
      .SetTarget(picFlash.Get())
      .SetUpdate(true);
}

void UIItemLevelUp::OnClickLevelUp() {
  const int id = ItemData();
  SdkManager::LogEvent(std::string(PointName::Click_WeaponLevelUp_Id_) + std::to_string(id));
  // The advert may finish after this row is destroyed, so the callback holds a checked reference
  // instead of the bare pointer.
  const engine::Ref<UIItemLevelUp> self(this);
  SdkManager::ShowAD(SdkManager::GetAdTriggerName(AdTrigger::WeaponLevelUp, id),
                     [self, id](bool granted) { OnAdvertResult(self, id, granted); });
}

// Static so that it can run without a living row. The id is the one taken at the press, so the
// reward goes to that weapon whatever the row shows by now.
void UIItemLevelUp::OnAdvertResult(engine::Ref<UIItemLevelUp> row, int id, bool granted) {
  if (!granted) {
    PopupBoxManager::ShowTip("未获得奖励，武器未升级！");
    return;
  }
  PlayerData* progress = ScreenProgress();
  // The level is raised before the row is checked, so closing the view during the advert does not
  // cost the player the reward.
  if (const std::shared_ptr<WeaponData> weapon = progress ? progress->GetWeaponData(id) : nullptr) weapon->LevelUp();
  if (!row) return;
  row->OnRefresh();
  row->Celebrate();
}
