// A row of the level-up view for one weapon id: icon and current level, and below the maximum the
// next level and a button that levels the weapon up once a rewarded advert has been watched. A
// granted level is celebrated on the row: it pulses and flashes, in real time (the game may be paused).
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
  engine::Ref<engine::Image> picFlash;

  void InitView() override;
  void OnRefresh() override;
  void OnDisable() override;

  // The celebration's length, seconds.
  static constexpr float kCelebrationTime = 0.5f;

 private:
  void OnClickLevelUp();
  void Celebrate();
  // Ends a celebration at once: normal size, no flash.
  void StopCelebration();
  static void OnAdvertResult(engine::Ref<UIItemLevelUp> row, int id, bool granted);
};
