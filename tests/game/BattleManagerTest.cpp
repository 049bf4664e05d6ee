// Touches into attacks: taps, drags, the real-time tap cooldown, press weapons while held, salvos
// on the random grid, the tip without a weapon, cancelled touches, touches on the UI and two
// fingers. Weapons here only record their launch; the planet is a sphere on its layer.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/PopupBoxTipUI.h"
#include "weapons/BattleFixture.h"
#include "weapons/BeamWeapon.h"

namespace crater_test {
namespace {

using engine::TouchPhase;

constexpr int kTnt = 2;          // tap, one at a time
constexpr int kRockets = 1;      // tap, a salvo on a grid
constexpr int kMachineGun = 6;   // press
constexpr int kLaser = 14;       // press + beam
constexpr int kNuclearBomber = 18;  // tap, one at a time, long cooldown

class BattleManagerTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    MakePlanet();
    for (int id : {kTnt, kRockets, kMachineGun, kLaser, kNuclearBomber}) WriteWeapon(Row(id).PrefabName, "RecordingWeapon");
    realtime += 10.0;  // well past every cooldown since start-up
  }
  size_t Launches() const { return RecordingWeapon::launches.size(); }
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
  EXPECT_LT(glm::length(actual - expected), tolerance) << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST_F(BattleManagerTest, TapLaunchesTheSelectedWeaponFromTheSpawnPointAtTheTouchedSurface) {
  battle->SelectWeapon(kTnt);
  Tap();
  ASSERT_EQ(Launches(), 1u);
  const RecordingWeapon::Launch& launch = RecordingWeapon::launches[0];
  ExpectNear(launch.start, kSpawnPos);
  ExpectNear(launch.target, kSurfacePoint);
  ExpectNear(launch.normal, {0.0f, 0.0f, -1.0f});
  EXPECT_EQ(launch.weaponId, kTnt);
  EXPECT_EQ(Events(), (std::vector<std::pair<std::string, std::string>>{{"Select_Weapon_Id_2", ""},
                                                                        {"Use_Weapon_Id_2", "0"}}));
}

TEST_F(BattleManagerTest, AMovedTouchIsACameraDragNotATap) {
  battle->SelectWeapon(kTnt);
  for (glm::vec2 moved : {glm::vec2(0.01f, 0.0f), glm::vec2(0.0f, 3.0f), glm::vec2(-40.0f, 25.0f)}) {
    Finger(kCentre, TouchPhase::Began);
    Finger(kCentre + moved, TouchPhase::Moved);
    Finger(kCentre + moved, TouchPhase::Ended);
  }
  EXPECT_EQ(Launches(), 0u);
  Tap();
  EXPECT_EQ(Launches(), 1u);
}

TEST_F(BattleManagerTest, TapsWithinTheCooldownAreDroppedByRealTimeEvenWhilePaused) {
  const double cooldown = Row(kTnt).AttackInsert;
  battle->SelectWeapon(kTnt);
  realtime = cooldown * 0.5;  // the first tap this soon after start-up is dropped too
  Tap();
  EXPECT_EQ(Launches(), 0u);
  realtime = 10.0;
  Tap();
  EXPECT_EQ(Launches(), 1u);
  engine::Time::SetTimeScale(0.0f);
  realtime += cooldown * 0.6;
  Tap();
  EXPECT_EQ(Launches(), 1u);  // dropped, not queued
  realtime += cooldown * 0.6;
  Tap();
  EXPECT_EQ(Launches(), 2u);  // game time stands still; real time has passed
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(BattleManagerTest, WithoutAWeaponATapOnThePlanetShowsTheTip) {
  dir.Write("Prefab/UI/View/PopupBoxTipUI.prefab", Json{
      {"name", "PopupBoxTipUI"}, {"rectTransform", Json::object()},
      {"components", {{{"type", "PopupBoxTipUI"}}}},
      {"children", {{{"name", "lblText"}, {"rectTransform", {{"sizeDelta", {400, 40}}}},
                     {"components", {{{"type", "Text"}}}}}}}}.dump());
  battle->SelectWeapon(kTnt);
  battle->SelectWeapon(kTnt);  // the same button again deselects, without an event
  EXPECT_EQ(battle->SelectWeaponId(), 0);
  EXPECT_EQ(battle->SelectWeaponData(), nullptr);
  Tap({10.0f, 10.0f});  // off the planet: silently ignored
  auto tips = [] { return PoolManager::Instance().PoolManagerRoot()->GetComponentsInChildren<PopupBoxTipUI>(true); };
  EXPECT_TRUE(tips().empty());
  Tap();
  EXPECT_EQ(Launches(), 0u);
  ASSERT_EQ(tips().size(), 1u);
  std::vector<engine::Text*> labels = tips()[0]->GetComponentsInChildren<engine::Text>(true);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->text, "请选择武器进攻！");
  EXPECT_EQ(CountEvents("Select_Weapon_Id_2"), 1);
  EXPECT_EQ(CountEvents("Use_Weapon_Id_2"), 0);
}

TEST_F(BattleManagerTest, APressWeaponFiresAtOnceThenEveryAttackInsertWhileHeld) {
  const float cooldown = Row(kMachineGun).AttackInsert;
  constexpr float dt = 0.02f;
  battle->SelectWeapon(kMachineGun);
  Finger(kCentre, TouchPhase::Began, dt);
  EXPECT_TRUE(battle->IsPreAttack());
  ASSERT_EQ(Launches(), 1u);  // in the frame the finger came down
  for (int i = 0; i < 50; ++i) Finger(kCentre, TouchPhase::Stationary, dt);
  ASSERT_GE(Launches(), 5u);
  for (size_t i = 1; i < Launches(); ++i) {
    const double gap = RecordingWeapon::launches[i].time - RecordingWeapon::launches[i - 1].time;
    EXPECT_GE(gap, cooldown - 1e-4);
    EXPECT_LE(gap, cooldown + 2 * dt + 1e-4);
  }
  Finger(kCentre, TouchPhase::Ended, dt);
  EXPECT_FALSE(battle->IsPreAttack());
  EXPECT_EQ(CountEvents("Use_Weapon_Id_6"), 1);  // once per touch

  // Paused: one shot when the finger comes down, then it waits.
  const size_t before = Launches();
  engine::Time::SetTimeScale(0.0f);
  Finger(kCentre, TouchPhase::Began, dt);
  for (int i = 0; i < 30; ++i) Finger(kCentre, TouchPhase::Stationary, dt);
  EXPECT_EQ(Launches(), before + 1);
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(BattleManagerTest, APressWeaponHeldOffThePlanetDoesNotFire) {
  battle->SelectWeapon(kMachineGun);
  Finger({10.0f, 10.0f}, TouchPhase::Began);
  EXPECT_FALSE(battle->IsPreAttack());
  Finger(kCentre, TouchPhase::Moved);  // sliding onto the planet does not start a hold
  Finger(kCentre, TouchPhase::Ended);
  EXPECT_EQ(Launches(), 0u);
}

TEST_F(BattleManagerTest, ASalvoOfFourFillsTheTwoByTwoGridCentredOnTheTarget) {
  const WeaponDataItem& item = *Record(kRockets)->WeaponDataTemp();
  ASSERT_EQ(item.DataTemp()->Amount, 4);
  ASSERT_EQ(item.CellWidthTotal(), 2);
  ASSERT_EQ(item.CellHeightTotal(), 2);
  const float s = item.CellSize();
  constexpr float dt = 0.02f;
  battle->SelectWeapon(kRockets);
  Finger(kCentre, TouchPhase::Began, dt);
  Finger(kCentre, TouchPhase::Ended, dt);
  const int tapFrame = engine::Time::FrameCount();
  Run(0.6f, dt);
  ASSERT_EQ(Launches(), 4u);
  EXPECT_EQ(RecordingWeapon::launches[0].frame, tapFrame + 1);  // the salvo's first step is a frame later
  std::set<std::pair<int, int>> cells;
  for (size_t i = 0; i < Launches(); ++i) {
    const RecordingWeapon::Launch& launch = RecordingWeapon::launches[i];
    const glm::vec3 offset = launch.start - kSpawnPos;
    ExpectNear(launch.target - kSurfacePoint, offset);
    EXPECT_FLOAT_EQ(offset.z, 0.0f);
    EXPECT_NEAR(std::abs(offset.x), s * 0.5f, 1e-4f);
    EXPECT_NEAR(std::abs(offset.y), s * 0.5f, 1e-4f);
    cells.insert({offset.x > 0 ? 1 : 0, offset.y > 0 ? 1 : 0});
    if (i > 0) {
      EXPECT_NEAR(launch.time - RecordingWeapon::launches[i - 1].time, 0.1, dt + 1e-4);
    }
  }
  EXPECT_EQ(cells.size(), 4u);
  EXPECT_EQ(CountEvents("Use_Weapon_Id_1"), 1);
}

TEST_F(BattleManagerTest, ASalvoEndsQuietlyWhenTheWeaponIsDeselected) {
  battle->SelectWeapon(kRockets);
  Tap();
  Step();
  ASSERT_EQ(Launches(), 1u);
  engine::LogCapture log;
  battle->SelectWeapon(kRockets);
  Run(1.0f);
  EXPECT_EQ(Launches(), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Exception), 0);
}

// After a rocket salvo's first shot the player picks another weapon: the salvo goes on with rockets
// only, leaves nothing of the new weapon in the air, and the new weapon then fires as its own row says.
TEST_F(BattleManagerTest, ASalvoKeepsTheWeaponItStartedWithWhenTheSelectionSwitches) {
  struct Switch {
    int to;
    std::string prefab;
  };
  for (const Switch& change : {Switch{kNuclearBomber, "HeBaoJi"}, Switch{kLaser, "JiGuang"}}) {
    SCOPED_TRACE(change.prefab);
    RecordingWeapon::launches.clear();
    activity.calls.clear();
    battle->SelectWeapon(kRockets);
    Tap();
    Step();  // the salvo's first shot
    ASSERT_EQ(Launches(), 1u);
    battle->SelectWeapon(change.to);
    Run(1.0f);
    ASSERT_EQ(Launches(), 4u);
    for (const RecordingWeapon::Launch& launch : RecordingWeapon::launches) EXPECT_EQ(launch.weaponId, kRockets);
    EXPECT_EQ(PoolManager::Instance().InUseCount(change.prefab), 0);
    EXPECT_EQ(CountEvents("Use_Weapon_Id_" + std::to_string(change.to)), 0);
    EXPECT_FALSE(battle->IsPreAttack());
    realtime += 10.0;
  }

  // The laser, now selected, holds exactly one beam while the finger is down and none after.
  Finger(kCentre, TouchPhase::Began);
  EXPECT_EQ(PoolManager::Instance().InUseCount("JiGuang"), 1);
  for (int i = 0; i < 20; ++i) Finger(kCentre, TouchPhase::Stationary);
  EXPECT_EQ(PoolManager::Instance().InUseCount("JiGuang"), 1);
  Finger(kCentre, TouchPhase::Ended);
  EXPECT_EQ(PoolManager::Instance().InUseCount("JiGuang"), 0);

  // The bomber fires one per tap and keeps its cooldown.
  battle->SelectWeapon(kNuclearBomber);
  RecordingWeapon::launches.clear();
  Tap();
  Run(1.0f);
  Tap();
  EXPECT_EQ(Launches(), 1u);
  EXPECT_EQ(PoolManager::Instance().InUseCount("HeBaoJi"), 1);
  EXPECT_EQ(CountEvents("Use_Weapon_Id_18"), 1);
}

// The camera, wired to the battle controller at its start-up, stands still while a press weapon
// is aimed at the planet, however the finger drags, and orbits again for the same drag otherwise.
TEST_F(BattleManagerTest, TheCameraStaysStillWhileTheControllerHoldsAPressWeapon) {
  dir.Write("Prefab/HeavenlyBody/HeavenlyBody.prefab",
            Json{{"name", "HeavenlyBody"}, {"components", {{{"type", "RecordingPlanet"}}}}}.dump());
  battle->heavenlyBodyRoot = engine::GameObject::Create("HeavenlyBodyRoot")->transform;
  cameraCtl->target = engine::GameObject::Create("Pivot")->transform;
  cameraCtl->speed = 0.2f;
  battle->Init();
  const glm::vec3 start = cameraCtl->transform->Position();
  const glm::quat facing = cameraCtl->transform->Rotation();
  auto moved = [&] {
    return glm::length(cameraCtl->transform->Position() - start) > 1e-4f ||
           std::abs(glm::dot(cameraCtl->transform->Rotation(), facing)) < 1.0f - 1e-6f;
  };
  auto drag = [&] {
    Finger(kCentre, TouchPhase::Began);
    for (int i = 1; i <= 10; ++i) Finger(kCentre + glm::vec2(1.5f * static_cast<float>(i), 1.0f * i), TouchPhase::Moved);
  };

  battle->SelectWeapon(kMachineGun);
  drag();
  EXPECT_TRUE(battle->IsPreAttack());
  EXPECT_GT(Launches(), 0u);
  EXPECT_FALSE(moved());
  Finger(kCentre + glm::vec2(15.0f, 10.0f), TouchPhase::Ended);
  EXPECT_FALSE(moved());

  battle->SelectWeapon(kTnt);  // a tap weapon: the same drag turns the camera
  drag();
  EXPECT_FALSE(battle->IsPreAttack());
  EXPECT_TRUE(moved());
}

TEST_F(BattleManagerTest, ACancelledTouchEndsTheTouchWithoutATap) {
  battle->SelectWeapon(kTnt);
  Finger(kCentre, TouchPhase::Began);
  Finger(kCentre, TouchPhase::Canceled);
  Finger(kCentre, TouchPhase::Ended);  // a stray lift afterwards is no tap either
  EXPECT_EQ(Launches(), 0u);

  battle->SelectWeapon(kMachineGun);
  Finger(kCentre, TouchPhase::Began);
  ASSERT_TRUE(battle->IsPreAttack());
  Finger(kCentre, TouchPhase::Canceled);
  EXPECT_FALSE(battle->IsPreAttack());
  const size_t afterCancel = Launches();
  Run(1.0f);
  EXPECT_EQ(Launches(), afterCancel);
}

TEST_F(BattleManagerTest, TouchesOnTheUiAreLeftToTheUi) {
  engine::Canvas* canvas = MakeCanvas();
  MakeRect("Panel", canvas->transform, {0.0f, 0.0f}, {300.0f, 300.0f})->gameObject->AddComponent<engine::Image>();
  battle->SelectWeapon(kTnt);
  Tap();
  battle->SelectWeapon(kMachineGun);
  Finger(kCentre, TouchPhase::Began);
  EXPECT_FALSE(battle->IsPreAttack());
  EXPECT_EQ(Launches(), 0u);
}

TEST_F(BattleManagerTest, WithTwoFingersTheHoldGoesOnAndNoTouchEnds) {
  battle->SelectWeapon(kMachineGun);
  Finger(kCentre, TouchPhase::Began);
  const size_t first = Launches();
  engine::Touch held{0, kCentre, {}, TouchPhase::Stationary};
  engine::Touch second{1, {100.0f, 100.0f}, {}, TouchPhase::Began};
  engine::Input::SetFrame({held, second}, kCentre);
  Step();
  second.phase = TouchPhase::Stationary;
  held.phase = TouchPhase::Ended;  // not seen as a lift while two fingers are down
  for (int i = 0; i < 60; ++i) {
    engine::Input::SetFrame({held, second}, kCentre);
    Step();
  }
  EXPECT_TRUE(battle->IsPreAttack());
  EXPECT_GT(Launches(), first + 2);
}

}  // namespace
}  // namespace crater_test

