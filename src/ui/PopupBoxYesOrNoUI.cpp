/*
 * Adds a second button to the one-button box, leaving title, text and confirm handling to the
 * base.
 */
#include "ui/PopupBoxYesOrNoUI.h"

#include <utility>

#include "util/GameTool.h"

void PopupBoxYesOrNoUI::InitView() {
  PopupBoxYesUI::InitView();
  _popupBoxType = PopupBoxType::YesOrNo;
}

void PopupBoxYesOrNoUI::Show(PopupBoxData data) {
  // Taken out before data is moved into the base call.
  std::function<void()> noEvent = std::move(data.btnNoEvent);
  const std::string noText = data.btnNoText;
  PopupBoxYesUI::Show(std::move(data));
  SetLabel(lblBtnNoText.Get(), noText);
  GameTool::SetBtnFunc(btnNo.Get(), PressHandler(std::move(noEvent)));
}
