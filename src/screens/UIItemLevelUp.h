// A row of the level-up view for one weapon id: icon and current level, and below the maximum the
// next level and a button that levels the weapon up once a rewarded advert has been watched.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIMultiplexItemBase.h"

class UIItemLevelUp : public UIMultiplexItemBase<int> {
 public:
  engine::Ref<engine::Image> picIcon;
  engine::Ref<engine::Text> lblLevel;
  engine::Ref<engine::Image> picLevelUpIcon;
  engine::Ref<engine::Text> lblLevelUp;
  engine::Ref<engine::Button> btnLevelUp;
  engine::Ref<engine::Image> picArrow;
  engine::Ref<engine::Image> picLevelUpIconBg;

  void InitView() override;
  void OnRefresh() override;

 private:
  void OnClickLevelUp();
  static void OnAdvertResult(engine::Ref<UIItemLevelUp> row, int id, bool granted);
};
