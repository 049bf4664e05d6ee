#include <cmath>
#include <fstream>
#include <map>

#include <glm/gtx/quaternion.hpp>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleBurst.h"
#include "engine/resources/Resources.h"
#include "engine/TempDir.h"
#include "game/GameComponents.h"
#include "util/AutoDeSpawn.h"
#include "util/PoolManager.h"

namespace {

// Notes where its object stood when it woke: a component that sets itself up from its placement.
class AwakePlacement : public engine::Component {
 public:
  static inline std::vector<glm::vec3> positions;
  void Awake() override { positions.push_back(transform->Position()); }
};

class Pool : public engine::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents(engine::ComponentRegistry::Instance());
    engine::ComponentRegistry::Instance().Register<AwakePlacement>("AwakePlacement");
    AwakePlacement::positions.clear();
    Write("Prefab/Effect/Boom.prefab",
          R"({"name": "Boom", "components": [{"type": "AutoDeSpawn", "fields": {"time": 2}}]})");
    Write("Prefab/Effect/Spark.prefab", R"({"name": "Spark"})");
    // A strike effect as shipped: a narrow burst on the root and one on a child set off it.
    Write("Prefab/Effect/Burst.prefab", R"({"name": "Burst",
      "components": [{"type": "AwakePlacement"}, {"type": "ParticleBurst", "fields": {"count": 40, "coneAngle": 10}}],
      "children": [{"name": "Flash", "transform": {"position": [0, 0.5, 0]},
                    "components": [{"type": "ParticleBurst", "fields": {"count": 40, "coneAngle": 10}}]}]})");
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

