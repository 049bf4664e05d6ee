/*
 * Collects the ids of weapons that can still be levelled and shows them as rows. The list is
 * rebuilt only when the view opens, so a weapon that reaches its maximum meanwhile keeps its row
 * until the next opening, with the upgrade button hidden by the row itself.
 */
#include "screens/UILevelUpView.h"

#include <vector>

#include "engine/ui/VerticalLayoutGroup.h"

#include "screens/ScreenProgress.h"
#include "ui/UIManager.h"
#include "util/GameTool.h"

void UILevelUpView::InitView() {
  UIView<UILevelUpView>::InitView();
  GameTool::SetBtnFunc(btnClose.Get(), [] { UIManager::getInstance().DoClose<UILevelUpView>(); });
  _multiplexList = std::make_unique<LevelUpList>(content.Get());
}

void UILevelUpView::OnOpen() {
  UIView<UILevelUpView>::OnOpen();
  std::vector<int> ids;
  if (PlayerData* progress = ScreenProgress()) {
    for (const std::shared_ptr<WeaponData>& weapon : progress->GetAllWeaponData()) {
      // A weapon without a level row cannot level up, like one at its maximum.
      const auto& levelRow = weapon->WeaponLevelUpDataTemp();
      if (levelRow && !levelRow->IsMaxLevel() && weapon->WeaponDataTemp()) {
        ids.push_back(weapon->WeaponDataTemp()->DataTemp()->ID);
      }
    }
  }
  // Also called with no ids, when there is no progress or nothing is left to level.
  _multiplexList->OnRefreshList(ids);
  FitContent();
}

void UILevelUpView::FitContent() {
  if (!content) return;
  auto* layout = content->gameObject->GetComponent<engine::VerticalLayoutGroup>();
  if (!layout) return;
  // Measured after the refresh, because the height depends on the rows; axis 1 is the vertical
  // one.
  content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, layout->PreferredSize(1));
  // Only the vertical position is reset, undoing the scrolling of an earlier visit; the horizontal
  // one is kept.
  content->SetAnchoredPosition({content->AnchoredPosition().x, 0.0f});
}
