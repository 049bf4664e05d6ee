/*
 * Confirming opens the loading view and gives it ResetHeavenlyBody as its open callback; the reset
 * in turn is given CloseLoadingView, which lifts the cover. The confirm view closes right after
 * the request, so these steps are free functions that hold no pointer to it.
 */
#include "screens/UIResetView.h"

#include "engine/core/Log.h"
#include "screens/BattleLink.h"
#include "screens/UILoadingView.h"
#include "sdk/PointName.h"
#include "sdk/SdkManager.h"
#include "ui/UIManager.h"
#include "util/GameTool.h"

namespace {

void CloseLoadingView() { UIManager::getInstance().DoClose<UILoadingView>(); }

// Runs under the full cover.
void ResetHeavenlyBody() {
  if (BattleLink::Current()->ResetHeavenlyBody(CloseLoadingView, true)) return;
  // Nothing will report a finished surface, so the cover must not wait for one.
  engine::Log::Error("UIResetView: there is no planet to reset");
  CloseLoadingView();
}

}  // namespace

void UIResetView::InitView() {
  UIView<UIResetView>::InitView();
  GameTool::SetBtnFunc(btnNo.Get(), OnClickNo);
  GameTool::SetBtnFunc(btnYes.Get(), OnClickYes);
}

void UIResetView::OnClickNo() {
  SdkManager::LogEvent(PointName::Click_Reset_No);
  UIManager::getInstance().DoClose<UIResetView>();
}

void UIResetView::OnClickYes() {
  SdkManager::LogEvent(PointName::Click_Reset_Yes);
  if (UILoadingView* loading = UIManager::getInstance().DoOpen<UILoadingView>()) {
    loading->Show(ResetHeavenlyBody, {});
  } else {
    engine::Log::Error("UIResetView: no loading view to cover the reset");
  }
  // Closes without waiting for the bars, and also when no loading view opened, in which case
  // nothing is reset.
  UIManager::getInstance().DoClose<UIResetView>();
}
