// Test support for the battle: a headless game with the shipped tables, a camera looking at a
// planet stand-in (a sphere on the "HeavenlyBody" layer that records every strike), a battle
// controller, weapon templates written by the test, and the analytics events the game sent.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Layers.h"
#include "engine/resources/Resources.h"
#include "engine/TempDir.h"
#include "engine/ui/UiFixture.h"
#include "game/BattleManager.h"
#include "game/CameraCtl.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "game/HeavenlyBodyEntity.h"
#include "sdk/FakeActivity.h"
#include "sdk/TavoSdkBridge.h"
#include "tables/data/DataModuleManger.h"
#include "ui/PopupBoxManager.h"
#include "ui/UIManager.h"
#include "util/PoolManager.h"
#include "weapons/WeaponEntity.h"

namespace crater_test {

using Json = nlohmann::json;

struct Strike {
  glm::vec3 point;
  std::string sound;
  glm::vec3 normal;
  std::string effect;
  float multiple;
  int frame;
  double time;  // scaled game seconds
  engine::Ref<WeaponEntity> weapon;
  int weaponId;
};

// The planet stand-in: records strikes; with `refuse` it answers like a defence stronger than any
// strike and releases the weapon.
class RecordingPlanet : public HeavenlyBodyEntity {
 public:
  static constexpr float kRadius = 5.0f;
  std::vector<Strike> strikes;
  bool refuse = false;

  // Its own sphere on the planet layer, so a template can make it.
  void Awake() override {
    gameObject->layer = engine::Layers::kHeavenlyBody;
    if (!gameObject->GetComponent<engine::SphereCollider>()) {
      gameObject->AddComponent<engine::SphereCollider>()->radius = kRadius;
    }
  }

  void OnHit(const glm::vec3& hitPoint, WeaponEntity* weapon, std::string_view boomSound, const glm::vec3& hitNormal,
             std::string_view boomEffectName, float attackMultiple) override {
    strikes.push_back({hitPoint, std::string(boomSound), hitNormal, std::string(boomEffectName), attackMultiple,
                       engine::Time::FrameCount(),
                       engine::Time::ScaledTime(), weapon,
                       weapon && weapon->WeaponData() ? weapon->WeaponData()->Id() : 0});
    if (refuse && weapon) weapon->OnRelease();
  }
};

// A weapon kind that only records how the battle controller launched it.
class RecordingWeapon : public WeaponEntity {
 public:
  struct Launch {
    glm::vec3 start;
    glm::vec3 target;
    glm::vec3 normal;
    int weaponId;
    int frame;
    double time;
  };
  static inline std::vector<Launch> launches;

  void InitCmp(std::shared_ptr<::WeaponData> data, HeavenlyBodyEntity* planet, const glm::vec3& point,
               const glm::vec3& hitNormal) override {
    const int id = data ? data->Id() : 0;
    launches.push_back({transform->Position(), point, hitNormal, id, engine::Time::FrameCount(),
                        engine::Time::ScaledTime()});
    WeaponEntity::InitCmp(std::move(data), planet, point, hitNormal);
  }

 protected:
  void OnMove() override {}
  void OnRotation() override {}
  void OnAttack(const glm::vec3&) override {}
};

inline Json Ref(const std::string& path) { return {{"ref", path}}; }

class BattleTest : public engine::UiTest {
 protected:
  static constexpr float kPlanetRadius = RecordingPlanet::kRadius;
  static inline const glm::vec3 kCameraPos{0.0f, 0.0f, -20.0f};
  static inline const glm::vec3 kSpawnPos{0.0f, -3.0f, -15.0f};
  static inline const glm::vec2 kCentre{960.0f, 540.0f};  // the ray through it meets the planet here:
  static inline const glm::vec3 kSurfacePoint{0.0f, 0.0f, -kPlanetRadius};

  void SetUp() override {
    UiTest::SetUp();
    TavoSdkBridge::ResetInstance();
    RecordingWeapon::launches.clear();
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    RegisterGameComponents(registry);
    registry.Register<RecordingWeapon, WeaponEntity>("RecordingWeapon");
    registry.Register<RecordingPlanet>("RecordingPlanet");
    previousRoots = engine::Resources::Roots();
    std::vector<std::filesystem::path> roots{dir.path};
    roots.insert(roots.end(), previousRoots.begin(), previousRoots.end());
    engine::Resources::SetRoots(roots);
    engine::Resources::ClearCache();

    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->transform->SetPosition(kCameraPos);
    cameraObject->AddComponent<engine::Camera>();
    cameraCtl = cameraObject->AddComponent<CameraCtl>();
    manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    manager->cameraCtl = cameraCtl;
    Step();  // the manager's first frame: tables and progress

    spawnRoot = engine::GameObject::Create("GenerateWeaponRoot")->transform;
    spawnRoot->SetPosition(kSpawnPos);
    battle = engine::GameObject::Create("BattleManager")->AddComponent<BattleManager>();
    battle->generateWeaponRoot = spawnRoot;
    manager->battleManager = battle;
  }
  void TearDown() override {
    UiTest::TearDown();
    engine::Resources::SetRoots(previousRoots);
    engine::Resources::ClearCache();
    DataModuleManger::ResetInstance();
    TavoSdkBridge::ResetInstance();
    UIManager::ResetInstance();
    PopupBoxManager::ResetInstance();
  }

