// The projectile kinds against the planet stand-in: flight along the launch heading, spin axes,
// strike once or pierce, several triggers in one frame, the travel limit, the laser bolt's
// slow-down, the dragon's and crawler's nearness, the frost bomb's second strike, and releases
// that stay harmless for later spawns of the same pooled object.
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "voxel/VoxelModifier.h"
#include "voxel/VoxelVolume.h"
#include "weapons/BattleFixture.h"
#include "weapons/WeaponEntity_ChuanTouJiGuang.h"
#include "weapons/WeaponEntity_Dragon.h"
#include "weapons/WeaponEntity_HanBingDan.h"

namespace crater_test {
namespace {

constexpr float kSpin = 90.0f;  // degrees per second in these templates
// The start lies off the z axis, so the flight is slanted. A strike normal taken from the ray
// would then differ from the launch normal (0, 0, -1), which the strike checks rely on.
const glm::vec3 kFrom{3.0f, 4.0f, -15.0f};

// Axis the child part is expected to turn about. Up, Right and Forward are fixed unit vectors,
// while RootUp is read from the flying root after launch, so it follows the heading's tilt.
enum class Axis { None, Up, Right, Forward, RootUp };

// One row of expectations for a weapon kind. The id selects the data row that supplies the speed,
// and piercing decides whether one strike or a long run of them is expected.
struct KindCase {
  const char* kind;  // also the template and table PrefabName
  int weaponId;
  bool piercing;
  Axis spin;
};

// GoogleTest prints parameters through this operator, so a failure names the kind instead of
// dumping raw bytes.
std::ostream& operator<<(std::ostream& out, const KindCase& c) { return out << c.kind; }

class ProjectileKinds : public BattleTest, public testing::WithParamInterface<KindCase> {};

// Checks one kind in two stages: a single frame for movement and spin, then the rest of the flight
// for strikes and the return to the pool. The first stage has to come before any impact, because a
// strike may end the flight.
TEST_P(ProjectileKinds, FlyStraightSpinAndStrikeByKind) {
  const KindCase& c = GetParam();
  RecordingPlanet* planet = MakePlanet();
  const std::string type = std::string("WeaponEntity_") + c.kind;
  // The template must exist before Launch spawns it by name. A stopDistance of 30 gives piercing
  // kinds a known end point that is checked below, and the effect name carries the kind so that a
  // strike can be matched to its own template.
  WriteWeapon(c.kind, type,
              {{"attackTriggerArray", {Ref("Trigger")}}, {"rotationObjArray", {Ref("Part")}},
               {"rotationSpeed", kSpin}, {"stopDistance", 30}, {"boomSound", "Snd"},
               {"boomEffectName", std::string("Boom_") + c.kind}},
              {TriggerChild("Trigger"), {{"name", "Part"}}});
  WeaponEntity* weapon = Launch(c.kind, c.weaponId, kFrom, kSurfacePoint, {0, 0, -1}, planet);
  ASSERT_NE(weapon, nullptr);
  const glm::vec3 heading = glm::normalize(kSurfacePoint - kFrom);
  constexpr float dt = 1.0f / 60.0f;
  Step(dt);

  // The distance comes from the data row, not from the template. At 12 units per second, for
  // example, one frame of 1/60 s moves the weapon 0.2 units.
  const float step = Row(c.weaponId).MoveSpeed * dt;
  EXPECT_LT(glm::length(weapon->transform->Position() - (kFrom + heading * step)), 1e-4f);
  EXPECT_NEAR(weapon->MoveDistance(), step, 1e-4f);
  const engine::Transform* part = weapon->transform->Find("Part");
  glm::vec3 axis(0.0f);
  switch (c.spin) {
    case Axis::Up: axis = {0, 1, 0}; break;
    case Axis::Right: axis = {1, 0, 0}; break;
    case Axis::Forward: axis = {0, 0, 1}; break;
    case Axis::RootUp: axis = weapon->transform->Up(); break;
    case Axis::None: break;
  }
  // The None case is answered with the identity rotation, w first, because normalizing the zero
  // axis would give NaN. The other kinds should have turned 90 / 60 = 1.5 degrees after this one
  // frame.
  const glm::quat expected = c.spin == Axis::None ? glm::quat(1, 0, 0, 0)
                                                   : glm::angleAxis(glm::radians(kSpin * dt), glm::normalize(axis));
  // A quaternion and its negation are the same rotation, hence the absolute value. The dot product
  // is the cosine of half the angle between the two, so the limit allows about 0.16 degrees. A
  // part that failed to turn its 1.5 degrees would score about 0.99991 and fail.
  EXPECT_GT(std::abs(glm::dot(part->LocalRotation(), expected)), 1.0f - 1e-6f);

  // Release clears the weapon data, which makes a null result the sign that the flight is over.
  // The pointer stays usable afterwards because the object is parked in the pool, not destroyed.
  ASSERT_TRUE(RunUntil([&] { return !weapon->WeaponData(); }, 10.0f, dt)) << "never released";
  ASSERT_FALSE(planet->strikes.empty());
  for (const Strike& s : planet->strikes) {
    EXPECT_EQ(s.multiple, 1.0f);
    EXPECT_EQ(s.sound, "Snd");
    EXPECT_EQ(s.effect, std::string("Boom_") + c.kind);
    EXPECT_EQ(s.normal, glm::vec3(0, 0, -1));  // the launch normal, not the ray's
    // An upper bound, since piercing kinds go on striking inside the sphere. Just the first strike
    // has to lie on the surface itself, which is checked after the loop.
    EXPECT_LE(glm::length(s.point), kPlanetRadius + 1e-3f);
  }
  EXPECT_NEAR(glm::length(planet->strikes.front().point), kPlanetRadius, 1e-3f);
  if (c.piercing) {
    EXPECT_GT(planet->strikes.size(), 3u);
    // The count alone could be met by a burst in one frame. Requiring the last strike to come more
    // than three frames after the first shows that they were spread along the flight.
    EXPECT_GT(planet->strikes.back().frame, planet->strikes.front().frame + 3);
    EXPECT_GE(weapon->MoveDistance(), 30.0f);  // it flew on until its travel limit
  } else {
    EXPECT_EQ(planet->strikes.size(), 1u);
  }
  EXPECT_FALSE(weapon->gameObject->ActiveSelf());
  EXPECT_EQ(PoolManager::Instance().FreeCount(c.kind), 1);
  EXPECT_EQ(PoolManager::Instance().InUseCount(c.kind), 0);
}

// The last argument builds the test names from the kind. GoogleTest needs those names to be unique
// and made of letters, digits or underscores, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(
    Weapons, ProjectileKinds,
    testing::Values(KindCase{"HuoJianDan", 1, false, Axis::None}, KindCase{"JiXieBi", 5, false, Axis::None},
                    KindCase{"SingleBullet", 6, false, Axis::None}, KindCase{"LeiDianChui", 4, false, Axis::Up},
                    KindCase{"TNT", 2, false, Axis::Right}, KindCase{"YunShi", 3, false, Axis::RootUp},
                    KindCase{"ChuanTouDaoDan", 8, true, Axis::Forward},
                    KindCase{"XuanFengDao", 9, true, Axis::Forward}, KindCase{"LongXiaoFu", 10, true, Axis::Right},
                    KindCase{"ChuanTouJiGuang", 11, true, Axis::None}, KindCase{"Dragon", 12, true, Axis::None},
                    KindCase{"PaChong", 13, true, Axis::None}),
    [](const testing::TestParamInfo<KindCase>& param) { return std::string(param.param.kind); });

// Fixture for the single-behaviour tests. The planet records strikes in one growing list, so a
// test that launches more than once either clears the list in between or counts on the earlier
// entries still being there.
class ProjectileTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    planet = MakePlanet();
  }
  // A weapon with two triggers side by side, 0.2 ahead of the root.
  void WriteTwinTrigger(const std::string& name, const std::string& type) {
    // Left is listed before Right, and the tests depend on that order: they expect the strike with
    // negative x to come first.
    WriteWeapon(name, type, {{"attackTriggerArray", {Ref("Left"), Ref("Right")}}},
                {TriggerChild("Left", {-0.1f, 0.0f, 0.2f}), TriggerChild("Right", {0.1f, 0.0f, 0.2f})});
  }

  RecordingPlanet* planet = nullptr;
};

