// The aircraft against the planet stand-in: hover 0.6 above the target, the fighter's burst of 50
// pooled bullets and its flight home, the timing of the beam strikes, the growing beam, the
// nuclear aircraft that needs its tween animation, the saucer that never turns, and pending steps
// of a refused aircraft that leave the next spawn of the same object alone.
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "weapons/BattleFixture.h"
#include "weapons/WeaponEntity_FeiDie.h"
#include "weapons/WeaponEntity_HeBaoJi.h"
#include "weapons/WeaponEntity_JuPaoZhanJi.h"
#include "weapons/WeaponEntity_ZhanDouJi.h"

namespace crater_test {
namespace {

// Weapon ids given to Launch. A strike carries the id back to the planet, which is how the fighter
// test ties its bullets' hits to the jet.
constexpr int kFighter = 16;
constexpr int kCannon = 17;
constexpr int kNuke = 18;
constexpr int kSaucer = 19;
// One frame at 60 Hz. Timing checks allow three of them, 0.05 s, because events are only noticed
// at frame ends.
constexpr float kDt = 1.0f / 60.0f;
const glm::vec3 kHover = glm::vec3(0.0f, 0.0f, -5.6f);  // 0.6 above the target along the normal

// The brace depth matters: the innermost pair makes an object and the pair around it an array, so
// the child gets a list of one component.
Json Beam() { return {{"name", "Beam"}, {"components", {{{"type", "LineRenderer"}}}}}; }
Json Child(const std::string& name) { return {{"name", name}, {"transform", {{"position", {0, 0, 0.3}}}}}; }

// Launches aircraft at a planet that records strikes instead of being carved, so tests can read
// when, where and by which weapon it was hit.
class AircraftTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    planet = MakePlanet();
  }
  template <class T>
  T* Fly(const std::string& name, int weaponId) {
    // Target and normal are the same for every aircraft, so kHover holds for all the tests.
    return Launch<T>(name, weaponId, kSpawnPos, kSurfacePoint, {0, 0, -1}, planet);
  }
  // Steps until the aircraft is parked; the last position it had in flight.
  glm::vec3 FlyHome(WeaponEntity* aircraft, float seconds) {
    // The position is read before each step because the step that parks the aircraft may also move
    // it. The result can therefore lie one frame short of the end of the flight, and callers
    // compare it with a tolerance of 0.05.
    glm::vec3 last = aircraft->transform->Position();
    for (float t = 0.0f; t < seconds && aircraft->WeaponData(); t += kDt) {
      last = aircraft->transform->Position();
      Step(kDt);
    }
    // WeaponData() turning null is the sign of parking. On a timeout this check fails, but the
    // last position is still returned.
    EXPECT_EQ(aircraft->WeaponData(), nullptr) << "still out after " << seconds << " s";
    return last;
  }
  // Must be the clock that strike times are recorded with, since tests subtract one from the
  // other.
  double Now() const { return engine::Time::ScaledTime(); }

