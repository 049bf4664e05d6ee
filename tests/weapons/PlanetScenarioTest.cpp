// Whole battles on the real planet entity and voxel volume (a small planet made from the same
// components as the shipped one): taps that leave holes and send their events, drags that do not
// attack, a tunnelling missile, the frost bomb's wider second strike, the fighter's fifty bullets,
// a dragged beam, a salvo's four holes, a defence that holds, weapons reused from the pool, and
// strike effects that burst from their own strike, first made or reused.
#include <set>

#include "engine/physics/Physics.h"
#include "engine/render/ParticleBurst.h"
#include "weapons/BattleFixture.h"
#include "weapons/WeaponEntity_SingleBullet.h"

namespace crater_test {
namespace {

using engine::TouchPhase;
using Event = std::pair<std::string, std::string>;

constexpr int kTnt = 2;
constexpr int kRockets = 1;
constexpr int kFrostBomb = 7;
constexpr int kMissile = 8;
constexpr int kLaser = 14;
constexpr int kFighter = 16;

// A real strike-once bullet that counts its launches.
class CountingBullet : public WeaponEntity_SingleBullet {
 public:
  static inline int fired = 0;
  void InitCmp(std::shared_ptr<::WeaponData> data, HeavenlyBodyEntity* planet, const glm::vec3& point,
               const glm::vec3& hitNormal) override {
    ++fired;
    WeaponEntity_SingleBullet::InitCmp(std::move(data), planet, point, hitNormal);
  }
};

class PlanetScenarioTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    dir.Write("Prefab/HeavenlyBody/HeavenlyBody.prefab", R"({
      "name": "HeavenlyBody", "layer": "HeavenlyBody",
      "components": [
        {"type": "VoxelVolume", "fields": {"chunkCounts": [4, 4, 4], "voxelSize": 0.0625, "workerCount": 0}},
        {"type": "VoxelSurfaceCollider"},
        {"type": "VoxelWorldGenerator", "fields": {"seed": 3, "radius": 3, "mountainHeight": 0.1,
                                                    "craterCount": 0}},
        {"type": "VoxelSurfaceBuilder"},
        {"type": "HeavenlyBodyEntity", "fields": {"voxelGenerator": {"ref": ""}, "_worldGenerator": {"ref": ""},
                                                  "_gpuV2": {"ref": ""}, "VoxelModifyMode": "Empty"}}]})");
    const Json trigger = {{"attackTriggerArray", {Ref("Trigger")}}};
    WriteWeapon("TNT", "WeaponEntity_TNT", trigger, {TriggerChild("Trigger")});
    WriteWeapon("HuoJianDan", "WeaponEntity_HuoJianDan", trigger, {TriggerChild("Trigger")});
    WriteWeapon("ChuanTouDaoDan", "WeaponEntity_ChuanTouDaoDan", trigger, {TriggerChild("Trigger")});
    WriteWeapon("HanBingDan", "WeaponEntity_HanBingDan", trigger, {TriggerChild("Trigger")});
    CountingBullet::fired = 0;
    engine::ComponentRegistry::Instance().Register<CountingBullet, WeaponEntity_SingleBullet>("CountingBullet");
    WriteWeapon("SingleBullet", "CountingBullet", trigger, {TriggerChild("Trigger")});
    WriteWeapon("ZhanDouJi", "WeaponEntity_ZhanDouJi", {{"bulletPrefabName", "SingleBullet"}});
    WriteWeapon("JiGuang", "WeaponEntity_JiGuang", {{"_lineRenderer", Ref("Line")}},
                {{{"name", "Line"}, {"components", {{{"type", "LineRenderer"}}}}}});
    dir.Write("Prefab/Effect/Defensive.prefab", R"({"name": "Defensive"})");