TEST_F(ProjectileTest, TwoTriggersOnTheSurfaceInOneFrameStrikeOnceOrTwiceByKind) {
  WriteTwinTrigger("TNT", "WeaponEntity_TNT");
  WriteTwinTrigger("ChuanTouDaoDan", "WeaponEntity_ChuanTouDaoDan");
  // Launched close to the surface, both rays find it in the first frame.
  const glm::vec3 from = kSurfacePoint - glm::vec3(0, 0, 0.6f);
  // The root starts 0.6 short of the surface and its triggers sit 0.2 ahead of it, which leaves
  // about 0.4 for the rays to cover, before the frame's own movement.
  Launch("TNT", 2, from, kSurfacePoint, {0, 0, -1}, planet);
  Step();
  ASSERT_EQ(planet->strikes.size(), 1u);
  EXPECT_LT(planet->strikes[0].point.x, 0.0f);  // the first trigger's; the second ray starts parked

  // Clearing the list lets the piercing launch be read from index zero again.
  planet->strikes.clear();
  Launch("ChuanTouDaoDan", 8, from, kSurfacePoint, {0, 0, -1}, planet);
  Step();
  // A piercing kind is not ended by its first strike, so the second trigger still gets its turn
  // within the same frame.
  ASSERT_EQ(planet->strikes.size(), 2u);
  EXPECT_EQ(planet->strikes[0].frame, planet->strikes[1].frame);
  EXPECT_LT(planet->strikes[0].point.x, 0.0f);
  EXPECT_GT(planet->strikes[1].point.x, 0.0f);
}

