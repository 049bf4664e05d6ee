// A weapon button of the main view: level, name, icon, and a background and name colour that
// follow the battle controller's selection. Pressing it selects (or deselects) the weapon. While
// the selected tap weapon cools down after an attack (taps are dropped meanwhile), a fill rises
// over the button and disappears once the weapon is ready again.
#pragma once

#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/WeaponData.h"
#include "ui/UIMultiplexItemBase.h"
#include "util/Action.h"

class UIItemWeapon : public UIMultiplexItemBase<std::shared_ptr<WeaponData>> {
 public:
  engine::Ref<engine::Text> lblLevel;
  engine::Ref<engine::Image> picIcon;
  engine::Ref<engine::Text> lblName;
  engine::Ref<engine::Button> btnSelect;
  engine::Ref<engine::Image> picBg;
  engine::Ref<engine::Image> picCooldown;

  void InitView() override;
  void OnRefresh() override;
  void OnDestroy() override;
  void Update() override;

  // The bound weapon's row id, 0 when none is bound.
  int WeaponId() const;

 private:
  void OnWeaponLevelUp(int id, int level);
  void OnClick();
  // The part of the selected weapon's cooldown that has passed, 0..1; 1 when it is not cooling down.
  float CooldownPassed() const;

  glm::vec4 _normalNameColor{0.03f, 0.65f, 0.5f, 1.0f};
  glm::vec4 _selectNameColor{0.61f, 0.24f, 0.09f, 1.0f};
  std::optional<Action<int, int>::Token> levelUpToken;
};
