// Every projectile kind tapped onto the shipped planet at fixed frame steps from 1/10 to 1/144 s:
// the first strike lands where the tap aimed, on the surface, and opens the hole there, however
// far the weapon moves in one frame. One planet serves the four steps of a kind: each step aims
// from another side of it at untouched rock.
#include <fstream>
#include <limits>

#include "engine/physics/Physics.h"
#include "voxel/VoxelVolume.h"
#include "weapons/BattleFixture.h"

namespace crater_test {
namespace {

constexpr float kVoxel = 0.0625f;       // the shipped planet's voxel size
constexpr float kAimTolerance = 2.0f * kVoxel;
constexpr float kProbeDepth = 2.0f * kVoxel;  // rock this far under the aimed point is carved by the first strike

// The real planet entity with the strikes it was handed on record.
class StrikeRecordingPlanet : public HeavenlyBodyEntity {
 public:
  std::vector<Strike> strikes;

  void OnHit(const glm::vec3& hitPoint, WeaponEntity* weapon, std::string_view boomSound, const glm::vec3& hitNormal,
             std::string_view boomEffectName, float attackMultiple) override {
    strikes.push_back({hitPoint, std::string(boomSound), hitNormal, std::string(boomEffectName), attackMultiple,
                       engine::Time::FrameCount(), engine::Time::ScaledTime(), weapon,
                       weapon && weapon->WeaponData() ? weapon->WeaponData()->Id() : 0});
    HeavenlyBodyEntity::OnHit(hitPoint, weapon, boomSound, hitNormal, boomEffectName, attackMultiple);
  }
};

struct KindCase {
  const char* kind;   // the table row's template, or for the fighter the template of its bullets
  int weaponId;
  bool strikesAgain;  // a second strike follows from where the weapon came to rest
};

std::ostream& operator<<(std::ostream& out, const KindCase& c) { return out << c.kind; }

// Frame steps from the engine's cap (0.1 s) to a fast display.
constexpr float kSteps[] = {1.0f / 10.0f, 1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f};

// Camera directions, one per step, spread like a tetrahedron's corners: no entry hole lies near
// another's and no tunnel comes out near another's aim.
const glm::vec3 kSides[] = {glm::normalize(glm::vec3(-1, -1, -1)), glm::normalize(glm::vec3(1, 1, -1)),
                            glm::normalize(glm::vec3(1, -1, 1)), glm::normalize(glm::vec3(-1, 1, 1))};
static_assert(std::size(kSides) == std::size(kSteps));

class FrameStepScenario : public BattleTest, public testing::WithParamInterface<KindCase> {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    engine::ComponentRegistry::Instance().Register<StrikeRecordingPlanet, HeavenlyBodyEntity>(
        "StrikeRecordingPlanet");
    ASSERT_TRUE(WriteRecordingPlanet());
    // The weapon spawn point rides with the camera, as in the shipped scene.
    spawnRoot->SetParent(cameraCtl->transform, false);
    spawnRoot->SetLocalPosition(glm::vec3(0.0f, -3.0f, 2.0f));
    battle->heavenlyBodyRoot = engine::GameObject::Create("HeavenlyBodyRoot")->transform;
    battle->LoadHeavenlyBody(1);
    planet = dynamic_cast<StrikeRecordingPlanet*>(battle->HeavenlyBodyEntity());
    ASSERT_NE(planet, nullptr);
    // The stay count starts once the whole surface is built (its chunks are meshed by workers).
    // Waiting for the workers keeps the load from racing the frame count on a busy machine.
    for (int frame = 0; frame < 200 && planet->LengthOfStay() == 0; ++frame) {
      Step(0.1f);
      if (planet->voxelGenerator && planet->voxelGenerator->Volume().IsBusy()) planet->voxelGenerator->Finish();
    }
    ASSERT_GT(planet->LengthOfStay(), 0) << "the planet never loaded";
  }

  // The shipped planet template with the recording entity in place of the plain one.
  bool WriteRecordingPlanet() {
    const char* kPath = "Prefab/HeavenlyBody/HeavenlyBody.prefab";
    for (const std::filesystem::path& root : previousRoots) {
      std::ifstream in(root / kPath);
      if (!in) continue;
      Json planetTemplate = Json::parse(in, nullptr, false);
      if (planetTemplate.is_discarded()) return false;
      for (Json& component : planetTemplate["components"]) {
        if (component["type"] == "HeavenlyBodyEntity") component["type"] = "StrikeRecordingPlanet";
      }
      dir.Write(kPath, planetTemplate.dump());
      return true;
    }
    return false;
  }

