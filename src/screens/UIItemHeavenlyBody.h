// A planet row of the planet selection: name, icon and a frame that shows the list's selection.
// Pressing it selects the planet.
#pragma once

#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/HeavenlyBodyData.h"
#include "ui/UIMultiplexItemBase.h"

class UIItemHeavenlyBody : public UIMultiplexItemBase<std::shared_ptr<HeavenlyBodyData>> {
 public:
  engine::Ref<engine::Image> picBg;
  engine::Ref<engine::Text> lblName;
  engine::Ref<engine::Image> picIcon;
  engine::Ref<engine::Button> btnSelect;

  void InitView() override;
  void OnRefresh() override;

 private:
  void OnClick();
};
