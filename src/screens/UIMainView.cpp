/*
 * Drives the main screen in three separate flows. A tab choice goes from the group list through
 * OnWeaponGroupSelect to RefreshWeapons, which refills the weapon list and slides its buttons in.
 * A speed button goes through OnSpeedButton, which changes _gameState, to ApplyGameState, which
 * sets the time scale, the sprites and the tip from one SpeedSetting. Update rewrites the
 * destruction figures when they change. InitView has to run before OnOpen, because it creates both
 * lists.
 */
#include "screens/UIMainView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "game/PhotoTaker.h"
#include "screens/BattleLink.h"
#include "screens/ScreenProgress.h"
#include "screens/UIHeavenlyBodyView.h"
#include "screens/UILevelUpView.h"
#include "screens/UIResetView.h"
#include "screens/UISprite.h"
#include "sdk/PointName.h"
#include "sdk/SdkManager.h"
#include "tables/data/DataModuleManger.h"
#include "tables/data/WeaponGroupDataModule.h"
#include "ui/PopupBoxManager.h"
#include "ui/UIManager.h"
#include "util/GameTool.h"

namespace {

// How one speed state looks and what it announces; normal speed highlights nothing.
struct SpeedSetting {
  float timeScale;
  // Pointers to members let SettingOf name a button and its icon without having a view at hand;
  // ApplyGameState resolves them with this->*.
  engine::Ref<engine::Button> UIMainView::*button;
  engine::Ref<engine::Image> UIMainView::*icon;
  std::string_view selectedIcon;
  std::string_view tip;
  std::string_view event;
};

SpeedSetting SettingOf(GameState state) {
  switch (state) {
    case GameState::Pause:
      return {0.0f, &UIMainView::btnPause, &UIMainView::picPause, "Icon_Zanting_Xuanzhong", "已暂停...",
              PointName::State_Speed_Pause};
    case GameState::Add:
      return {2.0f, &UIMainView::btnQuicken, &UIMainView::picQuicken, "Icon_Jiasu_Xuanzhong",
              "当前速度为2倍速...", PointName::State_Speed_Add};
    case GameState::Reduce:
      return {0.5f, &UIMainView::btnSlowDown, &UIMainView::picSlowDown, "Icon_Jiansu_Xuanzhong",
              "当前速度为0.5倍速...", PointName::State_Speed_SlowDown};
    case GameState::None:
      break;
  }
  return {1.0f, nullptr, nullptr, {}, "当前为正常速度...", PointName::State_Speed_Normal};
}

engine::Image* ButtonImage(const engine::Ref<engine::Button>& button) { return button ? button->GetImage() : nullptr; }

// Tenths of a percent, the meter's precision.
int PerMille(float share) {
  // A share of 0.1234 gives 123. The finite test comes first because clamp lets NaN through and
  // the result of rounding NaN is unspecified; infinity also gives 0, not 1000.
  return std::isfinite(share) ? static_cast<int>(std::lround(std::clamp(share, 0.0f, 1.0f) * 1000.0f)) : 0;
}

std::string PercentText(int perMille) {
  // 123 becomes "12.3%" and 5 becomes "0.5%"; the input has to be non-negative, or the remainder
  // would bring its own minus sign.
  return std::to_string(perMille / 10) + "." + std::to_string(perMille % 10) + "%";
}

float RectWidth(engine::Transform* t) {
  auto* rect = dynamic_cast<engine::RectTransform*>(t);
  return rect ? rect->GetRect().width : 0.0f;
}

}  // namespace

