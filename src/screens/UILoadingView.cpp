/*
 * Slides two rows of bars over the screen and off again; Show and OnCloseEvent share SlideBar and
 * differ in the sign of the start position and the order of the bars. InitView has to come first,
 * since it fills the bar lists and works out the time that YieldOpen waits before it runs the open
 * callback. The close callback is held back until OnClose.
 */
#include "screens/UILoadingView.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/tasks/WaitForSecondsRealtime.h"
#include "engine/tween/Tweens.h"
#include "ui/UIManager.h"

void UILoadingView::InitView() {
  UIView<UILoadingView>::InitView();
  TakeScreenWidth();
  FindBars("Right", listRight);
  FindBars("Left", listLeft);
  // The last bar starts after total - 1 delays and then needs one slide of its own: 0.1 * 14 + 0.4
  // = 1.8 seconds with the default values.
  time = delay * static_cast<float>(total - 1) + duration;
  _DelayCloseTime = time;
  _IgnoreTimeScale = true;
}

// Taken again at every slide: the window may have changed its size since the view was made.
void UILoadingView::TakeScreenWidth() {
  if (engine::RectTransform* root = UIManager::getInstance().UIRoot()) screenWidth = root->GetRect().width;
}

void UILoadingView::FindBars(const char* row, std::vector<engine::Ref<engine::Transform>>& bars) {
  for (int i = 1; i <= total; ++i) {
    const std::string path = std::string("GroupInfo/") + row + "/Image" + std::to_string(i);
    if (engine::Transform* bar = transform->Find(path)) {
      bars.push_back(bar);
    } else {
      engine::Log::Warning("UILoadingView: no bar at \"" + path + "\"");
    }
  }
}

void UILoadingView::Show(Callback openCallBack, Callback closeCallBack) {
  _openCallBack = std::move(openCallBack);
  _closeCallBack = std::move(closeCallBack);
  TakeScreenWidth();
  const float w = screenWidth;
  for (size_t k = 0; k < static_cast<size_t>(total); ++k) SlideBar(k, -w / 2.0f, delay * static_cast<float>(k));
  // A wait still running from an earlier Show must not cut this one short.
  if (openTask) openTask->Stop();
  openTask = YieldTask::CoroutineManager::CreateCoroutine(YieldOpen(time).WithOwner(this), true);
}

engine::Sequence UILoadingView::YieldOpen(float seconds) {
  co_await engine::WaitForSecondsRealtime(seconds);
  // Emptied before the call, so a stored callback runs at most once.
  if (Callback callback = std::exchange(_openCallBack, {})) callback();
}

void UILoadingView::SlideBar(size_t k, float from, float wait) {
  auto slide = [&](const std::vector<engine::Ref<engine::Transform>>& bars, float start) {
    engine::Transform* bar = k < bars.size() ? bars[k].Get() : nullptr;
    if (!bar) return;
    // A slide still running on this bar would write the same position as the new one, so it is
    // stopped first.
    engine::Tweens::Kill(bar);
    glm::vec3 position = bar->LocalPosition();
    position.x = start;
    bar->SetLocalPosition(position);
    position.x = -start;
    engine::Tweens::LocalMove(bar, position, duration).SetDelay(wait).SetEase(engine::Ease::Linear).SetUpdate(true);
  };
  slide(listLeft, from);
  slide(listRight, -from);
}

void UILoadingView::OnCloseEvent() {
  UIView<UILoadingView>::OnCloseEvent();
  TakeScreenWidth();
  const float w = screenWidth;
  for (size_t j = 0; j < static_cast<size_t>(total); ++j) {
    // Bar 14 leaves first without a wait and bar 0 last, 1.4 seconds later; starting at w / 2, a
    // left bar ends at -w / 2, where Show puts it.
    SlideBar(static_cast<size_t>(total) - 1 - j, w / 2.0f, delay * static_cast<float>(j));
  }
}

void UILoadingView::OnClose() {
  UIView<UILoadingView>::OnClose();
  if (Callback callback = std::exchange(_closeCallBack, {})) callback();
}