namespace crater_test {
namespace {

// Held beams through the battle controller, on the stand-in loaded as its planet.
class BattleBeamTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    planet = LoadStandInPlanet();
    ASSERT_NE(planet, nullptr);
    WriteWeapon("JiGuang", "WeaponEntity_JiGuang", {{"_lineRenderer", Ref("Line")}},
                {{{"name", "Line"}, {"components", {{{"type", "LineRenderer"}}}}}});
    battle->SelectWeapon(kLaser);
  }
  static int BeamsOut() { return PoolManager::Instance().InUseCount("JiGuang"); }
  glm::vec3 SurfaceUnder(glm::vec2 screen) const {
    engine::RaycastHit hit;
    EXPECT_TRUE(engine::Physics::Raycast(cameraCtl->Camera()->ScreenPointToRay(glm::vec3(screen, 0.0f)), 1000.0f,
                                         engine::Layers::Mask(engine::Layers::kHeavenlyBody), hit));
    return hit.point;
  }

  RecordingPlanet* planet = nullptr;
};

TEST_F(BattleBeamTest, OneBeamFollowsTheDragStrikesAtItsCadenceAndLeavesWithTheFinger) {
  const float cooldown = Row(kLaser).AttackInsert;
  constexpr float dt = 0.01f;
  Finger(kCentre, TouchPhase::Began, dt);
  ASSERT_TRUE(battle->IsPreAttack());
  ASSERT_EQ(BeamsOut(), 1);
  ASSERT_EQ(planet->strikes.size(), 1u);  // at once
  auto* beam = PoolManager::Instance().PoolManagerRoot()->GetComponentsInChildren<BeamWeapon>()[0];
  for (int i = 1; i <= 60; ++i) {
    const glm::vec2 at = kCentre + glm::vec2(2.0f * static_cast<float>(i), 0.0f);
    Finger(at, TouchPhase::Moved, dt);
    EXPECT_LT(glm::length(beam->_lineRenderer->GetPosition(1) - SurfaceUnder(at)), 1e-4f);
    EXPECT_EQ(beam->_lineRenderer->GetPosition(0), kSpawnPos);
  }
  EXPECT_EQ(BeamsOut(), 1);
  ASSERT_GE(planet->strikes.size(), 3u);
  for (size_t i = 1; i < planet->strikes.size(); ++i) {
    EXPECT_GE(planet->strikes[i].time - planet->strikes[i - 1].time, cooldown - 1e-4);
    EXPECT_GT(planet->strikes[i].point.x, planet->strikes[i - 1].point.x);  // swept along the drag
  }

  Finger({10.0f, 10.0f}, TouchPhase::Moved, dt);  // off the planet: the beam goes
  EXPECT_EQ(BeamsOut(), 0);
  EXPECT_TRUE(battle->IsPreAttack());
  Finger(kCentre, TouchPhase::Moved, dt);  // back on it: the beam returns, the same pooled object
  EXPECT_EQ(BeamsOut(), 1);
  EXPECT_EQ(PoolManager::Instance().FreeCount("JiGuang"), 0);
  Finger(kCentre, TouchPhase::Ended, dt);
  EXPECT_EQ(BeamsOut(), 0);
  EXPECT_EQ(Events().back(), (std::pair<std::string, std::string>{"Use_Weapon_Id_14", "1"}));
  EXPECT_EQ(CountEvents("Use_Weapon_Id_14"), 1);  // once per touch
}