  // The surface under the screen centre, where a tap there aims.
  std::optional<engine::RaycastHit> AimedHit() const {
    engine::RaycastHit hit;
    const engine::Ray ray = cameraCtl->Camera()->ScreenPointToRay(glm::vec3(kCentre, 0.0f));
    if (!engine::Physics::Raycast(ray, 1000.0f, engine::Layers::Mask(engine::Layers::kHeavenlyBody), hit)) {
      return std::nullopt;
    }
    return hit;
  }
  void LookFrom(const glm::vec3& side) {
    cameraCtl->transform->SetPosition(side * glm::length(kCameraPos));
    cameraCtl->transform->LookAt(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  }
  bool IsRock(const glm::vec3& point) { return planet->voxelGenerator->Volume().IsInsideRock(point); }
  // Every weapon still out is released, so the next step starts with none in flight.
  void ReleaseWeaponsInUse() {
    engine::Transform* inUse = PoolManager::Instance().PoolManagerRoot()->transform->Find("QueueItemRoot");
    if (!inUse) return;
    for (int i = inUse->ChildCount() - 1; i >= 0; --i) {
      if (auto* weapon = inUse->GetChild(i)->gameObject->GetComponent<WeaponEntity>()) weapon->OnRelease();
    }
  }

  StrikeRecordingPlanet* planet = nullptr;
};

TEST_P(FrameStepScenario, TheFirstStrikeLandsWhereTheTapAimedAndOpensTheHoleThere) {
  const KindCase& c = GetParam();
  // One shot per tap, so the point the tap aimed at is the shot's own target (salvo grids are
  // covered in PlanetScenarioTest).
  Record(c.weaponId)->WeaponDataTemp()->DataTemp()->Amount = 1;
  const float radius = Record(c.weaponId)->WeaponLevelUpDataTemp()->DataTemp()->Attack_Radius;
  battle->SelectWeapon(c.weaponId);
  for (size_t s = 0; s < std::size(kSteps); ++s) {
    const float dt = kSteps[s];
    SCOPED_TRACE(testing::Message() << c.kind << " stepped at 1/" << std::lround(1.0f / dt) << " s");
    LookFrom(kSides[s]);
    const std::optional<engine::RaycastHit> aimed = AimedHit();
    ASSERT_TRUE(aimed.has_value());
    const glm::vec3 below = aimed->point - aimed->normal * kProbeDepth;
    ASSERT_TRUE(IsRock(below)) << "the aimed rock was struck before";

    planet->strikes.clear();
    realtime += 10.0;  // past the row's tap cooldown
    Finger(kCentre, engine::TouchPhase::Began, dt);
    Finger(kCentre, engine::TouchPhase::Ended, dt);
    for (int frame = 0; frame < static_cast<int>(10.0f / dt) && planet->strikes.empty(); ++frame) Step(dt);
    ASSERT_FALSE(planet->strikes.empty()) << "no strike";

    // Of the strikes in the first strike's frame (one per trigger that met the surface), the one
    // nearest the aim.
    float nearest = std::numeric_limits<float>::max();
    for (const Strike& strike : planet->strikes) {
      if (strike.frame == planet->strikes.front().frame) nearest = std::min(nearest, glm::distance(strike.point, aimed->point));
    }
    EXPECT_LE(nearest, kAimTolerance);
    StepFrames(3, dt);
    EXPECT_FALSE(IsRock(below)) << "the hole did not open at the surface";

    if (c.strikesAgain) {
      const size_t first = planet->strikes.size();
      for (int frame = 0; frame < static_cast<int>(4.0f / dt) && planet->strikes.size() == first; ++frame) Step(dt);
      ASSERT_GT(planet->strikes.size(), first) << "no second strike";
      // It strikes from where it came to rest, at the floor of its first hole.
      EXPECT_LE(glm::distance(planet->strikes[first].point, aimed->point), radius + kAimTolerance);
    }
    ReleaseWeaponsInUse();
    StepFrames(2, dt);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryProjectileKind, FrameStepScenario,
    testing::Values(KindCase{"HuoJianDan", 1, false}, KindCase{"TNT", 2, false}, KindCase{"YunShi", 3, false},
                    KindCase{"LeiDianChui", 4, false}, KindCase{"JiXieBi", 5, false},
                    KindCase{"SingleBullet", 6, false}, KindCase{"HanBingDan", 7, true},
                    KindCase{"ChuanTouDaoDan", 8, false}, KindCase{"XuanFengDao", 9, false},
                    KindCase{"LongXiaoFu", 10, false}, KindCase{"ChuanTouJiGuang", 11, false},
                    KindCase{"Dragon", 12, false}, KindCase{"PaChong", 13, false},
                    KindCase{"ZhanDouJi_Bullet", 16, false}),
    [](const testing::TestParamInfo<KindCase>& param) { return std::string(param.param.kind); });

}  // namespace
}  // namespace crater_test