// With long frames a trigger can pass from outside the planet to well inside it in one step. The
// recorded points must still lie on the surface, not where the step happened to end.
TEST_F(ProjectileTest, AtTheLongestFrameStepEachTriggerStrikesWhereItsOwnFlightMetTheSurface) {
  WriteTwinTrigger("TNT", "WeaponEntity_TNT");
  WriteTwinTrigger("ChuanTouDaoDan", "WeaponEntity_ChuanTouDaoDan");
  constexpr float dt = 0.1f;  // the engine's cap: 1.2 and 1.8 units a frame, twice a ray's length and more
  Launch("TNT", 2, {0, 0, -15}, kSurfacePoint, {0, 0, -1}, planet);
  ASSERT_TRUE(RunUntil([&] { return !planet->strikes.empty(); }, 3.0f, dt));
  ASSERT_EQ(planet->strikes.size(), 1u);
  EXPECT_LT(planet->strikes[0].point.x, 0.0f);  // the first trigger's; the second's search ended parked
  EXPECT_NEAR(glm::length(planet->strikes[0].point), kPlanetRadius, 1e-3f);

  planet->strikes.clear();
  Launch("ChuanTouDaoDan", 8, {0, 0, -15}, kSurfacePoint, {0, 0, -1}, planet);
  ASSERT_TRUE(RunUntil([&] { return !planet->strikes.empty(); }, 3.0f, dt));
  ASSERT_EQ(planet->strikes.size(), 2u);
  EXPECT_EQ(planet->strikes[0].frame, planet->strikes[1].frame);
  EXPECT_LT(planet->strikes[0].point.x, 0.0f);
  EXPECT_GT(planet->strikes[1].point.x, 0.0f);
  for (const Strike& s : planet->strikes) EXPECT_NEAR(glm::length(s.point), kPlanetRadius, 1e-3f);
  // Inside the rock it strikes once per trigger in every frame, never twice at one place.
  Step(dt);
  ASSERT_EQ(planet->strikes.size(), 4u);
  // Index 2 is the left trigger again, one frame after index 0. A frame moves this kind 1.8 units,
  // so a gap above 0.5 separates a new strike from a repeat at the old place.
  EXPECT_GT(glm::distance(planet->strikes[2].point, planet->strikes[0].point), 0.5f);
  EXPECT_LT(glm::length(planet->strikes[2].point), kPlanetRadius - 0.5f);
}

struct RestCase {
  const char* kind;
  int weaponId;
};

std::ostream& operator<<(std::ostream& out, const RestCase& c) { return out << c.kind; }

// Takes the ready planet from ProjectileTest and adds the parameter, so both kinds run through the
// same checks.
class StrikeRestKinds : public ProjectileTest, public testing::WithParamInterface<RestCase> {};