  // A sphere of kPlanetRadius at the origin on the planet layer that records strikes.
  RecordingPlanet* MakePlanet() { return engine::GameObject::Create("PlanetStandIn")->AddComponent<RecordingPlanet>(); }
  // The stand-in as the battle controller's own planet, made from "Prefab/HeavenlyBody/HeavenlyBody".
  RecordingPlanet* LoadStandInPlanet(int planetId = 1) {
    dir.Write("Prefab/HeavenlyBody/HeavenlyBody.prefab",
              Json{{"name", "HeavenlyBody"}, {"components", {{{"type", "RecordingPlanet"}}}}}.dump());
    battle->heavenlyBodyRoot = engine::GameObject::Create("HeavenlyBodyRoot")->transform;
    battle->LoadHeavenlyBody(planetId);
    return dynamic_cast<RecordingPlanet*>(battle->HeavenlyBodyEntity());
  }

  // "Prefab/Weapon/<name>": the root carries `type` with `fields` after `others`; `children` as given.
  void WriteWeapon(const std::string& name, const std::string& type, Json fields = Json::object(),
                   Json children = Json::array(), Json others = Json::array()) {
    others.push_back({{"type", type}, {"fields", std::move(fields)}});
    Json root = {{"name", name}, {"components", std::move(others)}, {"children", std::move(children)}};
    dir.Write("Prefab/Weapon/" + name + ".prefab", root.dump());
  }
  // A trigger child: a point `z` ahead of the root whose ray runs along the root's forward.
  static Json TriggerChild(const std::string& name, glm::vec3 at = {0.0f, 0.0f, 0.2f}) {
    return {{"name", name}, {"transform", {{"position", {at.x, at.y, at.z}}}}};
  }

  // Takes `name` from the pool at `from` and launches it at `to` with the record of `weaponId`.
  template <class T = WeaponEntity>
  T* Launch(const std::string& name, int weaponId, glm::vec3 from, glm::vec3 to,
            glm::vec3 normal = {0.0f, 0.0f, -1.0f}, HeavenlyBodyEntity* planet = nullptr) {
    T* weapon = PoolManager::Instance().Spawn<T>(name, "Prefab/Weapon/", from);
    if (weapon) weapon->InitCmp(Record(weaponId), planet, to, normal);
    return weapon;
  }
  // Frames of `dt` until `done` holds or `seconds` have passed; whether it held.
  template <class Done>
  bool RunUntil(Done done, float seconds, float dt = 1.0f / 60.0f) {
    for (float t = 0.0f; t < seconds; t += dt) {
      if (done()) return true;
      Step(dt);
    }
    return done();
  }

  std::shared_ptr<WeaponData> Record(int weaponId) const { return manager->PlayerData()->GetWeaponData(weaponId); }
  const LocalModels::Bean::Weapon_Item& Row(int weaponId) const {
    return *Record(weaponId)->WeaponDataTemp()->DataTemp();
  }

  // One frame with one finger.
  void Finger(glm::vec2 position, engine::TouchPhase phase, float dt = 1.0f / 60.0f) {
    engine::Touch touch;
    touch.position = position;
    touch.phase = phase;
    engine::Input::SetFrame({touch}, position);
    Step(dt);
    engine::Input::SetFrame({}, position);
  }
  void Tap(glm::vec2 position = kCentre) {
    Finger(position, engine::TouchPhase::Began);
    Finger(position, engine::TouchPhase::Ended);
  }
  // Frames of `dt` until `seconds` have passed.
  void Run(float seconds, float dt = 1.0f / 60.0f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) Step(dt);
  }

  // (key, value) of every analytics event sent so far.
  std::vector<std::pair<std::string, std::string>> Events() const {
    std::vector<std::pair<std::string, std::string>> events;
    for (const ActivityCall& call : activity.calls) {
      if (call.method == "unityLogEvent" && call.args.size() == 2) events.emplace_back(call.args[0], call.args[1]);
    }
    return events;
  }
  int CountEvents(const std::string& key) const {
    int count = 0;
    for (const auto& event : Events()) count += event.first == key ? 1 : 0;
    return count;
  }

  FakeActivity activity;
  engine::TempDir dir;
  std::vector<std::filesystem::path> previousRoots;
  CameraCtl* cameraCtl = nullptr;
  GameManager* manager = nullptr;
  BattleManager* battle = nullptr;
  engine::Transform* spawnRoot = nullptr;
};

}  // namespace crater_test
