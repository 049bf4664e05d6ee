// The screens with the game's own battle link: the real battle controller and the planet it loads
// from the shipped template, so a reset or a planet change behind the loading cover waits for the
// real regenerated surface, also while the game is paused.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/CameraCtl.h"
#include "game/GameManager.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Layers.h"
#include "game/BattleManager.h"
#include "game/GameComponents.h"
#include "game/HeavenlyBodyEntity.h"
#include "voxel/VoxelVolume.h"
#include "screens/ScreenFixture.h"
#include "screens/UIHeavenlyBodyView.h"
#include "screens/UIMainView.h"
#include "screens/UIResetView.h"

namespace screentest {
namespace {

using Strings = std::vector<std::string>;

class GameBattleLinkTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    BattleLink::Install(nullptr);
    RegisterGameComponents(engine::ComponentRegistry::Instance());
    battleManager = engine::GameObject::Create("BattleManager")->AddComponent<BattleManager>();
    battleManager->heavenlyBodyRoot = engine::GameObject::Create("HeavenlyBodyRoot")->transform;
    StartGame({}, battleManager);
    StepUntil([] { return SurfaceUnder(glm::vec3(0.0f, 0.0f, -1.0f)); });
    mainView = UIManager::getInstance().GetView<UIMainView>();
    ASSERT_NE(mainView, nullptr);
    TakeEvents();
  }

  // Whether a ray from outside towards the centre meets the planet's surface.
  static bool SurfaceUnder(const glm::vec3& direction) {
    engine::RaycastHit hit;
    return engine::Physics::Raycast(direction * -30.0f, direction, 1000.0f,
                                    engine::Layers::Mask(engine::Layers::kHeavenlyBody), hit);
  }
  // Frames of 0.05 s; after each, the planet's pending voxel work is waited for, so a
  // regeneration completes in the frame after it started, whatever the worker threads' speed.
  void StepUntil(const std::function<bool()>& done) {
    for (int frame = 0; frame < 400 && !done(); ++frame) {
      Step(0.05f);
      HeavenlyBodyEntity* planet = battleManager->HeavenlyBodyEntity();
      if (planet && planet->voxelGenerator) planet->voxelGenerator->Finish();
    }
    ASSERT_TRUE(done());
  }
  static bool Covered() { return UIManager::getInstance().IsViewExit("UILoadingView"); }
  int PlanetId() const {
    return battleManager->HeavenlyBodyEntity()->HeavenlyBodyData()->HeavenlyBodyDataTemp()->DataTemp()->ID;
  }

  BattleManager* battleManager = nullptr;
  UIMainView* mainView = nullptr;
};

TEST_F(GameBattleLinkTest, WeaponButtonsSelectInTheBattleController) {
  Run(1.5f);  // the weapon buttons have slid in
  Press(mainView->Weapons()->GetItem(1)->btnSelect.Get());
  EXPECT_EQ(battleManager->SelectWeaponId(), 2);
  EXPECT_EQ(SpriteOf(mainView->Weapons()->GetItem(1)->picBg.Get()), "Texture/UI/Button_Jineng_Xuanzhong");
  Press(mainView->Weapons()->GetItem(1)->btnSelect.Get());
  EXPECT_EQ(battleManager->SelectWeaponId(), 0);
  EXPECT_EQ(TakeEvents(), (Strings{"Click_Weapon_Id_2", "Select_Weapon_Id_2", "Click_Weapon_Id_2"}));
}

TEST_F(GameBattleLinkTest, PausedResetAndPlanetChangeCompleteBehindTheCover) {
  Press(mainView->btnPause.Get());
  ASSERT_EQ(engine::Time::TimeScale(), 0.0f);

  Press(mainView->btnReset.Get());
  Run(0.5f);
  Press(UIManager::getInstance().GetView<UIResetView>()->btnYes.Get());
  StepUntil([] { return !Covered(); });
  Strings events = TakeEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "Planet_Reset_Id_1"), events.end());
  EXPECT_TRUE(SurfaceUnder(glm::vec3(0.0f, 0.0f, -1.0f)));

  Press(mainView->btnHeavenlyBody.Get());
  Run(0.5f);
  Press(UIManager::getInstance().GetView<UIHeavenlyBodyView>()->List()->GetItem(2)->btnSelect.Get());
  StepUntil([] { return !Covered(); });
  EXPECT_EQ(PlanetId(), 3);
  events = TakeEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "Select_Planet_Id_3"), events.end());
  EXPECT_FALSE(UIManager::getInstance().IsViewExit("UIHeavenlyBodyView"));
  EXPECT_TRUE(SurfaceUnder(glm::vec3(1.0f, 0.0f, 0.0f)));
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
}

