// The held beams fed point by point: a strike at once and then every AttackInsert (plus a frame)
// on the point of that frame, the line from the spawn point to the touch, the sound while held,
// the laser's texture scroll that carries over between spawns, and a released beam that no
// longer strikes.
#include "engine/audio/AudioClip.h"
#include "weapons/BattleFixture.h"
#include "weapons/BeamWeapon.h"
#include "weapons/WeaponEntity_JiGuang.h"

namespace crater_test {
namespace {

constexpr int kLaser = 14;
constexpr int kLightning = 15;

struct BeamCase {
  const char* kind;
  int weaponId;
};

class BeamKinds : public BattleTest, public testing::WithParamInterface<BeamCase> {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    planet = MakePlanet();
  }
  BeamWeapon* Spawn(const BeamCase& c) {
    WriteWeapon(c.kind, std::string("WeaponEntity_") + c.kind,
                {{"_lineRenderer", Ref("Line")}, {"_audioSource", {{"ref", ""}, {"component", "AudioSource"}}},
                 {"boomEffectName", "Zap"}},
                {{{"name", "Line"}, {"components", {{{"type", "LineRenderer"}}}}}}, {{{"type", "AudioSource"}}});
    return Launch<BeamWeapon>(c.kind, c.weaponId, kSpawnPos, kSurfacePoint, {0, 0, -1}, planet);
  }

  RecordingPlanet* planet = nullptr;
};

TEST_P(BeamKinds, StrikeAtOnceThenEveryAttackInsertOnTheDraggedPoint) {
  const BeamCase& c = GetParam();
  BeamWeapon* beam = Spawn(c);
  ASSERT_NE(beam, nullptr);
  ASSERT_NE(beam->_audioSource.Get(), nullptr);
  auto clip = std::make_shared<engine::AudioClip>();
  beam->_audioSource->clip = clip;
  beam->_audioSource->loop = true;
  const float cooldown = Row(c.weaponId).AttackInsert;
  constexpr float dt = 0.01f;
  Step(dt);
  EXPECT_FALSE(beam->IsMove());
  EXPECT_FALSE(beam->IsTouch());
  EXPECT_FALSE(beam->_audioSource->IsPlaying());

  // Drag across the face of the planet, one point per frame.
  std::vector<glm::vec3> fed;
  for (int i = 0; i < 100; ++i) {
    const glm::vec3 p(-2.0f + 0.04f * static_cast<float>(i), 0.0f, -4.5f);
    fed.push_back(p);
    beam->OnTouchMove(p);
    Step(dt);
    ASSERT_EQ(beam->_lineRenderer->PositionCount(), 2);
    EXPECT_EQ(beam->_lineRenderer->GetPosition(0), kSpawnPos);
    EXPECT_EQ(beam->_lineRenderer->GetPosition(1), p);
  }
  EXPECT_TRUE(beam->IsTouch());
  EXPECT_TRUE(beam->_audioSource->IsPlaying());
  EXPECT_EQ(beam->transform->Position(), kSpawnPos);  // only the line moves

  ASSERT_GE(planet->strikes.size(), 3u);
  EXPECT_EQ(planet->strikes[0].point, fed[0]);  // the first frame of the hold strikes
  for (size_t i = 1; i < planet->strikes.size(); ++i) {
    const double gap = planet->strikes[i].time - planet->strikes[i - 1].time;
    EXPECT_GE(gap, cooldown - 1e-4);
    EXPECT_LE(gap, cooldown + 2 * dt + 1e-4);
    EXPECT_NE(planet->strikes[i].point, planet->strikes[i - 1].point);  // a row of craters
    EXPECT_EQ(planet->strikes[i].effect, "Zap");
    EXPECT_EQ(planet->strikes[i].multiple, 1.0f);
  }

  beam->OnRelease();
  EXPECT_FALSE(beam->IsTouch());
  EXPECT_FALSE(beam->_audioSource->IsPlaying());
  EXPECT_FALSE(beam->gameObject->ActiveSelf());
  const size_t strikes = planet->strikes.size();
  beam->OnTouchMove({0, 0, -5});  // the controller may still feed a released beam
  Step(dt);
  EXPECT_EQ(planet->strikes.size(), strikes);
}

TEST_P(BeamKinds, ARefusedBeamIsReleasedAndStrikesNoMore) {
  BeamWeapon* beam = Spawn(GetParam());
  planet->refuse = true;
  for (int i = 0; i < 60; ++i) {
    beam->OnTouchMove(kSurfacePoint);
    Step();
  }
  EXPECT_EQ(planet->strikes.size(), 1u);
  EXPECT_EQ(beam->WeaponData(), nullptr);
  EXPECT_FALSE(beam->IsTouch());
}

INSTANTIATE_TEST_SUITE_P(Weapons, BeamKinds,
                         testing::Values(BeamCase{"JiGuang", kLaser}, BeamCase{"ShanDian", kLightning}),
                         [](const testing::TestParamInfo<BeamCase>& param) { return std::string(param.param.kind); });

class LaserTest : public BeamKinds {};

TEST_F(LaserTest, TheTextureScrollsWrapsAtMinusOneAndGoesOnFromTheLastSpawn) {
  auto* laser = static_cast<WeaponEntity_JiGuang*>(Spawn({"JiGuang", kLaser}));
  auto material = std::make_shared<engine::Material>();
  laser->_lineRenderer->sharedMaterial = material;
  laser->offsetSpeed = 2.0f;
  constexpr float dt = 0.05f;
  float expected = 0.0f;
  for (int i = 0; i < 15; ++i) {
    Step(dt);
    laser->OnTouchMove(kSurfacePoint);  // inside a frame of dt, as the battle controller calls it
    expected -= dt * 2.0f;
    if (expected <= -1.0f) expected += 1.0f;
    EXPECT_NEAR(laser->Offset().x, expected, 1e-4f);
  }
  EXPECT_NEAR(material->GetTextureOffset(engine::Material::kMainTex).x, expected, 1e-4f);
  EXPECT_GT(expected, -1.0f);

  laser->OnRelease();
  auto* again = static_cast<WeaponEntity_JiGuang*>(Spawn({"JiGuang", kLaser}));
  ASSERT_EQ(again, laser);
  again->OnTouchMove(kSurfacePoint);
  EXPECT_NEAR(again->Offset().x, expected - dt * 2.0f, 1e-4f);
}

}  // namespace
}  // namespace crater_test