  RecordingPlanet* planet = nullptr;
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
  EXPECT_LT(glm::length(actual - expected), tolerance) << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST_F(AircraftTest, TheFighterFiresExactlyFiftyPooledBulletsFromItsHoverPointAndFliesHome) {
  WriteWeapon("SingleBullet", "WeaponEntity_SingleBullet", {{"attackTriggerArray", {Ref("Trigger")}}},
              {TriggerChild("Trigger")});
  WriteWeapon("ZhanDouJi", "WeaponEntity_ZhanDouJi",
              {{"bulletPrefabName", "SingleBullet"}, {"bulletRoot", Ref("Muzzle")}}, {Child("Muzzle")});
  auto* jet = Fly<WeaponEntity_ZhanDouJi>("ZhanDouJi", kFighter);
  EXPECT_EQ(jet->attackTotal, 50);
  // Read straight after the launch, before any approach or shot, so a bullet made later would
  // raise the count and fail the comparison at the end.
  const int made = PoolManager::Instance().CreatedCount();  // the jet and its burst's bullets
  ExpectNear(jet->MovePos(), kHover);
  ASSERT_TRUE(RunUntil([&] { return !planet->strikes.empty(); }, 10.0f, kDt));
  ExpectNear(jet->transform->Position(), kHover);
  // Counted once firing has begun. Bullets waiting in the pool are still scene objects, so a
  // steady count means reuse.
  const int objects = engine::Scene::Current().ObjectCount();

  const glm::vec3 last = FlyHome(jet, 30.0f);
  ExpectNear(last, kSpawnPos, 0.05f);  // parked only at the end of the way home
  // One more second after parking gives a surplus bullet time to land and spoil the exact count of
  // 50.
  Run(1.0f);
  EXPECT_EQ(planet->strikes.size(), 50u);
  for (const Strike& s : planet->strikes) EXPECT_EQ(s.weaponId, kFighter);  // the jet's record and radius
  EXPECT_EQ(engine::Scene::Current().ObjectCount(), objects);  // bullets reused, not re-created
  // The whole burst made once, before the first shot, and nothing made while it lasted.
  EXPECT_EQ(PoolManager::Instance().FreeCount("SingleBullet"), 50);
  EXPECT_EQ(PoolManager::Instance().CreatedCount(), made);
  const double lastShot = planet->strikes.back().time;
  EXPECT_GT(Now() - lastShot, jet->delayReleaseTime);
}

TEST_F(AircraftTest, TheCannonStrikesTwoSecondsAfterItsAimWithAGrowingBeam) {
  WriteWeapon("JuPaoZhanJi", "WeaponEntity_JuPaoZhanJi",
              {{"effect", Ref("Charge")}, {"lineRenderer", Ref("Beam")}, {"lineRendererOrigin", Ref("Nose")},
               {"boomEffectName", "Blast"}},
              {Child("Charge"), Beam(), Child("Nose")});
  auto* cannon = Fly<WeaponEntity_JuPaoZhanJi>("JuPaoZhanJi", kCannon);
  EXPECT_FALSE(cannon->effect->ActiveSelf());
  // The charge effect appearing marks the moment of aiming, from which the strike delay is
  // measured.
  ASSERT_TRUE(RunUntil([&] { return cannon->effect->ActiveSelf(); }, 10.0f, kDt));
  const double aimed = Now();
  ExpectNear(cannon->transform->Position(), kHover);
  ASSERT_TRUE(RunUntil([&] { return cannon->lineRenderer->IsEnabled(); }, 1.0f, kDt));
  // Growth covers four distances in delayAttackTime, so a quarter of it spans one distance and the
  // tip is near the target.
  Run(0.5f);  // a quarter of the growth: the beam has about reached the target
  const glm::vec3 origin = cannon->lineRendererOrigin->Position();
  const float reach = glm::length(cannon->lineRenderer->GetPosition(1) - origin);
  const float distance = glm::length(kSurfacePoint - origin);
  // With a growth time of 2 s, for example, a distance d gives 4d / 120 = d / 30 per frame, and
  // the check below accepts two such steps either way.
  const float growthPerFrame = 4.0f * distance * kDt / cannon->delayAttackTime;  // toward 3 distances past it
  EXPECT_NEAR(reach, distance, 2.0f * growthPerFrame);

  ASSERT_TRUE(RunUntil([&] { return !planet->strikes.empty(); }, 3.0f, kDt));
  EXPECT_NEAR(planet->strikes[0].time - aimed, cannon->delayEffectTime + cannon->delayAttackTime, 3 * kDt);
  // The strike lands on the target itself, not on the beam's tip, which grows past it.
  EXPECT_EQ(planet->strikes[0].point, kSurfacePoint);
  EXPECT_EQ(planet->strikes[0].effect, "Blast");
  EXPECT_FALSE(cannon->lineRenderer->IsEnabled());
  EXPECT_TRUE(cannon->effect->ActiveSelf());  // kept until parked
  ExpectNear(FlyHome(cannon, 20.0f), kSpawnPos, 0.05f);
  EXPECT_EQ(planet->strikes.size(), 1u);
}

TEST_F(AircraftTest, TheNuclearAircraftStrikesOnlyAfterItsTweenAnimation) {
  const Json animator = {{"type", "Animator"},
                         {"fields", {{"controller", {{"states", {{{"name", "Idle"}}, {{"name", "HeBaoJi"}},
                                                                 {{"name", "HeBaoJi_Close"}}}}}}}}};
  const Json fields = {{"effect", Ref("Glow")}, {"lineRenderer", Ref("Beam")}, {"lineRendererOrigin", Ref("Nose")},
                       {"animator", Ref("")}};
  WriteWeapon("HeBaoJi", "WeaponEntity_HeBaoJi", fields, {Child("Glow"), Beam(), Child("Nose")}, {animator});
  auto* bare = Fly<WeaponEntity_HeBaoJi>("HeBaoJi", kNuke);
  Run(10.0f);
  EXPECT_TRUE(planet->strikes.empty());  // no tween animation, no strike
  // Still out: without the tween the aircraft neither strikes nor goes home.
  EXPECT_NE(bare->WeaponData(), nullptr);

  // Only the tween reference differs from the first prefab, so the change in behaviour comes from
  // it alone.
  Json withTween = fields;
  withTween["tweenAnimation"] = {{"ref", "Pulse"}, {"component", "TweenAnimation"}};
  // With autoPlay off the tween waits to be started, and its completion calls
  // TweenAnimationComplete on the aircraft.
  Json pulse = {{"name", "Pulse"},
                {"components", {{{"type", "TweenAnimation"},
                                 {"fields", {{"type", "Scale"}, {"to", {2, 2, 2}}, {"duration", 0.5}, {"autoPlay", false},
                                             {"onComplete", {{{"target", Ref("")}, {"method", "TweenAnimationComplete"}}}}}}}}}};
  WriteWeapon("HeBaoJiTween", "WeaponEntity_HeBaoJi", withTween, {Child("Glow"), Beam(), Child("Nose"), pulse},
              {animator});
  engine::Resources::ClearCache();
  auto* nuke = Fly<WeaponEntity_HeBaoJi>("HeBaoJiTween", kNuke);
  const engine::Animator* states = nuke->gameObject->GetComponent<engine::Animator>();
  ASSERT_TRUE(RunUntil([&] { return nuke->lineRenderer->IsEnabled(); }, 10.0f, kDt));
  const double beamShown = Now();
  EXPECT_TRUE(states->IsInState("HeBaoJi"));
  ASSERT_TRUE(RunUntil([&] { return !planet->strikes.empty(); }, 3.0f, kDt));
  EXPECT_NEAR(planet->strikes[0].time - beamShown, nuke->delayAttackTime, 3 * kDt);
  // The tip is kept from the strike frame and compared exactly half a second later, so any further
  // growth fails. The cannon's beam, in contrast, is switched off at its strike.
  const glm::vec3 atStrike = nuke->lineRenderer->GetPosition(1);
  Run(0.5f);
  EXPECT_EQ(nuke->lineRenderer->GetPosition(1), atStrike);  // stops growing and stays
  EXPECT_TRUE(nuke->lineRenderer->IsEnabled());
  ASSERT_TRUE(RunUntil([&] { return states->IsInState("HeBaoJi_Close"); }, 5.0f, kDt));
  ExpectNear(FlyHome(nuke, 20.0f), kSpawnPos, 0.05f);
  // The aircraft without a tween is still out, so a single strike also shows that it never fired.
  EXPECT_EQ(planet->strikes.size(), 1u);
}

TEST_F(AircraftTest, TheSaucerFacesTheSurfaceNeverTurnsAndStrikesTwoSecondsAfterArrival) {
  WriteWeapon("FeiDie", "WeaponEntity_FeiDie",
              {{"lineRenderer", Ref("Beam")}, {"lineRendererOrigin", Ref("Nose")}, {"attackEffect", Ref("Charge")}},
              {Beam(), Child("Nose"), Child("Charge")});
  auto* saucer = Fly<WeaponEntity_FeiDie>("FeiDie", kSaucer);
  const glm::quat facing = saucer->transform->Rotation();
  ExpectNear(saucer->transform->Forward(), {0, 0, 1});  // against the normal (0, 0, -1)
  EXPECT_FALSE(saucer->attackEffect->gameObject->ActiveSelf());
  ASSERT_TRUE(RunUntil([&] { return saucer->attackEffect->gameObject->ActiveSelf(); }, 10.0f, kDt));
  const double arrived = Now();
  ExpectNear(saucer->transform->Position(), kHover);
  while (saucer->WeaponData()) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between them, so the limit allows about 0.16
    // degrees.
    EXPECT_GT(std::abs(glm::dot(saucer->transform->Rotation(), facing)), 1.0f - 1e-6f);
    Step(kDt);
  }
  ASSERT_EQ(planet->strikes.size(), 1u);
  EXPECT_NEAR(planet->strikes[0].time - arrived, saucer->gatherTime + saucer->delayAttackTime, 3 * kDt);
}

