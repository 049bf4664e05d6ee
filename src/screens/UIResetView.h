// Asks to confirm a planet reset. Yes covers the screen with the loading view, regenerates the
// intact planet behind it and lifts the cover once the surface is ready; no just closes.
#pragma once

#include "engine/ui/Button.h"
#include "ui/UIView.h"

class UIResetView : public UIView<UIResetView> {
 public:
  engine::Ref<engine::Button> btnYes;
  engine::Ref<engine::Button> btnNo;

  void InitView() override;

 private:
  static void OnClickYes();
  static void OnClickNo();
};