    battle->heavenlyBodyRoot = engine::GameObject::Create("HeavenlyBodyRoot")->transform;
    battle->LoadHeavenlyBody(1);
    ASSERT_NE(battle->HeavenlyBodyEntity(), nullptr);
    for (int frame = 0; frame < 200 && !Depth(kCentre); ++frame) Step(0.1f);
    ASSERT_TRUE(Depth(kCentre)) << "the planet never loaded";
    realtime += 10.0;
  }

  // Distance from the camera to the surface under a screen point, if the ray meets the planet.
  std::optional<float> Depth(glm::vec2 screen) const {
    return DepthAlong(cameraCtl->Camera()->ScreenPointToRay(glm::vec3(screen, 0.0f)));
  }
  static std::optional<float> DepthAlong(const engine::Ray& ray) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, 1000.0f, engine::Layers::Mask(engine::Layers::kHeavenlyBody), hit)) {
      return std::nullopt;
    }
    return hit.distance;
  }
  // A ray from the camera's plane straight along +Z through world (x, y).
  static std::optional<float> DepthAt(float x, float y) {
    return DepthAlong(engine::Ray{glm::vec3(x, y, kCameraPos.z), glm::vec3(0, 0, 1)});
  }
  // Frames until the voxel surface has caught up with the last strikes.
  void Settle() { StepFrames(5, 0.02f); }
  std::vector<Event> EventsFrom(size_t first) const {
    std::vector<Event> all = Events();
    return {all.begin() + static_cast<long>(std::min(first, all.size())), all.end()};
  }
  int PlanetId() const { return battle->HeavenlyBodyEntity()->HeavenlyBodyData()->HeavenlyBodyDataTemp()->DataTemp()->ID; }
  std::string Destroyed() const { return "Destroy_Planet_Id_" + std::to_string(PlanetId()); }
};

TEST_F(PlanetScenarioTest, ATapLeavesAHoleAndSendsTheUseThenTheDestroyEvent) {
  const float before = *Depth(kCentre);
  battle->SelectWeapon(kTnt);
  const size_t known = Events().size();
  Tap();
  ASSERT_TRUE(RunUntil([&] { return CountEvents(Destroyed()) > 0; }, 3.0f));
  Settle();
  EXPECT_GT(*Depth(kCentre), before + 0.1f);
  const std::vector<Event> sent = EventsFrom(known);
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], (Event{"Use_Weapon_Id_2", std::to_string(PlanetId())}));
  EXPECT_EQ(sent[1], (Event{Destroyed(), "2"}));

  // The next tap hands out the parked weapon object again.
  const int objects = engine::Scene::Current().ObjectCount();
  realtime += 10.0;
  Tap();
  ASSERT_TRUE(RunUntil([&] { return CountEvents(Destroyed()) > 1; }, 3.0f));
  EXPECT_EQ(PoolManager::Instance().FreeCount("TNT") + PoolManager::Instance().InUseCount("TNT"), 1);
  EXPECT_EQ(engine::Scene::Current().ObjectCount(), objects);
}

TEST_F(PlanetScenarioTest, AMovedTouchLeavesThePlanetAlone) {
  const float before = *Depth(kCentre);
  battle->SelectWeapon(kTnt);
  Finger(kCentre, TouchPhase::Began);
  Finger(kCentre + glm::vec2(30.0f, 0.0f), TouchPhase::Moved);
  Finger(kCentre + glm::vec2(30.0f, 0.0f), TouchPhase::Ended);
  Run(2.0f);
  EXPECT_EQ(CountEvents(Destroyed()), 0);
  EXPECT_FLOAT_EQ(*Depth(kCentre), before);
}

TEST_F(PlanetScenarioTest, APiercingMissileStrikesInManyFramesAndTunnels) {
  const float before = *DepthAt(0.0f, 0.0f);
  battle->SelectWeapon(kMissile);
  spawnRoot->SetPosition(glm::vec3(0.0f, 0.0f, -15.0f));  // its flight runs straight along the probe
  std::set<int> strikeFrames;
  int seen = 0;
  for (int frame = 0; frame < 600; ++frame) {
    if (frame == 0) Tap(); else Step();
    const int now = CountEvents(Destroyed());
    if (now > seen) strikeFrames.insert(engine::Time::FrameCount());
    seen = now;
  }
  Settle();
  EXPECT_GE(strikeFrames.size(), 4u);
  // Each strike carves just ahead of the last, rock it bores into strikes even before its new
  // surface is rebuilt, so the tunnel runs right through the planet: the probe along the flight
  // meets no rock at all.
  const std::optional<float> after = DepthAt(0.0f, 0.0f);
  EXPECT_FALSE(after.has_value()) << "the tunnel ends " << (after ? *after - before : 0.0f) << " deep";
  EXPECT_GE(strikeFrames.size(), 10u) << "too few strikes to bore through";
}

