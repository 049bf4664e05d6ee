// The battle controller's start-up in the game: on the game manager's first frame it sets the
// voxel modifier's mode and loads the planet from the shipped template; the planet's first
// completed surface, and only that one, hides the scene's loading cover and closes the loading view.
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/BattleManager.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "game/HeavenlyBodyEntity.h"
#include "screens/ScreenFixture.h"
#include "screens/UILoadingView.h"
#include "voxel/VoxelModifier.h"
#include "voxel/VoxelVolume.h"

namespace screentest {
namespace {

class BattleStartTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    BattleLink::Install(nullptr);
    RegisterGameComponents(engine::ComponentRegistry::Instance());
    battleManager = engine::GameObject::Create("BattleManager")->AddComponent<BattleManager>();
    battleManager->heavenlyBodyRoot = engine::GameObject::Create("HeavenlyBodyRoot")->transform;
    modifier = engine::GameObject::Create("VoxelModifier")->AddComponent<voxel::VoxelModifier>();
    modifier->mode = voxel::ModifyMode::Empty;
    battleManager->voxelModifier = modifier;
    cover = engine::GameObject::Create("LoadingCover");
  }
  // Frames of 0.05 s, each followed by the planet's pending voxel work, so a regeneration
  // completes in the frame after it started whatever the worker threads' speed.
  void StepWhile(const std::function<bool()>& waiting, int frames) {
    for (int frame = 0; frame < frames && waiting(); ++frame) {
      Step(0.05f);
      HeavenlyBodyEntity* planet = battleManager->HeavenlyBodyEntity();
      if (planet && planet->voxelGenerator) planet->voxelGenerator->Finish();
    }
  }
  static bool LoadingViewOpen() { return UIManager::getInstance().IsViewExit("UILoadingView"); }

  BattleManager* battleManager = nullptr;
  voxel::VoxelModifier* modifier = nullptr;
  engine::GameObject* cover = nullptr;
};

TEST_F(BattleStartTest, TheFirstLoadedSurfaceAloneHidesTheCoverAndClosesTheLoadingView) {
  StartGame({}, battleManager);
  EXPECT_EQ(modifier->mode, voxel::ModifyMode::Set);
  HeavenlyBodyEntity* planet = battleManager->HeavenlyBodyEntity();
  ASSERT_NE(planet, nullptr);
  EXPECT_EQ(planet->transform->Parent(), battleManager->heavenlyBodyRoot.Get());
  EXPECT_EQ(planet->HeavenlyBodyData()->HeavenlyBodyDataTemp()->DataTemp()->ID, 1);
  GameManager::Instance->loadingView = cover->transform;
  ASSERT_NE(UIManager::getInstance().DoOpen<UILoadingView>(), nullptr);

  StepWhile([] { return true; }, 15);  // 0.75 s: the first load waits a second of game time
  EXPECT_TRUE(cover->ActiveSelf());
  EXPECT_TRUE(LoadingViewOpen());
  EXPECT_EQ(planet->LengthOfStay(), 0);

  StepWhile([this] { return cover->ActiveSelf(); }, 200);
  EXPECT_FALSE(cover->ActiveSelf());
  Run(2.0f);  // the bars slide out
  EXPECT_FALSE(LoadingViewOpen());

  // A later regeneration completes with its own callback and leaves the cover alone.
  cover->SetActive(true);
  bool reset = false;
  planet->OnReset([&reset] { reset = true; }, false);
  StepWhile([&reset] { return !reset; }, 200);
  ASSERT_TRUE(reset);
  EXPECT_TRUE(cover->ActiveSelf());
}

}  // namespace
}  // namespace screentest
