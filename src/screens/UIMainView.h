// The screen that stays over the planet: weapon group tabs, the weapons of the selected group
// sliding in from the left, the three speed buttons (pause, half, double) that set the engine's
// time scale, the buttons that open planet selection, reset and level-up, the destruction meter
// over the planet and the photo button.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/WeaponData.h"
#include "screens/GameState.h"
#include "screens/UIItemWeapon.h"
#include "screens/UIItemWeaponType.h"
#include "tables/data/WeaponGroupDataItem.h"
#include "ui/UIMultiplexList.h"
#include "ui/UIView.h"

class UIMainView : public UIView<UIMainView> {
 public:
  using WeaponGroupList = UIMultiplexList<UIItemWeaponType, std::shared_ptr<WeaponGroupDataItem>>;
  using WeaponList = UIMultiplexList<UIItemWeapon, std::shared_ptr<WeaponData>>;

  engine::Ref<engine::Button> btnPause;
  engine::Ref<engine::Image> picPause;
  engine::Ref<engine::Button> btnSlowDown;
  engine::Ref<engine::Image> picSlowDown;
  engine::Ref<engine::Button> btnQuicken;
  engine::Ref<engine::Image> picQuicken;
  engine::Ref<engine::Button> btnHeavenlyBody;
  engine::Ref<engine::Button> btnReset;
  engine::Ref<engine::Button> btnLevelUp;
  engine::Ref<engine::RectTransform> weaponType;
  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::Text> lblDestruction;  // "破坏度 12.3%" and the planet's best
  static constexpr std::size_t kDestructionTextBytes = 64;
  engine::Ref<engine::Button> btnPhoto;

  // Editor values, UI units and seconds.
  float leftPadding = 29.0f;  // before the first weapon button (and after the last)
  float spacing = 16.0f;      // between two weapon buttons
  float delay = 0.2f;         // between the starts of two buttons' slide-in
  float time = 0.2f;          // of one slide-in

  void InitView() override;
  void Update() override;

  // Selects the weapon in the battle controller (the selected one deselects) and redraws the
  // weapon buttons.
  void OnSelectWeapon(int id);
  int SelectWeaponGroupId() const { return _selectWeaponGroupId; }
  GameState CurrentGameState() const { return _gameState; }
  WeaponGroupList* WeaponGroups() const { return _multiplexWeaponGroupList.get(); }
  WeaponList* Weapons() const { return _multiplexWeaponList.get(); }

 protected:
  void OnOpen() override;

 private:
  void OnWeaponGroupSelect(int index);
  void RefreshWeapons();
  // Sends the button's click event, toggles between `state` and normal speed, and applies it.
  void OnSpeedButton(std::string_view clickEvent, GameState state);
  void ApplyGameState();
  void RefreshDestruction();

  std::unique_ptr<WeaponGroupList> _multiplexWeaponGroupList;
  std::unique_ptr<WeaponList> _multiplexWeaponList;
  int _selectWeaponGroupId = 0;
  GameState _gameState = GameState::None;
  glm::vec2 screenSize{0.0f};
  int shownDestruction = -1;  // tenths of a percent shown, now and best, packed; -1: none yet
};