TEST_F(PlanetScenarioTest, TheFrostBombStrikesAgainTwoSecondsLaterWithTwiceTheRadius) {
  spawnRoot->SetPosition(glm::vec3(0.0f, 0.0f, -15.0f));
  const float before = *DepthAt(0.0f, 0.0f);
  battle->SelectWeapon(kFrostBomb);
  Tap();
  ASSERT_TRUE(RunUntil([&] { return CountEvents(Destroyed()) == 1; }, 3.0f, 0.02f));
  const double impact = engine::Time::ScaledTime();
  Settle();
  const float firstHole = *DepthAt(0.0f, 0.0f) - before;
  const float radius = Record(kFrostBomb)->WeaponLevelUpDataTemp()->DataTemp()->Attack_Radius;
  ASSERT_TRUE(RunUntil([&] { return CountEvents(Destroyed()) == 2; }, 3.0f, 0.02f));
  EXPECT_NEAR(engine::Time::ScaledTime() - impact, 2.0, 0.15);
  Settle();
  const float secondHole = *DepthAt(0.0f, 0.0f) - before;
  EXPECT_GT(firstHole, radius * 0.5f);
  EXPECT_GT(secondHole, firstHole + radius * 0.5f);  // the wider sphere reaches deeper
  EXPECT_GE(PoolManager::Instance().FreeCount("HanBingDan"), 1);
}

TEST_F(PlanetScenarioTest, TheFighterFiresExactlyFiftyBulletsAndFliesHome) {
  battle->SelectWeapon(kFighter);
  Tap();
  ASSERT_TRUE(RunUntil([] { return PoolManager::Instance().InUseCount("ZhanDouJi") == 1; }, 1.0f));
  const int made = PoolManager::Instance().CreatedCount();  // the jet and its burst's bullets
  ASSERT_TRUE(RunUntil([&] { return PoolManager::Instance().FreeCount("ZhanDouJi") == 1; }, 40.0f));
  Run(1.0f);
  EXPECT_EQ(CountingBullet::fired, 50);
  int strikes = 0;
  for (const Event& e : Events()) strikes += e == Event{Destroyed(), std::to_string(kFighter)} ? 1 : 0;
  EXPECT_GE(strikes, 35);  // a bullet that outruns the rebuilt surface flies on inside the rock
  // Those end at their travel limit.
  EXPECT_TRUE(RunUntil([] { return PoolManager::Instance().InUseCount("SingleBullet") == 0; }, 10.0f, 0.05f));
  // Made once, all fifty before the first was fired, and none while the burst lasted.
  EXPECT_EQ(PoolManager::Instance().FreeCount("SingleBullet"), 50);
  EXPECT_EQ(PoolManager::Instance().CreatedCount(), made);
}

TEST_F(PlanetScenarioTest, AHeldBeamCarvesARowAlongTheDrag) {
  const glm::vec2 from = kCentre - glm::vec2(60.0f, 0.0f);
  const glm::vec2 to = kCentre + glm::vec2(60.0f, 0.0f);
  const float beforeFrom = *Depth(from);
  const float beforeTo = *Depth(to);
  const float cooldown = Row(kLaser).AttackInsert;
  battle->SelectWeapon(kLaser);
  constexpr float dt = 0.02f;
  Finger(from, TouchPhase::Began, dt);
  std::vector<double> strikeTimes;
  int seen = CountEvents(Destroyed());
  strikeTimes.push_back(engine::Time::ScaledTime());
  for (int i = 1; i <= 60; ++i) {
    Finger(from + (to - from) * (static_cast<float>(i) / 60.0f), TouchPhase::Moved, dt);
    if (CountEvents(Destroyed()) > seen) strikeTimes.push_back(engine::Time::ScaledTime());
    seen = CountEvents(Destroyed());
  }
  Finger(to, TouchPhase::Ended, dt);
  Settle();
  EXPECT_GT(*Depth(from), beforeFrom + 0.05f);
  EXPECT_GT(*Depth(to), beforeTo + 0.05f);
  ASSERT_GE(strikeTimes.size(), 5u);
  for (size_t i = 1; i < strikeTimes.size(); ++i) EXPECT_GE(strikeTimes[i] - strikeTimes[i - 1], cooldown - 1e-4);
}

TEST_F(PlanetScenarioTest, ASalvoOfFourCarvesFourCentredHolesATenthOfASecondApart) {
  const WeaponDataItem& item = *Record(kRockets)->WeaponDataTemp();
  const float half = item.CellSize() * 0.5f;
  const glm::vec2 cells[] = {{-half, -half}, {-half, half}, {half, -half}, {half, half}};
  std::vector<float> before;
  for (glm::vec2 c : cells) before.push_back(*DepthAt(c.x, c.y));
  spawnRoot->SetPosition(glm::vec3(0.0f, 0.0f, -15.0f));  // offsets keep every shot parallel to its probe
  battle->SelectWeapon(kRockets);
  Tap();
  std::vector<double> strikeTimes;
  for (int frame = 0; frame < 150; ++frame) {
    const int known = CountEvents(Destroyed());
    Step(0.01f);
    for (int i = known; i < CountEvents(Destroyed()); ++i) strikeTimes.push_back(engine::Time::ScaledTime());
  }
  Settle();
  ASSERT_EQ(strikeTimes.size(), 4u);
  for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(strikeTimes[i] - strikeTimes[i - 1], 0.1, 0.025);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_GT(*DepthAt(cells[i].x, cells[i].y), before[i] + 0.1f) << "cell " << i;
  }
}

