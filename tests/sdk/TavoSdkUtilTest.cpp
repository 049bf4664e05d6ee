/*
 * Checks how an advert result gets from a scene message back to the callback given to
 * SdkManager::ShowAD, and what becomes of a waiting callback when the object that receives the
 * message is destroyed. Both tests keep a FakeActivity alive while they use the SDK.
 */
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "sdk/FakeActivity.h"
#include "sdk/SdkManager.h"
#include "sdk/TavoSdkUtil.h"

namespace {

class TavoSdkUtilTest : public engine::EngineTest {};

TEST_F(TavoSdkUtilTest, AdvertResultMessagesReachTheStoredCallback) {
  crater_test::FakeActivity activity;
  std::vector<bool> results;
  SdkManager::ShowAD("WeaponLevelUp_4", [&](bool granted) { results.push_back(granted); });
  engine::GameObject* host = engine::GameObject::Find("TavoSdkUtil");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(&TavoSdkUtil::GetInstance(), host->GetComponent<TavoSdkUtil>());

  engine::Scene::Current().UnloadNonPersistent();  // survives a scene change
  // The part after the bar is 0 and the callback gets true, so 0 stands for granted here.
  EXPECT_TRUE(engine::Scene::Current().SendMessageTo("TavoSdkUtil", "OnAdCallback", "WeaponLevelUp_4|0"));
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(TavoSdkUtilTest, ADestroyedBridgeComesBackWithoutOldCallbacks) {
  crater_test::FakeActivity activity;
  int calls = 0;
  SdkManager::ShowAD("WeaponLevelUp_4", [&](bool) { ++calls; });
  engine::Destroy(engine::GameObject::Find("TavoSdkUtil"));
  Step();
  EXPECT_EQ(engine::GameObject::Find("TavoSdkUtil"), nullptr);

  SdkManager::LogEvent("Click_Main_Reset");  // next use makes a fresh bridge
  ASSERT_NE(engine::GameObject::Find("TavoSdkUtil"), nullptr);
  engine::Scene::Current().SendMessageTo("TavoSdkUtil", "OnAdCallback", "WeaponLevelUp_4|0");
  // The same message reached the callback in the test above; here the callback went away with the
  // old object, so the count stays 0.
  EXPECT_EQ(calls, 0);
}

}  // namespace
