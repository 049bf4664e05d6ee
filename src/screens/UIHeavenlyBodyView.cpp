/*
 * Lists the planets and carries out a switch to the chosen one behind the loading view. Opening
 * the view refills the list, and a selection change reaches OnSelectChange, which ignores the
 * current planet and otherwise opens the cover. Once covered, the free function SwitchHeavenlyBody
 * closes this view and asks the battle link for the planet. The cover is closed by the link's
 * completion callback, or at once when the link refuses.
 */
#include "screens/UIHeavenlyBodyView.h"

#include "engine/ui/HorizontalLayoutGroup.h"

#include <string>

#include "engine/core/Log.h"
#include "screens/BattleLink.h"
#include "screens/ScreenProgress.h"
#include "screens/UILoadingView.h"
#include "ui/UIManager.h"
#include "util/GameTool.h"

namespace {

// Gives 0 for a missing record or a record without a table row, so callers can compare ids without
// checking for null.
int RowId(const std::shared_ptr<HeavenlyBodyData>& data) {
  return data && data->HeavenlyBodyDataTemp() ? data->HeavenlyBodyDataTemp()->DataTemp()->ID : 0;
}

void CloseLoadingView() { UIManager::getInstance().DoClose<UILoadingView>(); }

// Runs under the full cover: the selection goes away and the planet switches behind it.
void SwitchHeavenlyBody(int id) {
  // This view is closed before the switch starts, and nothing from here on uses the view object.
  UIManager::getInstance().DoClose<UIHeavenlyBodyView>();
  if (BattleLink::Current()->ChangeHeavenlyBody(id, CloseLoadingView)) return;
  // Nothing will report a finished surface, so the cover must not wait for one.
  engine::Log::Error("UIHeavenlyBodyView: planet " + std::to_string(id) + " could not be loaded");
  CloseLoadingView();
}

}  // namespace

void UIHeavenlyBodyView::InitView() {
  UIView<UIHeavenlyBodyView>::InitView();
  GameTool::SetBtnFunc(btnClose.Get(), [] { UIManager::getInstance().DoClose<UIHeavenlyBodyView>(); });
  // The list needs the bound content widget, so it is built here and not in a constructor. OnOpen
  // uses it without a check and relies on InitView having run.
  _multiplexList = std::make_unique<HeavenlyBodyList>(content.Get());
  _multiplexList->ActionOnSelectChange.Add([this](int index) { OnSelectChange(index); });
}

int UIHeavenlyBodyView::CurrentHeavenlyBodyId() { return RowId(BattleLink::Current()->CurrentHeavenlyBody()); }

void UIHeavenlyBodyView::OnOpen() {
  UIView<UIHeavenlyBodyView>::OnOpen();
  PlayerData* progress = ScreenProgress();
  // Without player progress the list is refreshed with no rows, and the empty check below then
  // keeps the code from reading a first row.
  _multiplexList->OnRefreshList(progress ? progress->GetAllHeavenlyBodyData()
                                         : std::vector<std::shared_ptr<HeavenlyBodyData>>{});
  const bool hasPlanet = BattleLink::Current()->CurrentHeavenlyBody() != nullptr;
  const auto& shown = _multiplexList->ListData;
  // Otherwise the list keeps the selection of its last use, which is the planet switched to.
  if (!hasPlanet || (!shown.empty() && RowId(shown[0]) == CurrentHeavenlyBodyId())) _multiplexList->OnSelect(0);
  FitContent();
}

void UIHeavenlyBodyView::FitContent() {
  if (!content) return;
  auto* layout = content->gameObject->GetComponent<engine::HorizontalLayoutGroup>();
  if (!layout) return;
  // Axis 0 is the horizontal one. The width is measured after OnRefreshList, so it reflects the
  // rows just listed.
  content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, layout->PreferredSize(0));
}

void UIHeavenlyBodyView::OnSelectChange(int index) {
  const int id = RowId(_multiplexList->ListData[static_cast<size_t>(index)]);
  // Choosing the current planet does nothing, which also keeps a selection made by OnOpen from
  // reloading the planet already shown.
  if (id == CurrentHeavenlyBodyId()) return;
  UILoadingView* loading = UIManager::getInstance().DoOpen<UILoadingView>();
  // Without a cover the switch is given up, so the current planet and this view stay as they are.
  if (!loading) {
    engine::Log::Error("UIHeavenlyBodyView: no loading view to cover the change to planet " + std::to_string(id));
    return;
  }
  // Only the id is captured, so the delayed switch does not depend on this view or on the list's
  // later contents.
  loading->Show([id] { SwitchHeavenlyBody(id); }, {});
}