TEST_F(PlanetScenarioTest, AStrongDefenceShowsItsEffectAndLeavesThePlanetUnchanged) {
  battle->HeavenlyBodyEntity()->HeavenlyBodyData()->HeavenlyBodyDataTemp()->DataTemp()->Defensive = 100.0f;
  const float before = *Depth(kCentre);
  battle->SelectWeapon(kTnt);
  Tap();
  ASSERT_TRUE(RunUntil([] { return PoolManager::Instance().InUseCount("Defensive") == 1; }, 3.0f));
  Settle();
  EXPECT_FLOAT_EQ(*Depth(kCentre), before);
  EXPECT_EQ(CountEvents(Destroyed()), 0);
  EXPECT_EQ(PoolManager::Instance().FreeCount("TNT"), 1);  // the refused weapon went back
}

TEST_F(PlanetScenarioTest, TheFirstAndTheSecondStrikeEffectBurstFromTheirOwnStrikePointAlongItsNormal) {
  // A narrow burst, back in the pool well before the second strike.
  dir.Write("Prefab/Effect/Boom_Probe.prefab", R"({"name": "Boom_Probe", "components": [
      {"type": "ParticleBurst", "fields": {"count": 30, "coneAngle": 5, "lifetime": 5}},
      {"type": "AutoDeSpawn", "fields": {"time": 0.3}}]})");
  WriteWeapon("TNT", "WeaponEntity_TNT",
              {{"attackTriggerArray", {Ref("Trigger")}}, {"boomEffectName", "Boom_Probe"}}, {TriggerChild("Trigger")});
  battle->SelectWeapon(kTnt);
  const glm::vec2 taps[] = {kCentre + glm::vec2(-60.0f, 40.0f), kCentre + glm::vec2(60.0f, -40.0f)};
  engine::GameObject* firstEffect = nullptr;
  for (const glm::vec2 tap : taps) {
    SCOPED_TRACE(testing::Message() << (firstEffect ? "reused effect" : "first effect"));
    engine::RaycastHit aimed;
    ASSERT_TRUE(engine::Physics::Raycast(cameraCtl->Camera()->ScreenPointToRay(glm::vec3(tap, 0.0f)), 1000.0f,
                                         engine::Layers::Mask(engine::Layers::kHeavenlyBody), aimed));
    const int known = CountEvents(Destroyed());
    realtime += 10.0;
    Tap(tap);
    ASSERT_TRUE(RunUntil([&] { return CountEvents(Destroyed()) > known; }, 3.0f));
    ASSERT_EQ(PoolManager::Instance().InUseCount("Boom_Probe"), 1);
    engine::Transform* inUse = PoolManager::Instance().PoolManagerRoot()->transform->Find("QueueItemRoot");
    engine::ParticleBurst* burst = nullptr;
    for (engine::Transform* child : inUse->Children()) {
      if (auto* found = child->gameObject->GetComponent<engine::ParticleBurst>()) burst = found;
    }
    ASSERT_NE(burst, nullptr);
    if (firstEffect) {
      EXPECT_EQ(burst->gameObject, firstEffect);
    }
    firstEffect = burst->gameObject;
    ASSERT_FALSE(burst->Particles().empty());
    int elsewhere = 0;
    int astray = 0;
    for (const engine::Particle& p : burst->Particles()) {
      // Where it started: its position less its flight so far (no gravity).
      elsewhere += glm::distance(p.position - p.velocity * p.age, aimed.point) > 0.125f ? 1 : 0;
      astray += glm::dot(glm::normalize(p.velocity), aimed.normal) < std::cos(glm::radians(5.0f)) - 1e-4f ? 1 : 0;
    }
    EXPECT_EQ(elsewhere, 0) << "particles that started away from the strike";
    EXPECT_EQ(astray, 0) << "particles flying outside the cone about the strike's normal";
    Run(1.0f);  // the effect goes back to the pool
  }
}

}  // namespace
}  // namespace crater_test
