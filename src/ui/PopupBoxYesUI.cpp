#include "ui/PopupBoxYesUI.h"

#include <memory>
#include <utility>

#include "ui/PopupBoxManager.h"
#include "util/GameTool.h"

void PopupBoxYesUI::InitView() {
  PopupBoxUIBase<PopupBoxYesUI>::InitView();
  _popupBoxType = PopupBoxType::Yes;
}

void PopupBoxYesUI::Open(PopupBoxData data) {
  // Above the tips already up: a box opened after a tip is drawn over it.
  transform->SetAsLastSibling();
  DoShow(true);
  transform->SetLocalScale(glm::vec3(1.0f));
  Show(std::move(data));
}

void PopupBoxYesUI::Show(PopupBoxData data) {
  SetLabel(lblInfo.Get(), data.info);
  SetLabel(lblTitle.Get(), data.title);
  SetLabel(lblBtnYesText.Get(), data.btnYesText);
  GameTool::SetBtnFunc(btnYes.Get(), PressHandler(std::move(data.btnYesEvent)));
}

std::function<void()> PopupBoxYesUI::PressHandler(std::function<void()> event) const {
  // Shared, because the button calls a copy of its handler: clearing must outlive the call.
  auto pending = std::make_shared<std::function<void()>>(std::move(event));
  const PopupBoxType type = _popupBoxType;
  return [pending, type] {
    if (std::function<void()> run = std::exchange(*pending, {})) run();
    PopupBoxManager::Close(type);
  };
}

void PopupBoxYesUI::SetLabel(engine::Text* label, const std::string& text) {
  if (label) label->text = text;
}