// The frost bomb stops at its strike and the laser bolt slows from it: at the longest step both
// are put back to where their trigger's ray found the surface, as at a short step, not left where
// the step carried them inside the rock.
TEST_P(StrikeRestKinds, ComeBackToWhereTheirRayFoundTheSurface) {
  const RestCase& c = GetParam();
  WriteWeapon(c.kind, std::string("WeaponEntity_") + c.kind, {{"attackTriggerArray", {Ref("Trigger")}}},
              {TriggerChild("Trigger")});
  constexpr float dt = 0.1f;
  // Length of one long frame for this kind. The starting points below are spaced by quarters of
  // it: with a step of 1.2 they would lie 0, 0.3, 0.6 and 0.9 units farther back.
  const float frameStep = Row(c.weaponId).MoveSpeed * dt;
  // Launched from four distances a quarter of a frame's step apart, so the surface falls at
  // every phase of a frame.
  for (int phase = 0; phase < 4; ++phase) {
    SCOPED_TRACE(testing::Message() << "phase " << phase);
    const glm::vec3 from(0.0f, 0.0f, -15.0f - frameStep * static_cast<float>(phase) / 4.0f);
    // The wait below ends as soon as the list is not empty, so a strike left from the previous
    // phase would end it before this launch had flown.
    planet->strikes.clear();
    WeaponEntity* weapon = Launch(c.kind, c.weaponId, from, kSurfacePoint, {0, 0, -1}, planet);
    ASSERT_TRUE(RunUntil([&] { return !planet->strikes.empty(); }, 3.0f, dt));
    // Distance of the trigger from the planet's centre at the origin. It may not be below the
    // surface, nor farther outside it than one ray length, since the ray must have reached the
    // surface from there.
    const float trigger = glm::length(weapon->transform->Find("Trigger")->Position());
    EXPECT_GE(trigger, kPlanetRadius - 1e-3f);
    EXPECT_LE(trigger, kPlanetRadius + weapon->attackTriggerRange + 1e-3f);
    // The travelled distance has to be put back together with the position. If just the position
    // were corrected, the travel limit would count ground the weapon never covered.
    EXPECT_NEAR(weapon->MoveDistance(), glm::distance(weapon->transform->Position(), from), 1e-3f);
    // Neither kind is finished after its first strike: the bolt flies on and the bomb still has a
    // second strike pending. Releasing here keeps both out of the next phase's list.
    weapon->OnRelease();
  }
}

INSTANTIATE_TEST_SUITE_P(Weapons, StrikeRestKinds,
                         testing::Values(RestCase{"HanBingDan", 7}, RestCase{"ChuanTouJiGuang", 11}),
                         [](const testing::TestParamInfo<RestCase>& param) { return std::string(param.param.kind); });

TEST_F(ProjectileTest, AFlightThatMissesEndsAtTheDefaultTravelLimit) {
  WriteWeapon("TNT", "WeaponEntity_TNT", {{"attackTriggerArray", {Ref("Trigger")}}}, {TriggerChild("Trigger")});
  WeaponEntity* weapon = Launch("TNT", 2, {0, 20, 0}, {0, 20, 10}, {0, 0, -1}, planet);
  const float speed = Row(2).MoveSpeed;
  constexpr float dt = 0.05f;
  // Number of frames needed to cover the default limit of 100 units. At 12 units per second a
  // frame covers 0.6, so 166.67 rounds up to 167. The small subtraction keeps a quotient that
  // should be whole from being rounded up by floating-point error.
  const int framesToLimit = static_cast<int>(std::ceil(100.0f / (speed * dt) - 1e-3f));
  // Stops one frame short, where the weapon must still be flying. The single step after it has to
  // end the flight, which pins the limit to an exact frame.
  StepFrames(framesToLimit - 1, dt);
  EXPECT_TRUE(weapon->IsMove());
  Step(dt);
  EXPECT_FALSE(weapon->IsMove());
  EXPECT_EQ(weapon->WeaponData(), nullptr);
  EXPECT_TRUE(planet->strikes.empty());
}

