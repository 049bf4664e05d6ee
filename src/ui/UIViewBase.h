// Base of every view (screen, popup box, tip): the editor settings the view manager reads and the
// open/close entry points.
#pragma once

#include <functional>
#include <string>

#include "ui/UIBase.h"

class UIViewBase : public UIBase {
 public:
  using Callback = std::function<void()>;

  // Extra seconds (scaled time) between the end of the close animation and the close; <= 0: none.
  float _DelayCloseTime = 0.0f;
  // The view belongs to the group of which at most one is open. Default false.
  bool _IsMutex = false;
  // The timed close steps count unscaled seconds, so the view also closes while the game is
  // paused. Default false: they follow the time scale.
  bool _IgnoreTimeScale = false;

  bool IsMutex() const { return _IsMutex; }
  // From the start of the open until the close has completed.
  bool IsOpen() const { return isOpen; }
  // The view's registered class name, which is also its template's name.
  const std::string& ViewName() const { return viewName; }

  // Carried for a release policy the game does not have.
  float IdleQueueTime() const { return idleQueueTime; }
  float DisactiveQueueTime() const { return disactiveQueueTime; }
  float IdleQueueTimer = 0.0f;
  float DisactiveQueueTimer = 0.0f;

  // true opens, false closes (keeping a pending close callback).
  virtual void DoShow(bool isShow) = 0;
  // false closes and runs the callback once the close has completed; true opens and ignores it.
  virtual void DoShow(bool isShow, Callback closeCallBackEvent) = 0;
  virtual void DoRelease() = 0;

 protected:
  bool isOpen = false;
  std::string viewName;

 private:
  float idleQueueTime = 10.0f;
  float disactiveQueueTime = 10.0f;
};
