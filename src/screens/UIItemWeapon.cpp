/*
 * Shows one weapon and keeps its button in step with level, selection and cooldown. Level-up
 * events redraw the button when the id matches, while the cooldown fill is recomputed from the
 * battle link in each Update. A press is passed to the main view, so the selection is not changed
 * here. The event subscription made in InitView lasts until OnDestroy removes it.
 */
#include "screens/UIItemWeapon.h"

#include <string>

#include "engine/core/Time.h"
#include "game/EventManager.h"
#include "screens/BattleLink.h"
#include "screens/UIMainView.h"
#include "screens/UISprite.h"
#include "sdk/PointName.h"
#include "sdk/SdkManager.h"
#include "ui/UIManager.h"
#include "util/GameTool.h"

void UIItemWeapon::InitView() {
  UIMultiplexItemBase::InitView();
  GameTool::SetBtnFunc(btnSelect.Get(), [this] { OnClick(); });
  const engine::Ref<UIItemWeapon> self(this);
  // The event outlives single buttons, so the handler checks its reference before use, and the
  // token is kept for removal.
  levelUpToken = EventManager::ActionOnWeaponLevelUp.Add([self](int id, int level) {
    if (self) self->OnWeaponLevelUp(id, level);
  });
}

void UIItemWeapon::OnDestroy() {
  // The token is empty if InitView never ran. Clearing it afterwards makes a second call harmless.
  if (levelUpToken) EventManager::ActionOnWeaponLevelUp.Remove(*levelUpToken);
  levelUpToken.reset();
}

int UIItemWeapon::WeaponId() const {
  const std::shared_ptr<WeaponData>& data = ItemData();
  return data && data->WeaponDataTemp() ? data->WeaponDataTemp()->DataTemp()->ID : 0;
}

void UIItemWeapon::OnRefresh() {
  const std::shared_ptr<WeaponData>& data = ItemData();
  if (!data || !data->WeaponDataTemp()) return;
  const auto& row = *data->WeaponDataTemp()->DataTemp();
  // The highlight follows the battle link and not the list's own selection, so it needs a refresh
  // after the selected weapon changes.
  const bool selected = BattleLink::Current()->SelectWeaponId() == row.ID;
  if (lblLevel) lblLevel->text = "Lv." + std::to_string(data->Level());
  if (lblName) {
    lblName->text = row.Name;
    lblName->color = selected ? _selectNameColor : _normalNameColor;
  }
  UISprite::Set(picBg.Get(), selected ? "Button_Jineng_Xuanzhong" : "Button_Jineng");
  UISprite::Set(picIcon.Get(), row.Icon);
}

void UIItemWeapon::Update() {
  if (!picCooldown) return;
  const float passed = CooldownPassed();
  const bool cooling = passed < 1.0f;
  // The active state is set only when it changes, not on each frame.
  if (picCooldown->gameObject->ActiveSelf() != cooling) picCooldown->gameObject->SetActive(cooling);
  picCooldown->fillAmount = passed;
}

float UIItemWeapon::CooldownPassed() const {
  const std::shared_ptr<WeaponData>& data = ItemData();
  const WeaponDataItem* item = data ? data->WeaponDataTemp().get() : nullptr;
  if (!item || item->IsPress()) return 1.0f;  // a held weapon strikes at its own pace
  const BattleLink* battle = BattleLink::Current();
  // The link keeps a single last attack time, which applies to the selected weapon, so the other
  // buttons count as ready.
  if (battle->SelectWeaponId() != item->DataTemp()->ID) return 1.0f;
  const double wait = item->DataTemp()->AttackInsert;
  // Written as a negated test so that zero, negative and NaN waits all return here, before the
  // division.
  if (!(wait > 0.0)) return 1.0f;
  const double passed = (engine::Time::RealtimeSinceStartup() - battle->LastAttackRealtime()) / wait;
  // With a wait of 2 s, an attack 0.5 s ago gives 0.25, and one 3 s ago gives 1.5, which becomes
  // 1. An attack time later than now gives a negative share and also counts as ready.
  return passed >= 1.0 || passed < 0.0 ? 1.0f : static_cast<float>(passed);
}

void UIItemWeapon::OnWeaponLevelUp(int id, int /*level*/) {
  // An unbound button has id 0, so an event with id 0 must not match it.
  if (id != 0 && id == WeaponId()) OnRefresh();
}

void UIItemWeapon::OnClick() {
  const int id = WeaponId();
  SdkManager::LogEvent(std::string(PointName::Click_Weapon_Id_) + std::to_string(id));
  // Without a main view the press is logged but selects nothing.
  if (UIMainView* mainView = UIManager::getInstance().GetView<UIMainView>()) mainView->OnSelectWeapon(id);
}
