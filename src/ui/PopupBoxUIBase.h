// Base of the popup box and tip views, which are opened directly rather than by the view manager.
#pragma once

#include "ui/PopupBoxData.h"
#include "ui/UIView.h"

template <class V>
class PopupBoxUIBase : public UIView<V> {
 public:
  virtual void Open(PopupBoxData /*popupBoxData*/) { this->DoShow(true); }

 protected:
  PopupBoxType _popupBoxType = PopupBoxType::Yes;
};