TEST_F(AircraftTest, ARefusedAircraftIsParkedAtOnceAndItsPendingStepsSpareTheNextSpawn) {
  WriteWeapon("JuPaoZhanJi", "WeaponEntity_JuPaoZhanJi", {{"lineRenderer", Ref("Beam")}}, {Beam()});
  planet->refuse = true;
  auto* cannon = Fly<WeaponEntity_JuPaoZhanJi>("JuPaoZhanJi", kCannon);
  // The planet records a strike even when it refuses it, so the list fills here too.
  ASSERT_TRUE(RunUntil([&] { return !planet->strikes.empty(); }, 10.0f, kDt));
  EXPECT_EQ(cannon->WeaponData(), nullptr);
  EXPECT_FALSE(cannon->gameObject->ActiveSelf());  // parked without flying home

  planet->refuse = false;
  auto* next = Fly<WeaponEntity_JuPaoZhanJi>("JuPaoZhanJi", kCannon);
  // The pool must hand back the same object, or steps left over from the refused spawn could not
  // reach this one and the test would show nothing.
  ASSERT_EQ(next, cannon);
  // The refused spawn's turn and return fall due while this one approaches and charges.
  ASSERT_TRUE(RunUntil([&] { return planet->strikes.size() > 1; }, 10.0f, kDt));
  // The refused strike is the first entry, so this is the moment of the second. A leftover return
  // step would already have drawn the aircraft away from its hover point.
  ExpectNear(next->transform->Position(), kHover);
  EXPECT_NE(next->WeaponData(), nullptr);
  ExpectNear(FlyHome(next, 20.0f), kSpawnPos, 0.05f);
}

}  // namespace
}  // namespace crater_test