// A session with strikes, zooms and photos sends the events it sent before any of them: the
// same events for the same strike before and after zooming, none for a zoom, a pinch, F12 or
// the photo button, and the meter shows the strike without an event of its own.
TEST_F(GameBattleLinkTest, ZoomPhotosAndTheMeterAddNoAnalyticsEvents) {
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->transform->SetPosition({0.0f, 0.0f, -20.0f});
  cameraObject->AddComponent<engine::Camera>();
  CameraCtl* camera = cameraObject->AddComponent<CameraCtl>();
  camera->target = battleManager->heavenlyBodyRoot;
  GameManager::Instance->cameraCtl = camera;
  engine::GameObject* spawn = engine::GameObject::Create("GenerateWeaponRoot");
  spawn->transform->SetParent(cameraObject->transform, false);
  spawn->transform->SetLocalPosition({0.0f, -3.0f, 2.0f});
  battleManager->generateWeaponRoot = spawn->transform;
  Run(1.5f);  // the weapon buttons have slid in
  Press(mainView->Weapons()->GetItem(1)->btnSelect.Get());
  ASSERT_EQ(battleManager->SelectWeaponId(), 2);
  TakeEvents();
  const glm::vec2 planetCentre(engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f);
  const auto strike = [&] {
    const float before = battleManager->HeavenlyBodyEntity()->DestroyedShare();
    Tap(planetCentre);
    for (int frame = 0; frame < 200 && battleManager->HeavenlyBodyEntity()->DestroyedShare() <= before; ++frame) {
      Step(0.05f);
    }
    Run(1.0f);
    return TakeEvents();
  };
  const Strings first = strike();
  ASSERT_GT(battleManager->HeavenlyBodyEntity()->DestroyedShare(), 0.0f) << "the tap struck the planet";
  EXPECT_NE(std::find(first.begin(), first.end(), "Destroy_Planet_Id_1=2"), first.end());
  const int perMille = static_cast<int>(std::lround(battleManager->HeavenlyBodyEntity()->DestroyedShare() * 1000.0f));
  const std::string shown = std::to_string(perMille / 10) + "." + std::to_string(perMille % 10) + "%";
  EXPECT_EQ(mainView->lblDestruction->text, "破坏度 " + shown + "  最高 " + shown);

  engine::Input::SetFrame({}, planetCentre);
  engine::Input::SetFrameExtras(2.0f, engine::Input::KeyBit(engine::KeyCode::F12));
  Step();
  engine::Input::SetFrame({}, planetCentre);
  engine::Touch a, b;
  a.fingerId = 0;
  b.fingerId = 1;
  for (float span : {100.0f, 160.0f, 240.0f}) {
    a.position = planetCentre - glm::vec2(span / 2.0f, 0.0f);
    b.position = planetCentre + glm::vec2(span / 2.0f, 0.0f);
    a.phase = b.phase = span == 100.0f ? engine::TouchPhase::Began : engine::TouchPhase::Moved;
    Touches({a, b});
  }
  a.phase = b.phase = engine::TouchPhase::Ended;
  Touches({a, b});
  Press(mainView->btnPhoto.Get());
  Run(1.0f);
  EXPECT_LT(glm::length(cameraObject->transform->Position()), 20.0f) << "the wheel and the pinch zoomed in";
  EXPECT_TRUE(TakeEvents().empty());

  // The strike after the zoom reports what the one before it did.
  EXPECT_EQ(strike(), first);
}

}  // namespace
}  // namespace screentest
