// The two-button popup box: a confirming and a cancelling button, each closing it.
#pragma once

#include "ui/PopupBoxYesUI.h"

class PopupBoxYesOrNoUI : public PopupBoxYesUI {
 public:
  engine::Ref<engine::Text> lblBtnNoText;
  engine::Ref<engine::Button> btnNo;

  void InitView() override;
  void Show(PopupBoxData data) override;
};
