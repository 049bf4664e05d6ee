// The one-button popup box: a title, a text and a confirming button that closes it.
#pragma once

#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/PopupBoxUIBase.h"

class PopupBoxYesUI : public PopupBoxUIBase<PopupBoxYesUI> {
 public:
  engine::Ref<engine::Button> btnYes;
  engine::Ref<engine::Text> lblTitle;
  engine::Ref<engine::Text> lblInfo;
  engine::Ref<engine::Text> lblBtnYesText;
  engine::Ref<engine::RectTransform> content;

  void InitView() override;
  void Open(PopupBoxData data) override;
  virtual void Show(PopupBoxData data);

 protected:
  // A handler that runs `event` once, then asks for this box's close.
  std::function<void()> PressHandler(std::function<void()> event) const;
  static void SetLabel(engine::Text* label, const std::string& text);
};
