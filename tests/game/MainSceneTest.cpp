/*
 * Loads the main scene with the game's components registered, steps it once, then checks that no
 * error was logged and that the game manager holds its camera, loading view and player data.
 */
#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/SceneManager.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "tables/data/DataModuleManger.h"

namespace {

class MainSceneTest : public engine::EngineTest {
 protected:
  void TearDown() override {
    EngineTest::TearDown();
    // The singleton outlives a test, so it is reset here to keep its state out of the next one.
    DataModuleManger::ResetInstance();
  }
};

TEST_F(MainSceneTest, TheShippedSceneLoadsAndWiresTheGameManager) {
  RegisterGameComponents(engine::ComponentRegistry::Instance());
  engine::LogCapture log;
  ASSERT_TRUE(engine::SceneManager::LoadScene("Scene/Main"));
  Step();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
  GameManager* manager = GameManager::Instance;
  ASSERT_NE(manager, nullptr);
  EXPECT_NE(manager->CameraCtl(), nullptr);
  EXPECT_NE(manager->CameraCtl()->Camera(), nullptr);
  EXPECT_NE(manager->LoadingView(), nullptr);
  EXPECT_NE(manager->PlayerData(), nullptr);
  EXPECT_FALSE(engine::GameObject::Find("Reflection"));  // switched off when the manager wakes
}

}  // namespace
