// Screen tests: the shipped templates, sprites and tables, a game manager holding the player's
// progress and the view and popup roots, a host activity that records the analytics events and
// advert requests, and a battle link that stands in for the battle controller and its planet (a
// planet load completes when the test says so).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "game/EventManager.h"
#include "game/GameManager.h"
#include "screens/BattleLink.h"
#include "screens/ScreenComponents.h"
#include "sdk/FakeActivity.h"
#include "sdk/TavoSdkBridge.h"
#include "tables/data/DataModuleManger.h"
#include "ui/PopupBoxManager.h"
#include "ui/PopupBoxTipUI.h"
#include "ui/UIManager.h"
#include "ui/UiFrameworkComponents.h"

namespace screentest {

// Stands in for the battle controller: keeps the selection and the current planet, and holds the
// completion of a planet change or reset until Complete().
class FakeBattle : public BattleLink {
 public:
  int SelectWeaponId() const override { return selectWeaponId; }
  void SelectWeapon(int id) override {
    selections.push_back(id);
    selectWeaponId = id == selectWeaponId ? 0 : id;
  }
  double LastAttackRealtime() const override { return lastAttackRealtime; }
  std::shared_ptr<HeavenlyBodyData> CurrentHeavenlyBody() const override { return current; }
  bool ChangeHeavenlyBody(int id, Callback loadComplete) override {
    changes.push_back(id);
    if (!canChange) return false;
    current = GameManager::Instance->PlayerData()->GetHeavenlyBodyData(id);
    pending = std::move(loadComplete);
    return true;
  }
  bool ResetHeavenlyBody(Callback loadComplete, bool isLog) override {
    resets.push_back(isLog);
    if (!current) return false;
    pending = std::move(loadComplete);
    return true;
  }
  float DestroyedShare() const override { return destroyed; }
  float BestDestroyedShare() const override { return best; }
  // The planet's regenerated surface is ready.
  void Complete() {
    ASSERT_TRUE(pending) << "no planet load is running";
    std::exchange(pending, {})();
  }

  int selectWeaponId = 0;
  double lastAttackRealtime = 0.0;
  std::shared_ptr<HeavenlyBodyData> current;
  bool canChange = true;
  Callback pending;
  std::vector<int> selections;
  std::vector<int> changes;
  std::vector<bool> resets;
  float destroyed = 0.0f;
  float best = 0.0f;
};

class ScreenTest : public engine::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    RegisterUiFrameworkComponents(registry);
    RegisterScreenComponents(registry);
    RegisterUiBehaviours([](std::string_view name, engine::BehaviourFactory factory) {
      engine::StateBehaviourRegistry::Instance().Register(std::string(name), std::move(factory));
    });
    engine::Resources::ClearCache();
    UIManager::ResetInstance();
    PopupBoxManager::ResetInstance();
    TavoSdkBridge::ResetInstance();
    DataModuleManger::ResetInstance();
    BattleLink::Install(&battle);
  }
  void TearDown() override {
    BattleLink::Install(nullptr);
    UIManager::ResetInstance();
    PopupBoxManager::ResetInstance();
    TavoSdkBridge::ResetInstance();
    UiTest::TearDown();
    DataModuleManger::ResetInstance();
  }

  // Starts the game's side with this stored progress (none: fresh): the game manager, holding
  // view and popup roots laid out like the main scene's (and the battle controller, if given),
  // restores it on its first frame and opens the main view.
  void StartGame(const std::string& storedProgress = {}, BattleManager* battleManager = nullptr) {
    if (!storedProgress.empty()) engine::PlayerPrefs::SetString("PlayerData", storedProgress);
    engine::Canvas* canvas = MakeCanvas("Canvas");
    uiRoot = Stretch(MakeRect("UIRoot", canvas->transform, {0, 0}, {0, 0}));
    popupRoot = Stretch(MakeRect("PopupRoot", canvas->transform, {0, 0}, {0, 0}));
    MakeRect("TipPoint", popupRoot, {0, 260}, {10, 10});
    auto* manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    manager->uiRoot = uiRoot;
    manager->popupRoot = popupRoot;
    manager->battleManager = battleManager;
    Step();
    ASSERT_NE(Progress(), nullptr);
    battle.current = Progress()->GetHeavenlyBodyData(1);
  }

  static PlayerData* Progress() { return GameManager::Instance ? GameManager::Instance->PlayerData() : nullptr; }

  // The analytics events sent so far ("key" or "key=value"), then forgotten.
  std::vector<std::string> TakeEvents() {
    std::vector<std::string> events;
    for (const crater_test::ActivityCall& call : activity.calls) {
      if (call.method != "unityLogEvent" || call.args.size() != 2) continue;
      events.push_back(call.args[1].empty() ? call.args[0] : call.args[0] + "=" + call.args[1]);
    }
    activity.calls.clear();
    return events;
  }
  // The advert placements asked for so far, then forgotten.
  std::vector<std::string> TakeAdverts() {
    std::vector<std::string> adverts;
    std::vector<crater_test::ActivityCall> rest;
    for (const crater_test::ActivityCall& call : activity.calls) {
      if (call.method == "unityShowAd") {
        adverts.push_back(call.args.at(0));
      } else {
        rest.push_back(call);
      }
    }
    activity.calls = rest;
    return adverts;
  }
  // The advert result as the host activity delivers it, to the scene object "TavoSdkUtil".
  static void AdvertResult(const std::string& message) {
    ASSERT_TRUE(engine::Scene::Current().SendMessageTo("TavoSdkUtil", "OnAdCallback", message));
  }

  // The texts of the tips on screen, oldest first.
  std::vector<std::string> TipsShown() const {
    std::vector<std::string> tips;
    for (engine::Transform* child : popupRoot->Children()) {
      if (!child->gameObject->ActiveInHierarchy() || !child->gameObject->GetComponent<PopupBoxTipUI>()) continue;
      if (auto* label = child->Find("lblText")) tips.push_back(label->gameObject->GetComponent<engine::Text>()->text);
    }
    return tips;
  }

  // A tap on the middle of the widget, through the event system.
  void Press(const engine::Component* widget) {
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->gameObject->ActiveInHierarchy()) << widget->gameObject->name << " is hidden";
    Tap(static_cast<engine::RectTransform*>(widget->transform)->GetScreenRect().Center());
  }
  // Runs `seconds` in frames of 0.05 s.
  void Run(float seconds) { StepFrames(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f); }

  static std::string SpriteOf(const engine::Image* image) {
    return image && image->sprite ? image->sprite->path : std::string("<none>");
  }

  crater_test::FakeActivity activity;
  FakeBattle battle;
  engine::RectTransform* uiRoot = nullptr;
  engine::RectTransform* popupRoot = nullptr;
};

}  // namespace screentest