// What the pool holds counts parked and handed-out objects once each, per name, and forgets the
// ones destroyed behind its back and the ones it released.
TEST_F(Pool, HeldObjectsAreCountedOncePerNameParkedOrInUse) {
  PoolManager& pool = PoolManager::Instance();
  engine::Transform* sparks[] = {Spawn("Spark"), Spawn("Spark"), Spawn("Spark")};
  engine::Transform* boom = Spawn("Boom");
  ASSERT_NE(boom, nullptr);
  pool.Despawn(sparks[0]->gameObject);
  pool.Despawn(sparks[0]->gameObject);  // twice: still one parked object
  EXPECT_EQ(pool.HeldCount(), 4);
  EXPECT_EQ(pool.HeldByName(), (std::map<std::string, int, std::less<>>{{"Boom", 1}, {"Spark", 3}}));
  engine::Destroy(sparks[1]->gameObject);
  StepFrames(1, 0.25f);
  EXPECT_EQ(pool.HeldCount(), 3);
  pool.DespawnAll();
  StepFrames(61 * 4, 0.25f);
  EXPECT_EQ(pool.HeldCount(), 0);
  EXPECT_TRUE(pool.HeldByName().empty());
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

namespace {

// Where a burst started: every particle left `at` (its start is its position less its flight so
// far; no gravity here), every one within the burst's cone of the world direction `up`.
void ExpectBurstFrom(const engine::ParticleBurst& burst, glm::vec3 at, glm::vec3 up) {
  ASSERT_FALSE(burst.Particles().empty());
  const float cosCone = std::cos(glm::radians(burst.coneAngle)) - 1e-4f;
  int elsewhere = 0;
  int astray = 0;
  for (const engine::Particle& p : burst.Particles()) {
    elsewhere += glm::distance(p.position - p.velocity * p.age, at) > 1e-3f ? 1 : 0;
    astray += glm::dot(glm::normalize(p.velocity), up) < cosCone ? 1 : 0;
  }
  EXPECT_EQ(elsewhere, 0) << "particles that started away from the point";
  EXPECT_EQ(astray, 0) << "particles flying outside the cone about the normal";
}

TEST_F(Pool, AFirstMadeAndAReusedEffectBothBurstFromTheirStrikePointAlongTheirNormal) {
  struct Strike {
    glm::vec3 at;
    glm::vec3 normal;
  };
  // Two strikes far apart with opposite normals, then a third reuse given no rotation.
  const Strike strikes[] = {{{3, -2, 7}, glm::normalize(glm::vec3(1, 0, -1))}, {{-5, 4, 1}, glm::normalize(glm::vec3(-1, 0, 1))}};
  engine::GameObject* first = nullptr;
  for (const Strike& strike : strikes) {
    SCOPED_TRACE(testing::Message() << (first ? "reused" : "first made"));
    const glm::quat turn = glm::rotation(glm::vec3(0, 1, 0), strike.normal);
    engine::Transform* effect = PoolManager::Instance().Spawn<engine::Transform>("Burst", "Prefab/Effect/", strike.at, turn);
    ASSERT_NE(effect, nullptr);
    if (first) {
      EXPECT_EQ(effect->gameObject, first);
    }
    ASSERT_EQ(AwakePlacement::positions.size(), 1u);  // woken once, already in place
    EXPECT_LT(glm::distance(AwakePlacement::positions[0], strikes[0].at), 1e-4f);
    first = effect->gameObject;
    ExpectBurstFrom(*effect->gameObject->GetComponent<engine::ParticleBurst>(), strike.at, strike.normal);
    ExpectBurstFrom(*effect->Find("Flash")->gameObject->GetComponent<engine::ParticleBurst>(),
                    strike.at + strike.normal * 0.5f, strike.normal);
    PoolManager::Instance().Despawn(effect->gameObject);
  }
  // A reuse without a rotation keeps the orientation it had.
  engine::Transform* again = Spawn("Burst", {0, 0, 0});
  ASSERT_EQ(again->gameObject, first);
  EXPECT_LT(glm::distance(again->Up(), strikes[1].normal), 1e-4f);
  ExpectBurstFrom(*again->gameObject->GetComponent<engine::ParticleBurst>(), glm::vec3(0.0f), strikes[1].normal);
}

TEST_F(Pool, ANewObjectUnderAParentKeepsItsTemplatePlacementLocalToIt) {
  Write("Prefab/Effect/Tilted.prefab", R"({"name": "Tilted", "transform": {"rotation": [0, 0, 90], "scale": [2, 2, 2]}})");
  engine::Transform* parent = engine::GameObject::Create("Parent")->transform;
  parent->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  parent->SetLocalScale(glm::vec3(3.0f));
  engine::Transform* made = PoolManager::Instance().Spawn<engine::Transform>("Tilted", "Prefab/Effect/", {1, 2, 3}, parent);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Parent(), parent);
  EXPECT_GT(std::abs(glm::dot(made->LocalRotation(), engine::Transform::EulerToRotation({0, 0, 90}))), 1.0f - 1e-5f);
  EXPECT_LT(glm::distance(made->LocalScale(), glm::vec3(2.0f)), 1e-5f);
  EXPECT_LT(glm::distance(made->Position(), glm::vec3(1, 2, 3)), 1e-4f);
}

}  // namespace