void UIMainView::InitView() {
  UIView<UIMainView>::InitView();
  GameTool::SetBtnFunc(btnPause.Get(), [this] { OnSpeedButton(PointName::Click_Main_Pause, GameState::Pause); });
  GameTool::SetBtnFunc(btnSlowDown.Get(),
                       [this] { OnSpeedButton(PointName::Click_Main_SlowDown, GameState::Reduce); });
  GameTool::SetBtnFunc(btnQuicken.Get(), [this] { OnSpeedButton(PointName::Click_Main_Quicken, GameState::Add); });
  GameTool::SetBtnFunc(btnHeavenlyBody.Get(), [] {
    SdkManager::LogEvent(PointName::Click_Main_HeavenlyBody);
    UIManager::getInstance().DoOpen<UIHeavenlyBodyView>();
  });
  GameTool::SetBtnFunc(btnReset.Get(), [] {
    SdkManager::LogEvent(PointName::Click_Main_Reset);
    UIManager::getInstance().DoOpen<UIResetView>();
  });
  GameTool::SetBtnFunc(btnLevelUp.Get(), [] {
    SdkManager::LogEvent(PointName::Click_Main_LevelUp);
    UIManager::getInstance().DoOpen<UILevelUpView>();
  });
  GameTool::SetBtnFunc(btnPhoto.Get(), [] { PhotoTaker::Take(); });
  if (engine::RectTransform* root = UIManager::getInstance().UIRoot()) screenSize = root->GetRect().Size();
  _multiplexWeaponGroupList = std::make_unique<WeaponGroupList>(weaponType.Get());
  _multiplexWeaponList = std::make_unique<WeaponList>(content.Get());
  _multiplexWeaponGroupList->ActionOnSelectChange.Add([this](int index) { OnWeaponGroupSelect(index); });
}

void UIMainView::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::F12)) PhotoTaker::Take();
  RefreshDestruction();
}

void UIMainView::RefreshDestruction() {
  if (!lblDestruction) return;
  const BattleLink* battle = BattleLink::Current();
  const int now = PerMille(battle->DestroyedShare());
  // Holds the best at no less than the current share, so the meter can't show a record below the
  // present figure.
  const int best = std::max(now, PerMille(battle->BestDestroyedShare()));
  // The text is rebuilt only when a shown digit changes, not every frame.
  const int shown = best * 1001 + now;
  // Since now is at most 1000, multiplying best by 1001 gives each pair its own number: best 456
  // and now 123 pack to 456579. No pair gives the initial -1, so the first call writes the text.
  if (shown == shownDestruction) return;
  shownDestruction = shown;
  // Written into the label's own text, with room for the longest figures from the first time
  // ("破坏度 100.0%  最高 100.0%"), so a share that gains a digit mid-battle allocates nothing.
  std::string& text = lblDestruction->text;
  text.reserve(kDestructionTextBytes);
  text.clear();
  text += "破坏度 ";
  text += PercentText(now);
  text += "  最高 ";
  text += PercentText(best);
}

void UIMainView::OnOpen() {
  UIView<UIMainView>::OnOpen();
  std::vector<std::shared_ptr<WeaponGroupDataItem>> groups;
  if (auto module = DataModuleManger::GetDataModule<WeaponGroupDataModule>()) {
    groups = module->GetDataAll();
  } else {
    engine::Log::Error("UIMainView: the weapon group module is not registered; no weapon groups to show");
  }
  _multiplexWeaponGroupList->OnRefreshList(groups);
  // The list is filled first because OnWeaponGroupSelect looks the index up in ListData; with no
  // groups its range check turns index 0 away.
  _multiplexWeaponGroupList->OnSelect(0);
}

void UIMainView::OnWeaponGroupSelect(int index) {
  const auto& groups = _multiplexWeaponGroupList->ListData;
  if (index < 0 || static_cast<size_t>(index) >= groups.size() || !groups[static_cast<size_t>(index)]) return;
  const int groupId = groups[static_cast<size_t>(index)]->DataTemp()->ID;
  // The group already shown is left alone, so its buttons are not refilled and their slide-in is
  // not played again.
  if (groupId == _selectWeaponGroupId) return;
  _selectWeaponGroupId = groupId;
  RefreshWeapons();
}

