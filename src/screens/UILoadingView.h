// The transition cover for a planet change or a reset: two rows of 15 bars slide across the
// screen one after another; once they cover it the caller's open callback runs, and on close they
// slide back out in reverse order before the view goes. It runs on unscaled time, so a transition
// asked for while the game is paused still completes.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/tasks/Sequence.h"
#include "ui/UIView.h"
#include "util/CoroutineManager.h"

class UILoadingView : public UIView<UILoadingView> {
 public:
  using Callback = std::function<void()>;

  static constexpr int total = 15;  // bars per row

  // Editor values, seconds.
  float duration = 0.4f;  // one bar's slide
  float delay = 0.1f;     // between the starts of two consecutive bars

  void InitView() override;
  // Slides the bars in; openCallBack runs once they cover the screen, closeCallBack once the view
  // has closed. Either may be none; both replace earlier ones.
  void Show(Callback openCallBack, Callback closeCallBack);

  // Seconds until the last bar has arrived (or left).
  float Time() const { return time; }
  const std::vector<engine::Ref<engine::Transform>>& LeftBars() const { return listLeft; }
  const std::vector<engine::Ref<engine::Transform>>& RightBars() const { return listRight; }

 protected:
  void OnCloseEvent() override;
  void OnClose() override;

 private:
  void TakeScreenWidth();
  void FindBars(const char* row, std::vector<engine::Ref<engine::Transform>>& bars);
  // Bar k of both rows: the left one from -from to +from, the right one the other way, after `wait`.
  void SlideBar(size_t k, float from, float wait);
  engine::Sequence YieldOpen(float seconds);

  std::vector<engine::Ref<engine::Transform>> listLeft;
  std::vector<engine::Ref<engine::Transform>> listRight;
  float screenWidth = 0.0f;
  float time = 0.0f;
  Callback _openCallBack;
  Callback _closeCallBack;
  YieldTask::CoroutineManager::Task openTask;
};