TEST_F(ProjectileTest, TheLaserBoltSlowsToAQuarterAfterItsFirstStrikeAndTheNextSpawnStartsFast) {
  WriteWeapon("ChuanTouJiGuang", "WeaponEntity_ChuanTouJiGuang", {{"attackTriggerArray", {Ref("Trigger")}}},
              {TriggerChild("Trigger")});
  const float speed = Row(11).MoveSpeed;
  constexpr float dt = 1.0f / 60.0f;
  auto* bolt = Launch<WeaponEntity_ChuanTouJiGuang>("ChuanTouJiGuang", 11, {0, 0, -15}, kSurfacePoint, {0, 0, -1},
                                                    planet);
  // The attack flag turns on with the first strike, and the frame measured next is the first one
  // flown wholly at the reduced speed.
  ASSERT_TRUE(RunUntil([&] { return bolt->IsAttack(); }, 2.0f, dt));
  const float before = bolt->transform->Position().z;
  Step(dt);
  EXPECT_NEAR(bolt->transform->Position().z - before, speed * 0.25f * dt, 1e-4f);

  bolt->OnRelease();
  auto* again = Launch<WeaponEntity_ChuanTouJiGuang>("ChuanTouJiGuang", 11, {0, 0, -15}, kSurfacePoint, {0, 0, -1},
                                                     planet);
  // The checks that follow mean something only if the pool hands back the same object, because a
  // fresh one could not carry over the slowed state.
  ASSERT_EQ(again, bolt);
  EXPECT_FALSE(again->IsAttack());
  Step(dt);
  EXPECT_NEAR(again->transform->Position().z - (-15.0f), speed * dt, 1e-4f);
}

TEST_F(ProjectileTest, TheDragonsEffectShowsExactlyWhileThePlanetIsNear) {
  // Starting at z -30 with a limit of 60 takes the dragon through the planet and out to the far
  // side, so the effect has to switch on during the approach and off again after leaving.
  WriteWeapon("Dragon", "WeaponEntity_Dragon", {{"effect", Ref("Fire")}, {"stopDistance", 60}},
              {{{"name", "Fire"}}});  // active in the template: a new flight starts without it
  auto* dragon = Launch<WeaponEntity_Dragon>("Dragon", 12, {0, 0, -30}, kSurfacePoint, {0, 0, -1}, planet);
  EXPECT_FALSE(dragon->effect->ActiveSelf());
  const float reach = kPlanetRadius + dragon->sphereCastRange;
  int nearFrames = 0;
  int farFrames = 0;
  while (dragon->WeaponData()) {
    Step(0.05f);
    // The step may have released the dragon. The effect's state in that frame is not part of the
    // rule being checked.
    if (!dragon->WeaponData()) break;
    const bool near = glm::length(dragon->transform->Position()) <= reach;
    EXPECT_EQ(dragon->effect->ActiveSelf(), near) << "at z " << dragon->transform->Position().z;
    (near ? nearFrames : farFrames) += 1;
  }
  // Guards against an empty result: the comparison in the loop proves little unless the flight
  // spent a fair number of frames both near and far.
  EXPECT_GT(nearFrames, 10);
  EXPECT_GT(farFrames, 10);
}

TEST_F(ProjectileTest, TheCrawlerMovesInFlightAndAttacksNearThePlanet) {
  WriteWeapon("PaChong", "WeaponEntity_PaChong", {{"animator", Ref("Model")}},
              {{{"name", "Model"},
                {"components", {{{"type", "Animator"},
                                 {"fields", {{"controller", {{"states", {{{"name", "move"}}, {{"name", "attack"}}}}}}}}}}}}});
  WeaponEntity* crawler = Launch("PaChong", 13, {0, 0, -40}, kSurfacePoint, {0, 0, -1}, planet);
  const engine::Animator* animator = crawler->transform->Find("Model")->gameObject->GetComponent<engine::Animator>();
  StepFrames(3, 0.05f);
  EXPECT_TRUE(animator->IsInState("move"));
  // Waits until the crawler is within 9 units of the surface, then gives it one more frame so that
  // the change of state has been applied before it is read.
  ASSERT_TRUE(RunUntil([&] { return glm::length(crawler->transform->Position()) < kPlanetRadius + 9.0f; }, 10.0f, 0.05f));
  Step(0.05f);
  EXPECT_TRUE(animator->IsInState("attack"));
}

