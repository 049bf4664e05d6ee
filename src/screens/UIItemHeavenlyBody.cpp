/*
 * Draws one planet row from its record and turns a press into a list selection. The row does not
 * switch planets itself: it passes its index to the list, whose listener decides.
 */
#include "screens/UIItemHeavenlyBody.h"

#include <string>

#include "screens/UISprite.h"
#include "sdk/PointName.h"
#include "sdk/SdkManager.h"
#include "util/GameTool.h"

void UIItemHeavenlyBody::InitView() {
  UIMultiplexItemBase::InitView();
  GameTool::SetBtnFunc(btnSelect.Get(), [this] { OnClick(); });
}

void UIItemHeavenlyBody::OnRefresh() {
  // A row without data keeps its previous look.
  if (!ItemData() || !ItemData()->HeavenlyBodyDataTemp()) return;
  const auto& row = *ItemData()->HeavenlyBodyDataTemp()->DataTemp();
  UISprite::Set(picBg.Get(), IsSelect() ? "Button_Biankuang_Xuanzhong" : "Button_Biankuang");
  if (lblName) lblName->text = row.Name;
  UISprite::Set(picIcon.Get(), row.Icon);
}

void UIItemHeavenlyBody::OnClick() {
  const auto& record = ItemData();
  // The id is for the logged event alone and is 0 without a table row; the selection below goes by
  // index.
  const int id = record && record->HeavenlyBodyDataTemp() ? record->HeavenlyBodyDataTemp()->DataTemp()->ID : 0;
  SdkManager::LogEvent(std::string(PointName::Click_HeavenlyBodyItem_Id_) + std::to_string(id));
  OnSelect(Index());
}
