// A weapon group tab of the main view: a frame that shows whether it is the selected tab and the
// group's icon, tinted when selected. Pressing it selects the group.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tables/data/WeaponGroupDataItem.h"
#include "ui/UIMultiplexItemBase.h"

class UIItemWeaponType : public UIMultiplexItemBase<std::shared_ptr<WeaponGroupDataItem>> {
 public:
  engine::Ref<engine::Image> picWeaponType;
  engine::Ref<engine::Image> picWeaponTypeIcon;
  engine::Ref<engine::Button> btnClick;

  void InitView() override;
  void OnRefresh() override;

 private:
  void OnClick();

  glm::vec4 _selectIconColor{0.89f, 0.65f, 0.24f, 1.0f};
  glm::vec4 _normalIconColor{1.0f, 1.0f, 1.0f, 1.0f};
};
