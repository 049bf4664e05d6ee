/*
 * Draws a weapon group tab from its table row and turns a press into a list selection by index.
 * The frame and icon tint both come from the list's selection state, so they change only on a
 * refresh.
 */
#include "screens/UIItemWeaponType.h"

#include <string>

#include "screens/UISprite.h"
#include "sdk/PointName.h"
#include "sdk/SdkManager.h"
#include "util/GameTool.h"

void UIItemWeaponType::InitView() {
  UIMultiplexItemBase::InitView();
  GameTool::SetBtnFunc(btnClick.Get(), [this] { OnClick(); });
}

void UIItemWeaponType::OnRefresh() {
  if (!ItemData()) return;
  UISprite::Set(picWeaponType.Get(), IsSelect() ? "Button_Biankuang_Xuanzhong" : "Button_Biankuang");
  UISprite::Set(picWeaponTypeIcon.Get(), ItemData()->DataTemp()->Icon);
  if (picWeaponTypeIcon) picWeaponTypeIcon->color = IsSelect() ? _selectIconColor : _normalIconColor;
}

void UIItemWeaponType::OnClick() {
  // A tab without data logs id 0 but still passes its index on.
  const int id = ItemData() ? ItemData()->DataTemp()->ID : 0;
  SdkManager::LogEvent(std::string(PointName::Click_WeaponType_Id_) + std::to_string(id));
  OnSelect(Index());
}