namespace {

// A weapon that strikes every frame asks for more effects than it should keep: once the limit is
// out, the effect out longest is moved to the new strike, where its burst starts again.
TEST_F(Pool, ALimitedNameHandsOutItsLongestOutObjectAgainInsteadOfMakingOne) {
  PoolManager& pool = PoolManager::Instance();
  auto strike = [&](glm::vec3 at, glm::vec3 normal = {0, 1, 0}) {
    return pool.SpawnLimited<engine::Transform>("Burst", "Prefab/Effect/", at, glm::rotation(glm::vec3(0, 1, 0), normal), 3);
  };
  engine::Transform* out[] = {strike({1, 0, 0}), strike({2, 0, 0}), strike({3, 0, 0})};
  for (engine::Transform* t : out) ASSERT_NE(t, nullptr);
  const int made = pool.CreatedCount();
  const int objects = engine::Scene::Current().ObjectCount();

  const glm::vec3 normal = glm::normalize(glm::vec3(1, 0, 1));
  engine::Transform* moved = strike({-4, 6, 2}, normal);
  EXPECT_EQ(moved, out[0]) << "the one out longest";
  EXPECT_TRUE(moved->gameObject->ActiveSelf());
  ExpectBurstFrom(*moved->gameObject->GetComponent<engine::ParticleBurst>(), {-4, 6, 2}, normal);
  EXPECT_EQ(strike({0, 0, 0}), out[1]) << "then the next longest";
  EXPECT_EQ(pool.InUseCount("Burst"), 3);
  EXPECT_EQ(engine::Scene::Current().ObjectCount(), objects) << "moved, not made";

  // A parked one is handed out before any is taken back.
  pool.Despawn(out[2]->gameObject);
  EXPECT_EQ(strike({0, 0, 0}), out[2]);

  // One destroyed behind the pool's back is not taken back: the oldest live one is.
  engine::Destroy(out[0]->gameObject);
  StepFrames(1, 0.1f);
  EXPECT_EQ(strike({0, 0, 0}), out[1]);
  EXPECT_EQ(pool.CreatedCount(), made) << "nothing made past the limit";
}

// Taken back, an effect that returns itself after its time starts that time again.
TEST_F(Pool, ATakenBackEffectReturnsItselfOnlyAfterItsNewTime) {
  PoolManager& pool = PoolManager::Instance();
  const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
  auto strike = [&] { return pool.SpawnLimited<engine::Transform>("Boom", "Prefab/Effect/", {}, upright, 2); };
  engine::Ref<engine::GameObject> first = strike()->gameObject;
  engine::Ref<engine::GameObject> second = strike()->gameObject;
  StepFrames(15, 0.1f);
  EXPECT_EQ(strike()->gameObject, first.Get());  // out 1.5 s of its 2: taken back with a fresh 2 s
  StepFrames(10, 0.1f);
  EXPECT_FALSE(second->ActiveSelf()) << "its own time is up";
  EXPECT_TRUE(first->ActiveSelf()) << "the old timer no longer returns it";
  StepFrames(11, 0.1f);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(pool.FreeCount("Boom"), 2);
}

}  // namespace

namespace {

// A demand known ahead is made up front: parked, inactive objects up to the count held in all,
// so the spawns that follow make nothing; a count beyond the most is cut to it and logged.
TEST_F(Pool, PrewarmMakesParkedObjectsUpToTheCountHeld) {
  struct Case {
    const char* name;
    int outBefore;  // handed out before the prewarm
    int count;
    int madeByPrewarm;
  };
  for (const Case& c : {Case{"none held", 0, 5, 5}, Case{"some out already", 2, 5, 3}, Case{"enough held", 6, 5, 0}}) {
    SCOPED_TRACE(c.name);
    PoolManager& pool = PoolManager::Instance();
    pool.DespawnAll();
    StepFrames(61 * 4, 0.25f);  // whatever an earlier case left is released
    ASSERT_EQ(pool.HeldCount(), 0);
    for (int i = 0; i < c.outBefore; ++i) ASSERT_NE(Spawn("Spark"), nullptr);
    const int made = pool.CreatedCount();
    EXPECT_TRUE(pool.Prewarm<engine::Transform>("Spark", "Prefab/Effect/", c.count));
    EXPECT_EQ(pool.CreatedCount() - made, c.madeByPrewarm);
    EXPECT_EQ(pool.FreeCount("Spark"), c.madeByPrewarm);
    EXPECT_EQ(pool.InUseCount("Spark"), c.outBefore);
    for (int i = c.outBefore; i < c.count; ++i) {
      engine::Transform* spark = Spawn("Spark", {1, 2, 3});
      ASSERT_NE(spark, nullptr);
      EXPECT_TRUE(spark->gameObject->ActiveInHierarchy());
      EXPECT_LT(glm::distance(spark->Position(), glm::vec3(1, 2, 3)), 1e-5f);
    }
    EXPECT_EQ(pool.CreatedCount() - made, c.madeByPrewarm) << "the spawns found them made";
  }
}

TEST_F(Pool, PrewarmOfAMissingTemplateOrAHugeCountIsLoggedAndBounded) {
  engine::LogCapture log;
  PoolManager& pool = PoolManager::Instance();
  EXPECT_FALSE(pool.Prewarm<engine::Transform>("Nothing", "Prefab/Effect/", 3));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "对象池加载不到资源Nothing"), 1);
  EXPECT_TRUE(pool.Prewarm<engine::Transform>("Spark", "Prefab/Effect/", 1 << 30));
  EXPECT_EQ(pool.FreeCount("Spark"), PoolManager::kMostPrewarmed);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Spark"), 1);
}

}  // namespace
