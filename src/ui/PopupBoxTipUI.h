// A short message that appears, glides to the popup root's "TipPoint" and goes back to the pool
// once its close sequence has run.
#pragma once

#include <string>

#include "engine/ui/Text.h"
#include "ui/PopupBoxUIBase.h"

class PopupBoxTipUI : public PopupBoxUIBase<PopupBoxTipUI> {
 public:
  void InitView() override;
  void Open(const std::string& text);

 private:
  void Close();
  void FitText();

  // Room left of and right of the text inside the panel, in canvas units.
  static constexpr float kTextMargin = 40.0f;
  engine::Ref<engine::Text> lblText;
  float prefabWidth = 0.0f;  // the prefab's
};