TEST_F(ProjectileTest, TheFrostBombStopsStrikesAndStrikesAgainLaterWithTwiceTheRadius) {
  WriteWeapon("HanBingDan", "WeaponEntity_HanBingDan",
              {{"attackTriggerArray", {Ref("Trigger")}}, {"boomEffectName", "Frost"}, {"boomSound", "Crack"},
               {"secondBoom", "Shatter"}, {"secondBoomEffectName", "FrostBig"}},
              {TriggerChild("Trigger")});
  auto* bomb = Launch<WeaponEntity_HanBingDan>("HanBingDan", 7, {0, 0, -15}, kSurfacePoint, {0, 0, -1}, planet);
  ASSERT_TRUE(RunUntil([&] { return !planet->strikes.empty(); }, 3.0f));
  // A copy, because the list grows when the second strike arrives and a reference into it might
  // not survive that.
  const Strike impact = planet->strikes[0];
  EXPECT_EQ(impact.multiple, 1.0f);
  EXPECT_EQ(impact.sound, "Crack");
  EXPECT_EQ(impact.effect, "Frost");
  EXPECT_FALSE(bomb->IsMove());
  // The trigger is switched off while the bomb waits, so the resting bomb does not strike through
  // it in the meantime.
  EXPECT_FALSE(bomb->transform->Find("Trigger")->gameObject->ActiveSelf());
  const glm::vec3 restingAt = bomb->transform->Position();

  ASSERT_TRUE(RunUntil(
      [&] {
        // Checked on each poll of the wait: the bomb must not drift before its second strike. The
        // first half of the condition exempts the frame in which that strike has already happened.
        EXPECT_TRUE(planet->strikes.size() > 1 || bomb->transform->Position() == restingAt);
        return planet->strikes.size() > 1;
      },
      3.0f));
  const Strike& second = planet->strikes[1];
  EXPECT_GE(second.time - impact.time, bomb->delayAttackTime);
  // Three frames at 60 per second, 0.05 s, is the slack allowed for the delay to be noticed on a
  // frame boundary.
  EXPECT_LE(second.time - impact.time, bomb->delayAttackTime + 3.0 / 60.0);
  EXPECT_EQ(second.multiple, 2.0f);
  EXPECT_EQ(second.sound, "Shatter");
  EXPECT_EQ(second.effect, "FrostBig");
  EXPECT_NEAR(glm::length(second.point), kPlanetRadius, 1e-3f);
  EXPECT_EQ(bomb->WeaponData(), nullptr);  // released right after its second strike
  EXPECT_FALSE(bomb->gameObject->ActiveSelf());
  EXPECT_EQ(planet->strikes.size(), 2u);
}

TEST_F(ProjectileTest, APendingSecondStrikeDoesNothingToTheNextSpawnOfTheSameObject) {
  WriteWeapon("HanBingDan", "WeaponEntity_HanBingDan", {{"attackTriggerArray", {Ref("Trigger")}}},
              {TriggerChild("Trigger")});
  auto* bomb = Launch<WeaponEntity_HanBingDan>("HanBingDan", 7, {0, 0, -15}, kSurfacePoint, {0, 0, -1}, planet);
  ASSERT_TRUE(RunUntil([&] { return !planet->strikes.empty(); }, 3.0f));
  bomb->OnRelease();  // as the planet's defence does
  // The new flight passes high above the planet and cannot hit it, so a second entry in the list
  // could come only from the strike left pending by the first flight.
  auto* next = Launch<WeaponEntity_HanBingDan>("HanBingDan", 7, {0, 30, 0}, {0, 30, 50}, {0, 0, -1}, planet);
  ASSERT_EQ(next, bomb);
  // Longer than the bomb's delay, so the old second strike would have come due, yet short enough
  // that the new flight has not reached its travel limit.
  Run(3.0f);
  EXPECT_EQ(planet->strikes.size(), 1u);
  EXPECT_TRUE(next->IsMove());
  EXPECT_NE(next->WeaponData(), nullptr);
  EXPECT_TRUE(next->gameObject->ActiveSelf());
}

TEST_F(ProjectileTest, AReleaseIsDoneOnceAndItsHandlersRunOnce) {
  WriteWeapon("TNT", "WeaponEntity_TNT", {{"attackTriggerArray", {Ref("Trigger")}}}, {TriggerChild("Trigger")});
  // Release is reached twice within one impact here, so the handler count below shows whether the
  // second call is ignored.
  planet->refuse = true;  // the defence releases inside the strike; the kind then releases again
  WeaponEntity* weapon = Launch("TNT", 2, {0, 0, -15}, kSurfacePoint, {0, 0, -1}, planet);
  int released = 0;
  weapon->ActionOnReleaseEvent.Subscribe([&] { ++released; });
  ASSERT_TRUE(RunUntil([&] { return !weapon->WeaponData(); }, 3.0f));
  EXPECT_EQ(released, 1);
  EXPECT_EQ(planet->strikes.size(), 1u);
  // A further call on a weapon already in the pool must change nothing. Otherwise the handlers
  // would run again or the object would be counted as free twice.
  weapon->OnRelease();
  EXPECT_EQ(released, 1);
  EXPECT_EQ(PoolManager::Instance().FreeCount("TNT"), 1);

  int nextReleased = 0;
  // Subscribed while the object is parked, so it must survive the next launch and fire at that
  // flight's end. The first handler was dropped at the first release, which is why its count stays
  // at one.
  weapon->ActionOnReleaseEvent.Subscribe([&] { ++nextReleased; });  // belongs to the next spawn
  const int objects = engine::Scene::Current().ObjectCount();
  WeaponEntity* again = Launch("TNT", 2, {0, 0, -15}, kSurfacePoint, {0, 0, -1}, planet);
  EXPECT_EQ(again, weapon);  // reused, not re-created
  EXPECT_EQ(engine::Scene::Current().ObjectCount(), objects);
  ASSERT_TRUE(RunUntil([&] { return !again->WeaponData(); }, 3.0f));
  EXPECT_EQ(released, 1);
  EXPECT_EQ(nextReleased, 1);
}

