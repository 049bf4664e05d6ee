// Shows tips (pooled, any number at once) and popup boxes (queued, one at a time, each kind one
// reused view) under the view manager's popup root.
#pragma once

#include <deque>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "ui/PopupBoxData.h"
#include "ui/PopupBoxYesOrNoUI.h"
#include "ui/PopupBoxYesUI.h"
#include "util/SingleBase.h"

class PopupBoxManager : public SingleBase<PopupBoxManager> {
 public:
  // Shows a tip now.
  static void ShowTip(const std::string& text);
  // Queues a box request; it is shown once no box is up.
  static void Show(PopupBoxData data);
  // Closes the box of that kind (its buttons call it); the next request follows once it has closed.
  static void Close(PopupBoxType type);

  engine::RectTransform* PopubRoot() const;
  // The popup root's direct child "TipPoint", looked up while none is known.
  engine::Transform* TipPoint();
  // Requests waiting for their turn.
  size_t PendingCount() const { return listPopupBoxDatas.size(); }
  bool IsPopupOpen() const { return isPopupOpen; }

 private:
  friend class SingleBase<PopupBoxManager>;
  PopupBoxManager() = default;

  void ShowPopupBox();
  PopupBoxYesUI* BoxView(PopupBoxType type, bool load);

  engine::Ref<PopupBoxYesUI> _popupBoxYesUi;
  engine::Ref<PopupBoxYesOrNoUI> _popupBoxYesOrNoUi;
  engine::Ref<engine::Transform> _tipPoint;
  std::deque<PopupBoxData> listPopupBoxDatas;
  bool isPopupOpen = false;
};