// A beam row asking for more than one (bad table data) still holds one beam, never a salvo of
// beams that nothing lets go.
TEST_F(BattleBeamTest, ABeamRowWithAnAmountAboveOneStillHoldsOneBeam) {
  LocalModels::Bean::Weapon_Item& row = *Record(kLaser)->WeaponDataTemp()->DataTemp();
  const int amount = row.Amount;
  row.Amount = 3;
  Finger(kCentre, TouchPhase::Began);
  for (int i = 0; i < 30; ++i) {
    Finger(kCentre + glm::vec2(static_cast<float>(i), 0.0f), TouchPhase::Moved);
    EXPECT_EQ(BeamsOut(), 1);
  }
  Finger(kCentre, TouchPhase::Ended);
  Run(1.0f);
  EXPECT_EQ(BeamsOut(), 0);
  row.Amount = amount;
}

TEST_F(BattleBeamTest, ABeamTheDefenceRefusedIsReplacedAtTheBeamsCadenceWhileHeld) {
  const float cooldown = Row(kLaser).AttackInsert;
  planet->refuse = true;
  constexpr float dt = 0.01f;
  Finger(kCentre, TouchPhase::Began, dt);
  EXPECT_EQ(BeamsOut(), 0);  // refused at once
  for (int i = 0; i < 100; ++i) Finger(kCentre, TouchPhase::Stationary, dt);
  ASSERT_GE(planet->strikes.size(), 4u);
  for (size_t i = 1; i < planet->strikes.size(); ++i) {
    const double gap = planet->strikes[i].time - planet->strikes[i - 1].time;
    EXPECT_GE(gap, cooldown - 1e-4);
    EXPECT_LE(gap, cooldown + 3 * dt);
  }
  EXPECT_EQ(PoolManager::Instance().FreeCount("JiGuang"), 1);  // one object, handed out again and again
  Finger(kCentre, TouchPhase::Ended, dt);
  const size_t strikes = planet->strikes.size();
  Run(1.0f);
  EXPECT_EQ(planet->strikes.size(), strikes);
}

}  // namespace
}  // namespace crater_test