void UIMainView::RefreshWeapons() {
  // The slide-in starts off the screen's left edge as it is now, not as it was at start-up.
  if (engine::RectTransform* root = UIManager::getInstance().UIRoot()) screenSize = root->GetRect().Size();
  // Parks the content far above its place while the buttons are refilled and moved to their start;
  // it comes back once they are there.
  if (content) content->SetAnchoredPosition({0.0f, 10000.0f});
  PlayerData* progress = ScreenProgress();
  _multiplexWeaponList->OnRefreshList(progress ? progress->GetWeaponDataByGroup(_selectWeaponGroupId)
                                               : std::vector<std::shared_ptr<WeaponData>>{});
  for (const engine::Ref<UIItemWeapon>& item : _multiplexWeaponList->ListItem) {
    if (!item) continue;
    // A slide still running from an earlier refresh would go on moving the button, so it is
    // stopped before the start position is set.
    engine::Tweens::Kill(item->transform);
    item->transform->SetLocalPosition({-screenSize.x / 2.0f, 0.0f, 0.0f});
  }
  if (!content) return;
  content->SetAnchoredPosition({0.0f, 0.0f});
  const int shown = _multiplexWeaponList->DataTotal();
  float firstWidth = 0.0f;
  for (int k = 0; k < shown; ++k) {
    engine::Transform* t = _multiplexWeaponList->GetItem(k)->transform;
    const float w = RectWidth(t);
    if (k == 0) firstWidth = w;
    // x is reckoned as the button's middle: with buttons 100 wide, padding 29 and spacing 16, the
    // middles lie at 79, 195 and 311.
    const float x = leftPadding + w / 2.0f + static_cast<float>(k) * (w + spacing);
    engine::Tweens::LocalMove(t, {x, 0.0f, 0.0f}, time).SetDelay(delay * static_cast<float>(k));
  }
  // An empty group leaves just the paddings.
  const float width = 2.0f * leftPadding + firstWidth * static_cast<float>(shown) +
                      spacing * static_cast<float>(std::max(shown - 1, 0));
  // Three such buttons need 2 * 29 + 300 + 2 * 16 = 390, one padding past the last button's right
  // edge at 361. The sum takes every button to be as wide as the first.
  content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
}

void UIMainView::OnSelectWeapon(int id) {
  BattleLink::Current()->SelectWeapon(id);
  for (int k = 0; k < _multiplexWeaponList->DataTotal(); ++k) _multiplexWeaponList->GetItem(k)->DoRefresh();
}

void UIMainView::OnSpeedButton(std::string_view clickEvent, GameState state) {
  SdkManager::LogEvent(clickEvent);
  // Pressing the active button returns to normal speed; pressing another switches straight over,
  // so Pause goes to Add without passing through None.
  _gameState = _gameState == state ? GameState::None : state;
  ApplyGameState();
}

void UIMainView::ApplyGameState() {
  // All three buttons go back to plain first, so the highlight below needs no record of which one
  // was active before.
  for (engine::Image* image : {ButtonImage(btnPause), ButtonImage(btnQuicken), ButtonImage(btnSlowDown)}) {
    UISprite::Set(image, "Button_Biankuang");
  }
  UISprite::Set(picPause.Get(), "Icon_Zanting");
  UISprite::Set(picQuicken.Get(), "Icon_Jiasu");
  UISprite::Set(picSlowDown.Get(), "Icon_Jiansu");

  const SpeedSetting setting = SettingOf(_gameState);
  engine::Time::SetTimeScale(setting.timeScale);
  // SettingOf sets button and icon together or leaves both null, so one test covers the two.
  if (setting.button) {
    UISprite::Set(ButtonImage(this->*setting.button), "Button_Biankuang_Xuanzhong");
    UISprite::Set((this->*setting.icon).Get(), setting.selectedIcon);
  }
  PopupBoxManager::ShowTip(std::string(setting.tip));
  SdkManager::LogEvent(setting.event);
}
