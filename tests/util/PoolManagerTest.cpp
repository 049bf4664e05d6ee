#include <fstream>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/TempDir.h"
#include "game/GameComponents.h"
#include "util/AutoDeSpawn.h"
#include "util/PoolManager.h"

namespace {

class Pool : public engine::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents(engine::ComponentRegistry::Instance());
    Write("Prefab/Effect/Boom.prefab",
          R"({"name": "Boom", "components": [{"type": "AutoDeSpawn", "fields": {"time": 2}}]})");
    Write("Prefab/Effect/Spark.prefab", R"({"name": "Spark"})");
    previousRoots = engine::Resources::Roots();
    engine::Resources::SetRoots({dir.path});
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Resources::SetRoots(previousRoots);  // later tests in this process find the shipped assets
  }
  void Write(const std::string& path, const std::string& text) { dir.Write(path, text); }
  engine::Transform* Spawn(const char* name, glm::vec3 at = {}) {
    return PoolManager::Instance().Spawn<engine::Transform>(name, "Prefab/Effect/", at);
  }

  engine::TempDir dir;
  std::vector<std::filesystem::path> previousRoots;
};

TEST_F(Pool, FirstSpawnCreatesUnderTheQueueRootThenReusesFirstReturnedFirst) {
  engine::Transform* a = Spawn("Spark", {1, 2, 3});
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->gameObject->ActiveInHierarchy());
  EXPECT_EQ(a->Parent()->gameObject->name, "QueueItemRoot");
  EXPECT_EQ(a->Parent()->Parent()->gameObject->name, "PoolManagerRoot");
  EXPECT_LT(glm::length(a->Position() - glm::vec3(1, 2, 3)), 1e-5f);

  engine::Transform* b = Spawn("Spark");
  PoolManager& pool = PoolManager::Instance();
  pool.Despawn(a->gameObject);
  pool.Despawn(b->gameObject);
  EXPECT_FALSE(a->gameObject->ActiveSelf());
  EXPECT_EQ(a->Parent()->gameObject->name, "PoolItemRoot");
  EXPECT_EQ(a->Position(), glm::vec3(0, 10000, 0));
  pool.Despawn(a->gameObject);  // already parked: listed once
  EXPECT_EQ(pool.FreeCount("Spark"), 2);
  EXPECT_EQ(pool.InUseCount("Spark"), 0);

  const int objects = engine::Scene::Current().ObjectCount();
  EXPECT_EQ(Spawn("Spark", {0, 5, 0}), a);  // first returned, first handed out
  EXPECT_EQ(Spawn("Spark"), b);
  EXPECT_EQ(engine::Scene::Current().ObjectCount(), objects);  // reused, not re-created
  EXPECT_TRUE(a->gameObject->ActiveSelf());
  EXPECT_LT(glm::length(a->Position() - glm::vec3(0, 5, 0)), 1e-5f);

  // The same name from another path reuses the parked objects of that name.
  pool.Despawn(a->gameObject);
  EXPECT_EQ(pool.Spawn<engine::Transform>("Spark", "Elsewhere/", {}), a);
}

TEST_F(Pool, AMissingTemplateOrComponentLogsAndLeavesTheListsAlone) {
  engine::LogCapture log;
  EXPECT_EQ(Spawn("Nothing"), nullptr);
  EXPECT_EQ(PoolManager::Instance().Spawn<AutoDeSpawn>("Spark", "Prefab/Effect/", {}), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "对象池加载不到资源Nothing"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "对象池加载不到资源Spark"), 1);
  EXPECT_EQ(PoolManager::Instance().InUseCount("Nothing"), 0);
  EXPECT_EQ(PoolManager::Instance().InUseCount("Spark"), 0);
}

}  // namespace

namespace {

TEST_F(Pool, ParkedObjectsAreReleasedAfterSixtyGameSecondsNotWhilePaused) {
  engine::Ref<engine::GameObject> spark = Spawn("Spark")->gameObject;
  PoolManager::Instance().Despawn(spark.Get());
  engine::Time::SetTimeScale(0.0f);
  StepFrames(120, 1.0f);  // two real minutes paused: nothing is released
  EXPECT_TRUE(spark);
  engine::Time::SetTimeScale(1.0f);
  StepFrames(59 * 4, 0.25f);
  EXPECT_TRUE(spark);
  StepFrames(8, 0.25f);
  EXPECT_FALSE(spark);
  EXPECT_EQ(PoolManager::Instance().FreeCount("Spark"), 0);
  EXPECT_NE(Spawn("Spark"), nullptr);  // and a new one is made on the next demand
}

TEST_F(Pool, AutoDeSpawnReturnsAfterItsTimeOnEveryActivation) {
  engine::Ref<engine::GameObject> boom = Spawn("Boom")->gameObject;
  StepFrames(19, 0.1f);
  EXPECT_TRUE(boom->ActiveSelf());
  StepFrames(2, 0.1f);
  EXPECT_FALSE(boom->ActiveSelf());
  EXPECT_EQ(PoolManager::Instance().FreeCount("Boom"), 1);

  // Returned early by hand, then spawned again: a fresh 2 s timer, no second return from the old one.
  EXPECT_EQ(Spawn("Boom")->gameObject, boom.Get());
  StepFrames(10, 0.1f);
  PoolManager::Instance().Despawn(boom.Get());
  EXPECT_EQ(Spawn("Boom")->gameObject, boom.Get());
  StepFrames(15, 0.1f);
  EXPECT_TRUE(boom->ActiveSelf());
  StepFrames(6, 0.1f);
  EXPECT_FALSE(boom->ActiveSelf());
}

}  // namespace