TEST_F(ProjectileTest, AWeaponWithABeamRowNeverEntersTheMovementLoop) {
  WriteWeapon("TNT", "WeaponEntity_TNT", {{"attackTriggerArray", {Ref("Trigger")}}}, {TriggerChild("Trigger")});
  constexpr int kLaserRow = 14;
  // Confirms that the table row really is a beam row. Without this, a changed table would leave
  // the test checking an ordinary projectile.
  ASSERT_TRUE(Record(kLaserRow)->WeaponDataTemp()->IsLight());
  // The template is the ordinary TNT one, so the data row alone makes the difference in behaviour.
  WeaponEntity* weapon = Launch("TNT", kLaserRow, {0, 0, -15}, kSurfacePoint, {0, 0, -1}, planet);
  Run(1.0f);
  EXPECT_FALSE(weapon->IsMove());
  EXPECT_EQ(weapon->transform->Position(), glm::vec3(0, 0, -15));
  EXPECT_TRUE(planet->strikes.empty());
}

}  // namespace
}  // namespace crater_test

namespace crater_test {
namespace {

// Flies the same path twice, changing just the voxel shape, so the first strike gives the raw hit
// point and the second shows what snapping does to it.
TEST_F(BattleTest, StrikesLandOnVoxelPointsOnlyWithTheSingleVoxelShape) {
  RecordingPlanet* planet = MakePlanet();
  engine::GameObject* volumeObject = engine::GameObject::Create("Volume");
  auto* volume = volumeObject->AddComponent<voxel::VoxelVolume>();
  volume->chunkCounts = glm::ivec3(2);
  volume->workerCount = 0;
  auto* modifier = battle->gameObject->AddComponent<voxel::VoxelModifier>();
  modifier->volume = volume;
  battle->voxelModifier = modifier;
  WriteWeapon("TNT", "WeaponEntity_TNT", {{"attackTriggerArray", {Ref("Trigger")}}}, {TriggerChild("Trigger")});
  // Uneven coordinates keep the hit away from a voxel point. If it landed on one, snapping would
  // move nothing and the two shapes could not be told apart.
  const glm::vec3 from{1.3f, 0.7f, -15.0f};
  const glm::vec3 target{0.31f, 0.17f, -4.98f};
  for (voxel::VoxelShape shape : {voxel::VoxelShape::Sphere, voxel::VoxelShape::SingleVoxel}) {
    modifier->shape = shape;
    Launch("TNT", 2, from, target, {0, 0, -1}, planet);
    // Waits for the object to return to the pool, so the first flight is over before the shape
    // changes for the second.
    RunUntil([&] { return !PoolManager::Instance().InUseCount("TNT"); }, 3.0f);
  }
  ASSERT_EQ(planet->strikes.size(), 2u);
  const glm::vec3 raw = planet->strikes[0].point;
  // The expected point is computed from the first flight's hit with the outward direction as the
  // normal, which on a sphere centred at the origin is the normalized point itself.
  const glm::vec3 snapped = modifier->GetVoxelPoint(raw, glm::normalize(raw), -0.5f);
  // Makes sure that snapping moves this point by a measurable amount, as the last check would
  // otherwise also pass with an unsnapped strike.
  EXPECT_GT(glm::length(snapped - raw), 1e-4f);
  EXPECT_LT(glm::length(planet->strikes[1].point - snapped), 1e-4f);
}

}  // namespace
}  // namespace crater_test
