// Weapon level-up: one row per weapon below its maximum level, listed when the view opens.
#pragma once

#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "screens/UIItemLevelUp.h"
#include "ui/UIMultiplexList.h"
#include "ui/UIView.h"

class UILevelUpView : public UIView<UILevelUpView> {
 public:
  using LevelUpList = UIMultiplexList<UIItemLevelUp, int>;

  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::Button> btnClose;

  void InitView() override;
  LevelUpList* List() const { return _multiplexList.get(); }

 protected:
  void OnOpen() override;

 private:
  // Sizes the content to its rows, so a scroll view around it scrolls over all of them, and shows
  // the first.
  void FitContent();

  std::unique_ptr<LevelUpList> _multiplexList;
};
