/*
 * Puts a HeavenlyBodyEntity through loading, strikes, resets, planet changes and long stays, on a
 * small voxel planet built in code or on the shipped template. The fixture prepares the manager,
 * temporary assets, test planet rows and a weapon; a test then builds a planet and loads it before
 * striking it. Rays find the strike points, OnHit carves the planet or is stopped by its defence,
 * and the outcome is read back from voxel samples, pool counts, debris, camera, preferences and
 * the analytics calls recorded by the fake activity. Loads, resets and mesh rebuilds finish over
 * later frames, so tests step until a callback has fired or the volume is idle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "engine/physics/Physics.h"
#include "engine/render/DebrisField.h"
#include "engine/render/Material.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Layers.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/CameraCtl.h"
#include "game/DestructionRecord.h"
#include "game/GameManager.h"
#include "game/HeavenlyBodyEntity.h"
#include "game/ImpactFeel.h"
#include "game/ScreenFlash.h"
#include "voxel/SolidCount.h"
#include "weapons/WeaponEntity_SingleBullet.h"
#include "game/PlanetShape.h"
#include "game/RecordingAudio.h"
#include "ui/UiFrameworkComponents.h"
#include "game/PlanetComponents.h"
#include "sdk/FakeActivity.h"
#include "sdk/TavoSdkBridge.h"
#include "tables/data/DataModuleManger.h"
#include "tables/data/HeavenlyBodyDataModule.h"
#include "util/PoolManager.h"
#include "voxel/VoxelTestSupport.h"
#include "weapons/WeaponEntity.h"

namespace {

using Event = std::pair<std::string, std::string>;
using Row = LocalModels::Bean::HeavenlyBody_Item;

// Restricts the rays to the planet's layer, so objects on other layers cannot be taken for its
// surface.
constexpr std::uint32_t kPlanetMask = engine::Layers::Mask(engine::Layers::kHeavenlyBody);
// The expected destroy events carry this id as their value, written out as "5", so the two have to
// change together.
constexpr int kWeaponId = 5;

// A weapon that only holds its record and counts its releases.
class TestWeapon : public WeaponEntity {
 public:
  // Gives the weapon its record, and gives it back after a release. A strike stopped by the
  // defence releases the weapon, and a released weapon cannot strike, so tests call this between
  // strikes.
  void Arm(std::shared_ptr<::WeaponData> data) {
    InitCmp(std::move(data), nullptr, transform->Position(), glm::vec3(0.0f, 1.0f, 0.0f));
  }
  // Counts the call and still runs the base release, so the weapon really is released.
  void OnRelease() override {
    ++releases;
    WeaponEntity::OnRelease();
  }
  int releases = 0;

 protected:
  // Empty hooks keep the weapon from moving or attacking by itself while frames are stepped; tests
  // call OnHit directly.
  void OnMove() override {}
  void OnRotation() override {}
  void OnAttack(const glm::vec3&) override {}
};

// The game manager with its tables and progress, three test planets (101 and 102 with their
// materials, 103 with none), effect templates, and the analytics calls on a fake activity.
class HeavenlyBodyEntityTest : public engine::EngineTest {
 protected:
  // Order matters here. The roots and asset files come first so that later loads can find them,
  // and the manager needs its frame before its PlayerData is given the test planets and asked for
  // the weapon record.
  void SetUp() override {
    EngineTest::SetUp();
    // The bridge is a singleton, so it is dropped here and again in TearDown to keep one test's
    // instance out of the next.
    TavoSdkBridge::ResetInstance();
    savedRoots = engine::Resources::Roots();
    std::vector<std::filesystem::path> roots{assets.path};
    roots.insert(roots.end(), savedRoots.begin(), savedRoots.end());
    engine::Resources::SetRoots(roots);
    // A template with just a name is enough, since the tests only count the effects and check
    // where they are placed.
    assets.Write("Prefab/Effect/Defensive.prefab", R"({"name": "Defensive"})");
    assets.Write("Prefab/Effect/Boom_Test.prefab", R"({"name": "Boom_Test"})");
    assets.Write("Material/Planet_TestA.mat", R"({"shader": "planet-triplanar"})");
    // Pure red, so that debris thrown from this planet can be told from the grey of a planet
    // without a drawn material.
    assets.Write("Material/Planet_TestB.mat", R"({"shader": "planet-triplanar", "color": [1, 0, 0, 1]})");
    RegisterPlanetComponents(engine::ComponentRegistry::Instance());
    manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    Step();
    InstallPlanets();
    weapon = engine::GameObject::Create("Weapon")->AddComponent<TestWeapon>();
    weapon->Arm(manager->PlayerData()->GetWeaponData(kWeaponId));
  }
  // The scene goes first, while the temporary assets can still be found, and then the static state
  // is put back. The temporary folder is a member, so it outlasts this call.
  void TearDown() override {
    EngineTest::TearDown();
    engine::Resources::SetRoots(savedRoots);
    DataModuleManger::ResetInstance();
    TavoSdkBridge::ResetInstance();
  }

  // The rows are shared, not copied: the module and the records point at the same objects as
  // planets, so a test can change planets[0]->Defensive and the next strike uses the new value.
  void InstallPlanets() {
    // No material is written for Planet_Missing, which makes 103 a planet that has a row but
    // cannot be shown.
    planets = {MakeRow(101, "Planet_TestA", 0.0f), MakeRow(102, "Planet_TestB", 0.0f),
               MakeRow(103, "Planet_Missing", 0.0f)};
    auto module = std::make_shared<HeavenlyBodyDataModule>(planets);
    DataModuleManger::getInstance().Register(module);
    for (const auto& item : module->GetDataAll()) {
      manager->PlayerData()->AddHeavenlyBodyData(std::make_shared<HeavenlyBodyData>(item));
    }
  }
  static std::shared_ptr<Row> MakeRow(int id, std::string prefab, float defensive) {
    auto row = std::make_shared<Row>();
    row->ID = id;
    row->PrefabName = std::move(prefab);
    row->Defensive = defensive;
    return row;
  }

  // The small test planet built as the template builds the real one; a coarser voxel makes room
  // for the shipped planets' sizes.
  void MakePlanet(float voxelSize = 1.0f / 16.0f) {
    engine::GameObject* go = engine::GameObject::Create("HeavenlyBody");
    // Kept inactive until the entity's references are assigned, so that activation finds them set.
    go->SetActive(false);
    go->layer = engine::Layers::kHeavenlyBody;
    volume = go->AddComponent<voxel::VoxelVolume>();
    // Four chunks along each axis, 64 in all. At the default voxel size the cube is 8 units
    // across, half of what the 1/8 voxel gives.
    volume->chunkCounts = glm::ivec3(4);
    volume->voxelSize = voxelSize;
    // Without workers the progress of voxel jobs depends on the frames stepped rather than on
    // background threads.
    volume->workerCount = 0;
    auto* generator = go->AddComponent<voxel::VoxelWorldGenerator>();
    generator->settings = voxel::testing::SmallPlanet();
    builder = go->AddComponent<voxel::VoxelSurfaceBuilder>();
    entity = go->AddComponent<HeavenlyBodyEntity>();
    entity->voxelGenerator = volume;
    entity->_worldGenerator = generator;
    entity->_gpuV2 = builder;
    go->SetActive(true);
    volume->Volume().SetKeepsFullMeshes(true);  // the full surfaces are compared
  }

  // Until the load completes and the render meshes that follow it are in.
  void Load(int id = 101) {
    // Needs MakePlanet first. The counter loads is not cleared here, so the wait below is a real
    // one only for the first load of a test.
    entity->InitCmp(manager->PlayerData()->GetHeavenlyBodyData(id), [this] { ++loads; });
    StepUntil([this] { return loads > 0; });
    // A second wait, because the load callback can arrive before the render meshes are finished.
    StepUntil([this] { return !volume->Volume().IsBusy(); });
  }
  // Steps until the condition holds, for at most 2000 frames, which is 500 s at the default step.
  // A condition that is never met therefore fails the test instead of hanging it.
  void StepUntil(const std::function<bool()>& done, float dt = 0.25f) {
    for (int frame = 0; frame < 2000 && !done(); ++frame) Step(dt);
    ASSERT_TRUE(done());
  }
  // Steps until the planet has been stayed on for `seconds`, noting the stay count at which each
  // stay event arrived.
  std::vector<std::pair<int, Event>> StayUntil(int seconds) {
    std::vector<std::pair<int, Event>> seen;
    // Events logged before the call are skipped, so a test can call this repeatedly and get just
    // the new ones.
    std::size_t known = Events("Planet_LengthOfStay_Id_").size();
    // The cap of 4000 quarter-second frames allows 1000 s, and the check after the loop reports a
    // stay that did not get there.
    for (int frame = 0; frame < 4000 && entity->LengthOfStay() < seconds; ++frame) {
      Step(0.25f);
      const std::vector<Event> now = Events("Planet_LengthOfStay_Id_");
      EXPECT_LE(now.size(), known + 1) << "more than one stay event in a frame";
      // The count is read after the step, so it is the stay in the very tick that sent the event:
      // going from 5 to 10 seconds returns one entry, stamped 10.
      for (std::size_t i = known; i < now.size(); ++i) seen.emplace_back(entity->LengthOfStay(), now[i]);
      known = now.size();
    }
    EXPECT_EQ(entity->LengthOfStay(), seconds);
    return seen;
  }

  // Picks the logged analytics events whose name starts with the prefix, in the order they were
  // sent. A prefix ending in "Id_" matches events of every planet. An event sent without a value
  // gets an empty string.
  std::vector<Event> Events(std::string_view prefix) const {
    std::vector<Event> out;
    for (const crater_test::ActivityCall& call : activity.calls) {
      if (call.method != "unityLogEvent" || call.args.empty() || call.args[0].rfind(prefix, 0) != 0) continue;
      out.emplace_back(call.args[0], call.args.size() > 1 ? call.args[1] : "");
    }
    return out;
  }

  // Casts from 30 units out towards the origin, where the planet is centred, so it returns the
  // outermost rock in that direction; after a strike there, that is the floor of the hole. The
  // direction should have unit length, because it also scales the starting distance.
  glm::vec3 SurfacePoint(const glm::vec3& direction, glm::vec3* normal = nullptr) {
    engine::RaycastHit hit;
    EXPECT_TRUE(engine::Physics::Raycast(direction * 30.0f, -direction, 1000.0f, kPlanetMask, hit));
    if (normal) *normal = hit.normal;
    return hit.point;
  }
  // The carving radius at the weapon's current level, before any strike multiple. It is read
  // through the weapon's record, so the weapon should be armed.
  float Radius() const { return weapon->WeaponData()->WeaponLevelUpDataTemp()->DataTemp()->Attack_Radius; }
  // Pooled objects in use hang under QueueItemRoot, and the last child whose name starts with the
  // given one is taken as the latest. Returns null when that root does not exist or nothing
  // matches.
  engine::Transform* LastInUse(std::string_view name) const {
    engine::GameObject* queue = engine::GameObject::Find("PoolManagerRoot/QueueItemRoot");
    if (!queue) return nullptr;
    engine::Transform* last = nullptr;
    for (engine::Transform* child : queue->transform->Children()) {
      if (child->gameObject->name.rfind(name, 0) == 0) last = child;
    }
    return last;
  }

  crater_test::FakeActivity activity;
  engine::TempDir assets;
  std::vector<std::filesystem::path> savedRoots;
  std::vector<std::shared_ptr<Row>> planets;
  GameManager* manager = nullptr;
  TestWeapon* weapon = nullptr;
  voxel::VoxelVolume* volume = nullptr;
  voxel::VoxelSurfaceBuilder* builder = nullptr;
  HeavenlyBodyEntity* entity = nullptr;
  int loads = 0;
};

TEST_F(HeavenlyBodyEntityTest, FirstLoadWaitsOneSecondOfGameTimeThenCompletesOnce) {
  MakePlanet();
  entity->InitCmp(manager->PlayerData()->GetHeavenlyBodyData(101), [this] { ++loads; });
  EXPECT_EQ(entity->HeavenlyBodyData()->HeavenlyBodyDataTemp()->DataTemp()->ID, 101);
  // Half speed separates game time from real time. The seven frames last 1.75 s in real time, so a
  // wait that ignored the time scale would already be over.
  engine::Time::SetTimeScale(0.5f);
  StepFrames(7, 0.25f);  // 0.875 s of game time
  EXPECT_EQ(volume->Volume().TriangleCount(), 0u) << "not generated before the second is up";
  StepUntil([this] { return loads > 0; });
  EXPECT_GT(volume->Volume().TriangleCount(), 0u);
  // Further frames show that the callback is not called again.
  StepFrames(20);
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(Events("Planet_Reset_Id_").empty());
}

TEST_F(HeavenlyBodyEntityTest, StrikeEmptiesItsSphereAndLaterRaysMeetTheWallsOfTheHole) {
  MakePlanet();
  Load();
  // Points from the centre out to the strike in spite of its name; the rays travel along its
  // negative. It is tilted so that the hole does not line up with the voxel axes.
  const glm::vec3 down = glm::normalize(glm::vec3(0.3f, 0.9f, 0.2f));
  glm::vec3 normal;
  const glm::vec3 top = SurfacePoint(down, &normal);
  // The third argument names the sound and the fifth the effect; the last one multiplies the
  // weapon's radius.
  entity->OnHit(top, weapon, "Boom_Test", normal, "", 1.0f);
  StepUntil([this] { return !volume->Volume().IsBusy(); });

  const float r = Radius();
  const voxel::VoxelGrid& grid = volume->Volume().Grid();
  // The sphere is checked in sample space, where samples sit at whole coordinates, so the radius
  // is divided by the voxel size: at 1/16, half a unit is 8 samples.
  const glm::vec3 centre = grid.ToSampleSpace(top);
  const float rs = r / grid.VoxelSize();
  int inside = 0;
  // Walks the box around the sphere. The cast drops the fraction at the lower end and the added 1
  // covers the upper end; corners outside the radius are skipped inside.
  for (int z = static_cast<int>(centre.z - rs); z <= static_cast<int>(centre.z + rs) + 1; ++z) {
    for (int y = static_cast<int>(centre.y - rs); y <= static_cast<int>(centre.y + rs) + 1; ++y) {
      for (int x = static_cast<int>(centre.x - rs); x <= static_cast<int>(centre.x + rs) + 1; ++x) {
        if (glm::distance(glm::vec3(x, y, z), centre) >= rs) continue;
        ++inside;
        ASSERT_FALSE(voxel::IsSolid(volume->Volume().Samples().Get({x, y, z}))) << x << "," << y << "," << z;
      }
    }
  }
  // Proves that the loops visited a real sphere, since with no samples inside the check above
  // would pass unnoticed.
  EXPECT_GT(inside, 1000);

  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(down * 30.0f, -down, 1000.0f, kPlanetMask, hit));
  // The sphere is centred on the struck surface point, so every wall of the hole lies one radius
  // from it. The tolerance is a little over one voxel, 0.0625.
  EXPECT_NEAR(glm::distance(hit.point, top), r, 0.08f) << "straight down: the floor of the hole";
  const glm::vec3 side = glm::normalize(glm::cross(down, glm::vec3(0, 0, 1)));
  // Starts 2 units above the surface and 0.8 to one side, and aims 0.2 past the strike point on
  // the other side, so the ray crosses the opening at a slant.
  const glm::vec3 origin = top + down * 2.0f + side * 0.8f;
  ASSERT_TRUE(engine::Physics::Raycast(origin, glm::normalize(top - side * 0.2f - origin), 1000.0f, kPlanetMask, hit));
  EXPECT_NEAR(glm::distance(hit.point, top), r, 0.08f) << "slanted: the wall of the hole";
  EXPECT_GT(glm::dot(hit.point - top, -down), 0.0f) << "below the old surface";
  EXPECT_EQ(Events("Destroy_Planet_Id_"), (std::vector<Event>{{"Destroy_Planet_Id_101", "5"}}));
}

TEST_F(HeavenlyBodyEntityTest, DefenceHoldsOnlyAgainstAStrictlySmallerRadius) {
  MakePlanet();
  Load();
  const float r = Radius();
  struct Case {
    const char* name;
    float defensive;
    float multiple;
    const char* effect;
    bool carves;
  };
  // The comparison is strict. A radius equal to the defence carves, while the next float above the
  // radius is already enough to hold. In the third row the multiple counts: half of r is below a
  // defence of r. The last row carves too, but without an effect name no effect appears.
  const Case cases[] = {
      {"radius equal to the defence", r, 1.0f, "Boom_Test", true},
      {"defence a hair above the radius", std::nextafter(r, 10.0f), 1.0f, "Boom_Test", false},
      {"halved strike against the same defence", r, 0.5f, "", false},
      {"no defence, no effect name", 0.0f, 1.0f, "", true},
  };
  // One side of the planet for each case, so that no case strikes into the hole of another.
  const glm::vec3 directions[] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    planets[0]->Defensive = c.defensive;
    glm::vec3 normal;
    const glm::vec3 at = SurfacePoint(directions[i], &normal);
    // Effects from earlier cases may still be in use, so each check compares against the counts
    // taken before the strike.
    const std::size_t destroyed = Events("Destroy_Planet_Id_").size();
    const int releases = weapon->releases;
    const int booms = PoolManager::Instance().InUseCount("Boom_Test");
    const int defences = PoolManager::Instance().InUseCount("Defensive");

    entity->OnHit(at, weapon, "Boom_Test", normal, c.effect, c.multiple);

    // Carving starts work in the volume within the call itself, so being busy right after it shows
    // whether the strike went through.
    EXPECT_EQ(volume->Volume().IsBusy(), c.carves) << "the volume is rebuilding exactly when it was struck";
    EXPECT_EQ(Events("Destroy_Planet_Id_").size(), destroyed + (c.carves ? 1 : 0));
    EXPECT_EQ(weapon->releases, releases + (c.carves ? 0 : 1));
    EXPECT_EQ(PoolManager::Instance().InUseCount("Defensive"), defences + (c.carves ? 0 : 1));
    const bool boom = c.carves && *c.effect;
    EXPECT_EQ(PoolManager::Instance().InUseCount("Boom_Test"), booms + (boom ? 1 : 0));
    if (!c.carves || boom) {
      // A defended strike shows the defence effect in place of the weapon's own, with the same
      // position and orientation.
      engine::Transform* effect = LastInUse(c.carves ? "Boom_Test" : "Defensive");
      ASSERT_NE(effect, nullptr);
      EXPECT_LT(glm::distance(effect->Position(), at), 1e-4f);
      EXPECT_GT(glm::dot(effect->Up(), normal), 0.9999f) << "its up axis is the hit normal";
    }
    // The next case also reads IsBusy, so this rebuild has to be over before it begins.
    StepUntil([this] { return !volume->Volume().IsBusy(); });
    weapon->Arm(manager->PlayerData()->GetWeaponData(kWeaponId));
  }
  // Two of the four cases carve, and those alone are reported.
  EXPECT_EQ(Events("Destroy_Planet_Id_"),
            (std::vector<Event>{{"Destroy_Planet_Id_101", "5"}, {"Destroy_Planet_Id_101", "5"}}));
}

// A strike the defence stops still sounds, flashes the defence and says the weapon is too weak,
// but the tip comes at most once per 2 s of real time however often the defence holds.
TEST_F(HeavenlyBodyEntityTest, ADefendedStrikeSoundsAndTellsThePlayerTheWeaponIsTooWeak) {
  assets.Write("Sound/Boom_Test.wav", "RIFF");
  // The tip stays open for 60 s and the strikes span less than 5 s, so no tip closes and the
  // number in use equals the number shown.
  assets.Write("Prefab/UI/View/PopupBoxTipUI.prefab",
               R"({"name": "PopupBoxTipUI", "rectTransform": {},
                   "components": [{"type": "PopupBoxTipUI", "fields": {"_DelayCloseTime": 60}}],
                   "children": [{"name": "lblText", "rectTransform": {}, "components": [{"type": "Text"}]}]})");
  RegisterUiFrameworkComponents(engine::ComponentRegistry::Instance());
  crater_test::RecordingAudio audio;
  manager->soundSource = engine::GameObject::Create("SoundSource")->AddComponent<engine::AudioSource>();
  MakePlanet();
  Load();
  auto tips = [] { return PoolManager::Instance().InUseCount("PopupBoxTipUI"); };
  glm::vec3 normal;
  const glm::vec3 at = SurfacePoint({0, 1, 0}, &normal);
  struct Case {
    float secondsBefore;  // real time since the previous strike
    float defensive;
    int tipsAfter;
  };
  // Strikes fall at 0, 0.5, 1.5, 2.1, 4.6 and 4.7 s. The first shows a tip and the next two come
  // too soon. The one at 2.1 s shows the second. At 4.6 s there is no defence, so no tip, and the
  // strike at 4.7 s comes 2.6 s after the second tip and shows the third.
  const Case cases[] = {{0.0f, 100.0f, 1}, {0.5f, 100.0f, 1}, {1.0f, 100.0f, 1},
                        {0.6f, 100.0f, 2}, {2.5f, 0.0f, 2},   {0.1f, 100.0f, 3}};
  int strikes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(strikes);
    if (c.secondsBefore > 0.0f) Step(c.secondsBefore);
    planets[0]->Defensive = c.defensive;
    const int defences = PoolManager::Instance().InUseCount("Defensive");
    entity->OnHit(at, weapon, "Boom_Test", normal, "", 1.0f);
    ++strikes;
    // The sound plays for every strike, whether it is held or goes through.
    EXPECT_EQ(audio.PlaysOf("Sound/Boom_Test"), strikes);
    EXPECT_EQ(PoolManager::Instance().InUseCount("Defensive"), defences + (c.defensive > 0.0f ? 1 : 0));
    EXPECT_EQ(tips(), c.tipsAfter);
    weapon->Arm(manager->PlayerData()->GetWeaponData(kWeaponId));
  }
  std::vector<engine::Text*> labels =
      PoolManager::Instance().PoolManagerRoot()->GetComponentsInChildren<engine::Text>(true);
  ASSERT_FALSE(labels.empty());
  for (const engine::Text* label : labels) EXPECT_EQ(label->text, "武器威力不足，升级后再来！");
  EXPECT_EQ(Events("Destroy_Planet_Id_").size(), 1u);  // only the strike that went through
}

TEST_F(HeavenlyBodyEntityTest, ReleasedWeaponCannotStrike) {
  MakePlanet();
  Load();
  weapon->OnRelease();
  glm::vec3 normal;
  const glm::vec3 at = SurfacePoint({0, 1, 0}, &normal);
  entity->OnHit(at, weapon, "Boom_Test", normal, "Boom_Test", 1.0f);
  // A missing weapon is ignored in the same way as a released one.
  entity->OnHit(at, nullptr, "Boom_Test", normal, "Boom_Test", 1.0f);
  EXPECT_FALSE(volume->Volume().IsBusy());
  EXPECT_TRUE(Events("Destroy_Planet_Id_").empty());
  // The single release is the test's own call; the refused strikes add none.
  EXPECT_EQ(weapon->releases, 1);
}

TEST_F(HeavenlyBodyEntityTest, StayReportsTenSecondStepsThenMinutesOnePerTick) {
  MakePlanet();
  Load();
  EXPECT_EQ(entity->LengthOfStay(), 0);
  // Running on to 75 s covers 70 s as well, where no event may come, because after the first
  // minute only whole minutes count.
  const auto seen = StayUntil(75);
  std::vector<std::pair<int, Event>> expected;
  for (int m : {10, 20, 30, 40, 50, 60}) expected.push_back({m, {"Planet_LengthOfStay_Id_101", std::to_string(m)}});
  EXPECT_EQ(seen, expected);
}

// A whole hour and more on one planet: after the seconds, one event at every whole minute up to
// 3600 s, each in the tick that reaches it, then silence however long the stay goes on.
TEST_F(HeavenlyBodyEntityTest, StayReportsEveryMinuteUpToAnHourThenNothingMore) {
  MakePlanet();
  Load();
  std::vector<std::pair<int, Event>> seen;
  std::size_t known = 0;
  // Two frames make one second of stay, so 3700 s need about 7400 frames, within the cap.
  for (int frame = 0; frame < 8000 && entity->LengthOfStay() < 3700; ++frame) {
    Step(0.5f);
    const std::vector<Event> now = Events("Planet_LengthOfStay_Id_");
    ASSERT_LE(now.size(), known + 1) << "more than one stay event in a frame";
    if (now.size() > known) seen.emplace_back(entity->LengthOfStay(), now.back());
    known = now.size();
  }
  ASSERT_EQ(entity->LengthOfStay(), 3700);
  std::vector<std::pair<int, Event>> expected;
  // Five events in the first minute and then sixty whole minutes give 65 in all. The run goes on
  // for 100 s past the hour, long enough to catch an event at 3660.
  for (int m = 10; m <= 50; m += 10) expected.push_back({m, {"Planet_LengthOfStay_Id_101", std::to_string(m)}});
  for (int m = 60; m <= 3600; m += 60) expected.push_back({m, {"Planet_LengthOfStay_Id_101", std::to_string(m)}});
  EXPECT_EQ(seen, expected);
}

TEST_F(HeavenlyBodyEntityTest, PausedGameDoesNotCountTheStay) {
  MakePlanet();
  Load();
  StayUntil(5);
  engine::Time::SetTimeScale(0.0f);
  // These frames last 50 s in real time, enough to pass several reporting steps if the stay
  // ignored the time scale.
  StepFrames(200, 0.25f);
  EXPECT_EQ(entity->LengthOfStay(), 5);
  engine::Time::SetTimeScale(1.0f);
  // The count resumes from 5, so the first step reported is 10.
  const auto seen = StayUntil(10);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].second, (Event{"Planet_LengthOfStay_Id_101", "10"}));
}

TEST_F(HeavenlyBodyEntityTest, PlanetChangeSwitchesMaterialAndRecordAndRestartsTheStay) {
  MakePlanet();
  Load();
  StayUntil(25);
  int changed = 0;
  entity->ChangeMaterial(102, [&] { ++changed; });
  // The record and the stay switch within the call; the new material is checked after the
  // callback.
  EXPECT_EQ(entity->HeavenlyBodyData()->HeavenlyBodyDataTemp()->DataTemp()->ID, 102);
  EXPECT_EQ(entity->LengthOfStay(), 0);
  StepUntil([&] { return changed > 0; });
  const auto material = engine::Resources::Load<engine::Material>("Material/Planet_TestB");
  EXPECT_EQ(builder->SurfaceMaterial(), material);
  EXPECT_EQ(volume->DrawnMaterial(), material);
  EXPECT_EQ(Events("Select_Planet_Id_"), (std::vector<Event>{{"Select_Planet_Id_102", ""}}));
  // A change of planet is reported as a selection, not as a reset.
  EXPECT_TRUE(Events("Planet_Reset_Id_").empty());

  // The count starts again from zero and the events now carry the new planet's id.
  const auto seen = StayUntil(10);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].second, (Event{"Planet_LengthOfStay_Id_102", "10"}));
  EXPECT_EQ(changed, 1);
}

TEST_F(HeavenlyBodyEntityTest, ResetRestoresTheIntactPlanetAndReportsOnlyWhenAsked) {
  MakePlanet();
  Load();
  const std::uint64_t intact = voxel::testing::SurfaceHash(volume->Volume());
  // Two fingerprints are taken, one of the surface as drawn and one, with false, of the full
  // surface. They come back at different times after a reset, so each is compared on its own.
  const std::uint64_t intactFull = voxel::testing::SurfaceHash(volume->Volume(), false);
  glm::vec3 normal;
  const glm::vec3 at = SurfacePoint({0, 0, 1}, &normal);
  entity->OnHit(at, weapon, "", normal, "", 1.0f);
  StepUntil([this] { return !volume->Volume().IsBusy(); });
  // Makes sure the strike changed the surface; otherwise the comparison after the reset would
  // prove nothing.
  ASSERT_NE(voxel::testing::SurfaceHash(volume->Volume()), intact);
  StayUntil(3);

  int resets = 0;
  entity->OnReset([&] { ++resets; }, true);
  // The event goes out within the call, before the planet has been restored.
  EXPECT_EQ(Events("Planet_Reset_Id_"), (std::vector<Event>{{"Planet_Reset_Id_101", ""}}));
  StepUntil([&] { return resets > 0; });
  // The full surface already matches when the callback arrives, while the drawn one needs some
  // frames more.
  EXPECT_EQ(voxel::testing::SurfaceHash(volume->Volume(), false), intactFull);
  StepFrames(20);
  EXPECT_EQ(voxel::testing::SurfaceHash(volume->Volume()), intact) << "drawn as the intact planet once reduced";
  EXPECT_EQ(resets, 1);
  EXPECT_GE(entity->LengthOfStay(), 3) << "a reset does not restart the stay";

  entity->OnReset([&] { ++resets; }, false);
  StepUntil([&] { return resets > 1; });
  // Still the one event from the first reset: passing false restores the planet without reporting
  // it.
  EXPECT_EQ(Events("Planet_Reset_Id_").size(), 1u);
}

// Every shipped planet loads in its own shape (and its material knows that shape's radius), and
// a reset after a strike restores it from its intact copy: only the struck chunks are rebuilt.
TEST_F(HeavenlyBodyEntityTest, EachShippedPlanetTakesItsOwnShapeAndAResetRestoresIt) {
  DataModuleManger::getInstance().Register(std::make_shared<HeavenlyBodyDataModule>());  // the shipped planets
  MakePlanet(1.0f / 8.0f);  // 16 units across, as in the game
  Load(1);
  std::set<float> radii;
  for (int id = 1; id <= 7; ++id) {
    const auto record = manager->PlayerData()->GetHeavenlyBodyData(id);
    ASSERT_NE(record, nullptr);
    const std::string& prefab = record->HeavenlyBodyDataTemp()->DataTemp()->PrefabName;
    SCOPED_TRACE(prefab);
    int changed = 0;
    // In the first round planet 1 is already loaded, so this also checks that changing to the
    // current planet completes.
    entity->ChangeMaterial(id, [&] { ++changed; });
    StepUntil([&] { return changed > 0 && !volume->Volume().IsBusy(); });
    const auto shape = PlanetShape::Load(prefab);
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(volume->Volume().GetWorldSettings(), *shape);
    const auto material = engine::Resources::Load<engine::Material>("Material/" + prefab);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(builder->SurfaceMaterial(), material);
    // Compared exactly: the material has to hold the same radius the shape was loaded with.
    EXPECT_EQ(material->interior.surfaceRadius, shape->radius);
    const glm::vec3 top = SurfacePoint({0, 0, -1});
    EXPECT_NEAR(glm::length(top), shape->radius, 0.8f);
    radii.insert(glm::length(top));

    const std::uint64_t intact = voxel::testing::SurfaceHash(volume->Volume(), false);
    // Strikes the volume directly, without weapon, defence or effects. A result other than zero
    // shows that the sphere reached the planet.
    ASSERT_NE(volume->Volume().ModifySphere(voxel::testing::Strike(top, 1.0f)), 0u);
    StepUntil([this] { return !volume->Volume().IsBusy(); });
    ASSERT_NE(voxel::testing::SurfaceHash(volume->Volume(), false), intact);
    // The counter keeps growing, so the jobs of the reset are the difference from this value.
    const std::uint64_t jobsBefore = volume->Volume().Stats().jobsDispatched;
    int resets = 0;
    entity->OnReset([&] { ++resets; }, false);
    StepUntil([&] { return resets > 0; });
    EXPECT_EQ(voxel::testing::SurfaceHash(volume->Volume(), false), intact);
    EXPECT_EQ(volume->Volume().Samples().ModifiedChunkCount(), 0);
    int surfaceChunks = 0;
    for (int chunk = 0; chunk < volume->Volume().ChunkCount(); ++chunk) surfaceChunks += !volume->Volume().Surface(chunk).Empty();
    // The strike's chunks and their neighbours at most, where a regeneration rebuilds them all.
    const std::uint64_t rebuilt = volume->Volume().Stats().jobsDispatched - jobsBefore;
    // 27 is a block of 3 by 3 by 3 chunks, one struck chunk with its neighbours. The second bound
    // compares with the chunks that hold surface, which a full regeneration would have to rebuild.
    EXPECT_LE(rebuilt, 27u);
    EXPECT_LT(rebuilt, static_cast<std::uint64_t>(surfaceChunks)) << "restored chunk by chunk, not regenerated";
  }
  // At least six different heights among the seven planets, so at most one of them may repeat
  // another's.
  EXPECT_GE(radii.size(), 6u) << "the planets differ in size";
}

TEST_F(HeavenlyBodyEntityTest, ChangeToAPlanetThatCannotBeLoadedKeepsThePlanetAndStillCompletes) {
  MakePlanet();
  // Set by hand so that there is a known material to find unchanged after the failed changes.
  builder->SetSurfaceMaterial(engine::Resources::Load<engine::Material>("Material/Planet_TestA"));
  Load();
  struct Case {
    int id;
    const char* logged;
  };
  // Two ways to fail: planet 103 has a row but no material, and 999 has no row at all.
  for (const Case c : {Case{103, "\"Material/Planet_Missing\""}, Case{999, "no planet 999"}}) {
    SCOPED_TRACE(c.id);
    engine::LogCapture log;
    int completions = 0;
    entity->ChangeMaterial(c.id, [&] { ++completions; });
    // The error is logged within the call, before the next frame.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.logged), 1);
    StepFrames(3);
    EXPECT_EQ(completions, 1) << "the caller's loading cover must close";
    EXPECT_EQ(entity->HeavenlyBodyData()->HeavenlyBodyDataTemp()->DataTemp()->ID, 101);
    EXPECT_EQ(builder->SurfaceMaterial(), engine::Resources::Load<engine::Material>("Material/Planet_TestA"));
    EXPECT_FALSE(volume->Volume().IsBusy()) << "nothing regenerates";
  }
  // A change that fails must not be reported as a selection.
  EXPECT_TRUE(Events("Select_Planet_Id_").empty());
}

TEST_F(HeavenlyBodyEntityTest, TemplatePlanetOfRadiusSixLoadsAndTakesAStrike) {
  // Uses the shipped template instead of MakePlanet, so the component references come from the
  // asset and are checked here.
  auto source = engine::Resources::Load<engine::Template>("Prefab/HeavenlyBody/HeavenlyBody");
  ASSERT_NE(source, nullptr);
  engine::GameObject* go = engine::Instantiate(source);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->layer, engine::Layers::kHeavenlyBody);
  entity = go->GetComponent<HeavenlyBodyEntity>();
  ASSERT_NE(entity, nullptr);
  volume = go->GetComponent<voxel::VoxelVolume>();
  EXPECT_EQ(entity->voxelGenerator.Get(), volume);
  EXPECT_EQ(entity->_worldGenerator.Get(), go->GetComponent<voxel::VoxelWorldGenerator>());
  EXPECT_EQ(entity->_gpuV2.Get(), go->GetComponent<voxel::VoxelSurfaceBuilder>());
  EXPECT_EQ(entity->VoxelModifyMode, voxel::ModifyMode::Empty);
  EXPECT_EQ(entity->_gpuV2->SurfaceMaterial(), engine::Resources::Load<engine::Material>("Material/Planet_Rock"));

  entity->InitCmp(manager->PlayerData()->GetHeavenlyBodyData(101), [this] { ++loads; });
  StepFrames(6, 0.25f);  // the one-second wait, then the regeneration starts on the workers
  // This planet generates on workers, so the test waits for the outstanding work instead of
  // counting frames.
  volume->Finish();
  ASSERT_EQ(loads, 1);
  const glm::vec3 down = glm::normalize(glm::vec3(-0.2f, 0.3f, 1.0f));
  glm::vec3 normal;
  const glm::vec3 top = SurfacePoint(down, &normal);
  EXPECT_NEAR(glm::length(top), 6.0f, 0.5f);
  entity->OnHit(top, weapon, "", normal, "", 1.0f);
  volume->Finish();
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(down * 30.0f, -down, 1000.0f, kPlanetMask, hit));
  // The strike is centred on the old surface point, so the ray now ends one radius further in.
  EXPECT_NEAR(glm::distance(hit.point, top), Radius(), 0.08f) << "the ray goes into the hole";
  EXPECT_EQ(volume->ChunkRenderer(0), nullptr) << "a corner chunk far from the surface draws nothing";
  EXPECT_FALSE(go->GetComponentsInChildren<engine::MeshRenderer>().empty());
}

// Every strike that gets through throws debris of the planet's colour, as many fragments as its
// radius calls for (a held beam's strikes a spray); a reset and a change of planet drop it all.
TEST_F(HeavenlyBodyEntityTest, StrikesThrowDebrisOfThePlanetsColourThatResetAndPlanetChangeClear) {
  MakePlanet();
  Load(101);
  engine::DebrisField* debris = entity->Debris();
  ASSERT_NE(debris, nullptr);
  EXPECT_EQ(debris->Count(), 0);
  TestWeapon* beam = engine::GameObject::Create("Beam")->AddComponent<TestWeapon>();
  beam->Arm(manager->PlayerData()->GetWeaponData(14));
  // The record has to be of the light kind, because that is what turns the debris into a spray.
  ASSERT_TRUE(beam->WeaponData()->WeaponDataTemp()->IsLight());
  struct Case {
    const char* name;
    TestWeapon* weapon;
    bool spray;
  };
  for (const Case& c : {Case{"a blast", weapon, false}, Case{"a held beam", beam, true}}) {
    SCOPED_TRACE(c.name);
    glm::vec3 normal;
    const glm::vec3 at = SurfacePoint({0, 1, 0}, &normal);
    // Fragments of the first strike are still in the field, so the second case counts only what it
    // adds.
    const int before = debris->Count();
    entity->OnHit(at, c.weapon, "", normal, "", 1.0f);
    const float radius = c.weapon->WeaponData()->WeaponLevelUpDataTemp()->DataTemp()->Attack_Radius;
    EXPECT_EQ(debris->Count() - before, engine::DebrisField::FragmentsFor(radius, c.spray));
  }
  for (int slot = 0; slot < debris->SlotCount(); ++slot) {
    if (!debris->IsAlive(slot)) continue;
    // No material drawn yet: a shade of grey.
    const glm::vec3 color = debris->ColorOf(slot);
    EXPECT_FLOAT_EQ(color.r, color.g);
    EXPECT_FLOAT_EQ(color.r, color.b);
  }

  int resets = 0;
  entity->OnReset([&] { ++resets; }, false);
  // The field is emptied within the call, without waiting for the planet to be restored.
  EXPECT_EQ(debris->Count(), 0) << "gone with the reset";
  StepUntil([&] { return resets > 0; });

  glm::vec3 normal;
  entity->OnHit(SurfacePoint({1, 0, 0}, &normal), weapon, "", normal, "", 1.0f);
  ASSERT_GT(debris->Count(), 0);
  int changed = 0;
  entity->ChangeMaterial(102, [&] { ++changed; });
  // The change clears the field at once too, so fragments in the old colour do not linger on the
  // new planet.
  EXPECT_EQ(debris->Count(), 0) << "gone with the planet";
  StepUntil([&] { return changed > 0; });
  entity->OnHit(SurfacePoint({1, 0, 0}, &normal), weapon, "", normal, "", 1.0f);
  ASSERT_GT(debris->Count(), 0);
  for (int slot = 0; slot < debris->SlotCount(); ++slot) {
    if (!debris->IsAlive(slot)) continue;
    const glm::vec3 color = debris->ColorOf(slot);  // Planet_TestB is red
    // Shades vary in brightness, so red may fall to about 0.79, but the material has no green or
    // blue to pass on.
    EXPECT_GE(color.r, 0.79f);
    EXPECT_EQ(color.g, 0.0f);
    EXPECT_EQ(color.b, 0.0f);
  }
  EXPECT_EQ(entity->Debris(), debris) << "one field for the planet's life";
}

// On the voxel planet itself: the fragments come down around the hole and rest on rock, in the
// crater's floor or on the surface beside it, never inside it.
TEST_F(HeavenlyBodyEntityTest, DebrisFallsBackAndRestsOnTheVoxelPlanet) {
  MakePlanet();
  Load(101);
  engine::DebrisField* debris = entity->Debris();
  ASSERT_NE(debris, nullptr);
  // Raised so that no fragment expires while the frames below run; a smaller count at the end then
  // means that fragments were lost.
  debris->lifetime = 30.0f;
  const glm::vec3 side = glm::normalize(glm::vec3(1.0f, 0.2f, -0.4f));
  glm::vec3 normal;
  const glm::vec3 at = SurfacePoint(side, &normal);
  entity->OnHit(at, weapon, "", normal, "", 2.0f);
  const int thrown = debris->Count();
  ASSERT_GT(thrown, 0);
  const voxel::PlanetVolume& planet = volume->Volume();
  float highest = 0.0f;
  for (int frame = 0; frame < 8 * 60; ++frame) {
    Step();
    for (int slot = 0; slot < debris->SlotCount(); ++slot) {
      // Height is the distance from the planet's centre less that of the strike point, since down
      // is towards the centre.
      if (debris->IsAlive(slot)) highest = std::max(highest, glm::length(debris->PositionOf(slot)) - glm::length(at));
    }
  }
  EXPECT_GT(highest, 0.5f) << "they flew up first";
  EXPECT_EQ(debris->Count(), thrown) << "none escaped or fell through the planet";
  for (int slot = 0; slot < debris->SlotCount(); ++slot) {
    if (!debris->IsAlive(slot)) continue;
    const glm::vec3 p = debris->PositionOf(slot);
    EXPECT_TRUE(debris->IsSettled(slot));
    EXPECT_FALSE(planet.IsInsideRock(p));
    // Beneath it, or beside it on the steep wall of the hole.
    const glm::vec3 probes[] = {-glm::normalize(p), {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    bool touching = false;
    for (const glm::vec3& probe : probes) touching = touching || planet.IsInsideRock(p + probe * 0.15f);
    EXPECT_TRUE(touching) << "resting in the air, " << glm::distance(p, at) << " from the strike";
    // A cosine above 0.3 keeps the fragment within about 73 degrees of the strike direction, seen
    // from the centre.
    EXPECT_GT(glm::dot(glm::normalize(p), side), 0.3f) << "around the strike, on this side of a small planet";
  }
}

// Solid samples of the planet read one by one, as the meter must count them.
std::int64_t SolidSamples(const voxel::Volume& samples) {
  // Slow on purpose: it visits each sample, so it does not rely on the running count it is used to
  // verify.
  const glm::ivec3 n = samples.Grid().SampleCounts();
  std::int64_t solid = 0;
  for (int z = 0; z < n.z; ++z) {
    for (int y = 0; y < n.y; ++y) {
      for (int x = 0; x < n.x; ++x) solid += voxel::IsSolid(samples.Get({x, y, z}));
    }
  }
  return solid;
}

TEST_F(HeavenlyBodyEntityTest, MeterShowsTheRemovedShareAndAResetZeroesItButKeepsTheBest) {
  MakePlanet();
  Load();
  const std::int64_t intact = SolidSamples(volume->Volume().Samples());
  EXPECT_EQ(entity->DestroyedShare(), 0.0f);
  EXPECT_EQ(entity->BestDestroyedShare(), 0.0f);

  glm::vec3 normal;
  const glm::vec3 at = SurfacePoint({0, 0, 1}, &normal);
  entity->OnHit(at, weapon, "", normal, "", 2.0f);
  const glm::vec3 other = SurfacePoint({1, 0, 0}, &normal);
  entity->OnHit(other, weapon, "", normal, "", 1.0f);
  // Counting before and after takes a sample hit by both strikes once. No wait is needed, because
  // the samples change within OnHit and only the meshes follow later.
  const std::int64_t removed = intact - SolidSamples(volume->Volume().Samples());
  ASSERT_GT(removed, 0);
  EXPECT_EQ(volume->Volume().Samples().SolidRemoved(), removed) << "to the voxel";
  // Divided in double and narrowed once, since the counts can be larger than a float holds
  // exactly.
  const float share = static_cast<float>(static_cast<double>(removed) / static_cast<double>(intact));
  EXPECT_FLOAT_EQ(entity->DestroyedShare(), share);
  EXPECT_FLOAT_EQ(entity->BestDestroyedShare(), share);

  int resets = 0;
  entity->OnReset([&] { ++resets; }, true);
  EXPECT_EQ(entity->DestroyedShare(), 0.0f) << "the reset starts the meter again at once";
  EXPECT_FLOAT_EQ(entity->BestDestroyedShare(), share);
  StepUntil([&] { return resets > 0; });
  EXPECT_EQ(entity->DestroyedShare(), 0.0f);
  // Bests are stored as an object keyed by the planet's id written as text.
  const auto stored = nlohmann::json::parse(engine::PlayerPrefs::GetString(DestructionRecord::PrefKey));
  EXPECT_FLOAT_EQ(stored.at("101").get<float>(), share);

  // A smaller round after the reset leaves the best; a new record reads it back.
  entity->OnHit(SurfacePoint({0, 1, 0}, &normal), weapon, "", normal, "", 0.5f);
  EXPECT_GT(entity->DestroyedShare(), 0.0f);
  EXPECT_LT(entity->DestroyedShare(), share);
  EXPECT_FLOAT_EQ(entity->BestDestroyedShare(), share);
  // A new object has nothing in memory, so the value it reports must have come from the
  // preferences.
  DestructionRecord reread;
  reread.Load();
  EXPECT_FLOAT_EQ(reread.Best(101), share);
  // A planet with no stored best reads as zero.
  EXPECT_EQ(reread.Best(102), 0.0f);
  // The meter adds no analytics: one event per strike and one per logged reset, as before.
  EXPECT_EQ(Events("Destroy_Planet_Id_").size(), 3u);
  EXPECT_EQ(Events("Planet_Reset_Id_").size(), 1u);
}

TEST_F(HeavenlyBodyEntityTest, ABestIsStoredWhenTheGamePausesNotWithEveryStrike) {
  MakePlanet();
  Load();
  const auto stored = [] { return engine::PlayerPrefs::GetString(DestructionRecord::PrefKey); };
  // Taken after the load, so that any difference later comes from the strikes.
  const std::string before = stored();
  glm::vec3 normal;
  entity->OnHit(SurfacePoint({0, 0, 1}, &normal), weapon, "", normal, "", 1.0f);
  entity->OnHit(SurfacePoint({1, 0, 0}, &normal), weapon, "", normal, "", 0.4f);
  ASSERT_GT(entity->BestDestroyedShare(), 0.0f);
  EXPECT_EQ(stored(), before) << "the preference file is not written from a strike";
  // Pausing is what writes the best, so a run of strikes costs one write to the preferences.
  app->SetPaused(true);
  EXPECT_FLOAT_EQ(nlohmann::json::parse(stored()).at("101").get<float>(), entity->BestDestroyedShare());
  app->SetPaused(false);
}

TEST(ImpactFeel, GrowsWithTheRadiusUpToACapAndRumblesOnlyForBigStrikes) {
  struct Case {
    float radius;
    bool feels;
    bool rumble;
  };
  // The rows with a usable radius are in rising order, which the comparison with the previous row
  // depends on. Zero, negative, NaN and infinite radii give no feel at all, and the rumble starts
  // at RumbleRadius itself.
  const Case cases[] = {{0.0f, false, false},  {-1.0f, false, false}, {NAN, false, false},
                        {INFINITY, false, false}, {0.3f, true, false},  {1.0f, true, false},
                        {ImpactFeel::RumbleRadius, true, true}, {4.0f, true, true}, {1e9f, true, true}};
  ImpactFeel last;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    const ImpactFeel feel = ImpactFeel::ForRadius(c.radius);
    EXPECT_EQ(feel.shake > 0.0f && feel.flash > 0.0f && feel.seconds > 0.0f, c.feels);
    EXPECT_EQ(feel.rumble, c.rumble);
    EXPECT_LE(feel.flash, 1.0f);
    EXPECT_LE(feel.seconds, 1.0f) << "short";
    // The first radius that is felt has nothing before it to compare with.
    if (c.feels && last.shake > 0.0f) {
      EXPECT_GE(feel.shake, last.shake);
      EXPECT_GE(feel.flash, last.flash);
    }
    if (c.feels) last = feel;
  }
  // The loop accepts equal values, so these two checks add that small radii really differ and that
  // the cap is reached by a radius of 100.
  EXPECT_LT(ImpactFeel::ForRadius(0.3f).shake, ImpactFeel::ForRadius(1.0f).shake);
  EXPECT_EQ(ImpactFeel::ForRadius(1e9f).shake, ImpactFeel::ForRadius(100.0f).shake) << "capped";
}

TEST_F(HeavenlyBodyEntityTest, StrikesShakeAndFlashExceptBulletsAndWhileAPressWeaponIsAimed) {
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->transform->SetPosition({0.0f, 0.0f, -20.0f});
  cameraObject->AddComponent<engine::Camera>();
  CameraCtl* camera = cameraObject->AddComponent<CameraCtl>();
  manager->cameraCtl = camera;
  // The screen flash is part of the UI, so the manager is given a root for it before any strike.
  manager->uiRoot = static_cast<engine::RectTransform*>(
      engine::GameObject::CreateWith<engine::RectTransform>("UIRoot")->transform);
  bool aiming = false;
  // Captures the local by reference, so the test can switch aiming on and off between strikes.
  camera->isPreAttack = [&aiming] { return aiming; };
  MakePlanet();
  Load();
  // A real bullet component, because bullets are the kind of weapon exempt from shake and flash.
  auto* bullet = engine::GameObject::Create("Bullet")->AddComponent<WeaponEntity_SingleBullet>();
  bullet->InitCmp(manager->PlayerData()->GetWeaponData(6), nullptr, glm::vec3(0.0f), glm::vec3(0, 1, 0));
  ASSERT_NE(bullet->WeaponData(), nullptr);

  glm::vec3 normal;
  const glm::vec3 at = SurfacePoint({0, 0, -1}, &normal);
  entity->OnHit(at, bullet, "", normal, "", 1.0f);
  EXPECT_EQ(camera->ShakeAmplitude(), 0.0f) << "bullets come many a second: no shake";
  EXPECT_EQ(manager->ScreenFlash()->Opacity(), 0.0f);

  aiming = true;
  // The strike itself goes through; aiming suppresses just the shake and the flash.
  entity->OnHit(SurfacePoint({0, 1, 0}, &normal), weapon, "", normal, "", 1.0f);
  EXPECT_EQ(camera->ShakeAmplitude(), 0.0f) << "never while a press weapon is aimed";
  EXPECT_EQ(manager->ScreenFlash()->Opacity(), 0.0f);

  aiming = false;
  entity->OnHit(SurfacePoint({1, 0, 0}, &normal), weapon, "", normal, "", 1.0f);
  const ImpactFeel small = ImpactFeel::ForRadius(Radius());
  // No frame has passed since the strike, so both are read at full strength, before they begin to
  // ease out.
  EXPECT_FLOAT_EQ(camera->ShakeAmplitude(), small.shake);
  EXPECT_FLOAT_EQ(manager->ScreenFlash()->Opacity(), small.flash);
  entity->OnHit(SurfacePoint({-1, 0, 0}, &normal), weapon, "", normal, "", 4.0f);
  // The stronger shake replaces the weaker one; the two amplitudes are not added together.
  EXPECT_FLOAT_EQ(camera->ShakeAmplitude(), ImpactFeel::ForRadius(4.0f * Radius()).shake) << "the bigger one wins";

  // Both ease out and are gone within their time; the camera is back where it stood.
  float lastFlash = manager->ScreenFlash()->Opacity();
  // Sixty frames make one second, the longest time an impact may last, so both effects must be
  // over by the end.
  for (int frame = 0; frame < 60; ++frame) {
    Step(1.0f / 60.0f);
    EXPECT_LE(manager->ScreenFlash()->Opacity(), lastFlash);
    lastFlash = manager->ScreenFlash()->Opacity();
  }
  EXPECT_EQ(lastFlash, 0.0f);
  EXPECT_NEAR(glm::distance(cameraObject->transform->Position(), glm::vec3(0.0f, 0.0f, -20.0f)), 0.0f, 1e-4f);
  // Checks that the rumble's name leads to an existing clip; nothing is played here.
  EXPECT_NE(engine::Resources::Load<engine::AudioClip>("Sound/" + std::string(ImpactFeel::RumbleSound)), nullptr);
}

}  // namespace
