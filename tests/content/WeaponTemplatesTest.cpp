/*
 * Loads the templates under Prefab/Weapon and spawns them through the pool in a headless
 * application. The log serves as the failure signal: one line logged during a template's load,
 * spawn or first frame fails it. A second test follows the texture offset of a beam's material
 * over two frames and compares it with the offset the scroller reports.
 */
#include <string>

#include "content/ContentAssets.h"
#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "game/GameComponents.h"
#include "util/PoolManager.h"
#include "util/UVAnimation_LineRenderer.h"
#include "weapons/WeaponComponents.h"
#include "weapons/WeaponEntity.h"

namespace {

class WeaponTemplates : public engine::EngineTest {
 protected:
  // The base call comes first because it creates the application. Clearing the cache keeps one
  // test from using templates another has loaded.
  void SetUp() override {
    EngineTest::SetUp();
    engine::Resources::ClearCache();
    RegisterGameComponents(engine::ComponentRegistry::Instance());
    RegisterBattleComponents(engine::ComponentRegistry::Instance());
  }
};

// Gives an empty text for an empty log, so it can stand in a failure message whether or not
// anything was logged.
std::string FirstLine(const engine::LogCapture& log) { return log.Lines().empty() ? "" : log.Lines()[0].text; }

TEST_F(WeaponTemplates, EveryWeaponLoadsCleanlyAndTheBattleCanSpawnIt) {
  const auto weapons = content::TemplatesIn("Prefab/Weapon");
  ASSERT_FALSE(weapons.empty());
  for (const std::string& path : weapons) {
    SCOPED_TRACE(path);
    engine::LogCapture log;  // an unknown field, a broken reference or a missing asset is only logged
    ASSERT_NE(engine::Resources::Load<engine::Template>(path), nullptr) << FirstLine(log);
    // Spawn takes the name and the folder apart: "Prefab/Weapon/ShanDian" has its last slash at
    // 13, which leaves "ShanDian".
    const std::string name = path.substr(path.rfind('/') + 1);
    WeaponEntity* weapon = PoolManager::Instance().Spawn<WeaponEntity>(name, "Prefab/Weapon/", {0, 0, -20});
    ASSERT_NE(weapon, nullptr) << FirstLine(log);
    // One frame runs while the capture is still alive, so problems logged only then count too.
    Step();
    EXPECT_TRUE(log.Lines().empty()) << FirstLine(log);
  }
}

// The line-drawn strikes flow: their template scrolls the beam's material, not the laser's
// hand-written scrolling. Checked on the shipped templates, spawned as the battle spawns them.
TEST_F(WeaponTemplates, LineDrawnStrikesScrollTheirBeamMaterial) {
  const char* const flowing[] = {"ShanDian", "FeiDie", "HeBaoJi", "JuPaoZhanJi"};
  for (const char* name : flowing) {
    SCOPED_TRACE(name);
    WeaponEntity* weapon = PoolManager::Instance().Spawn<WeaponEntity>(name, "Prefab/Weapon/", {0, 0, -20});
    ASSERT_NE(weapon, nullptr);
    auto* scroller = weapon->GetComponent<UVAnimation_LineRenderer>();
    ASSERT_NE(scroller, nullptr) << "no line scroller on the template";
    engine::LineRenderer* line = scroller->lineRenderer.Get();
    ASSERT_NE(line, nullptr) << "the scroller is bound to no line";
    EXPECT_EQ(line->gameObject->name, "Beam");
    ASSERT_NE(line->sharedMaterial, nullptr);
    EXPECT_NE(scroller->offsetSpeed, 0.0f);
    const glm::vec2 before = line->sharedMaterial->GetTextureOffset(engine::Material::kMainTex);
    Step(0.1f);
    const glm::vec2 first = line->sharedMaterial->GetTextureOffset(engine::Material::kMainTex);
    // A second frame tells steady scrolling from a single jump when the offset is first set.
    Step(0.1f);
    const glm::vec2 second = line->sharedMaterial->GetTextureOffset(engine::Material::kMainTex);
    EXPECT_GT(glm::length(first - before), 1e-4f);
    EXPECT_GT(glm::length(second - first), 1e-4f);
    EXPECT_NEAR(second.x, scroller->Offset().x, 1e-5f);
    EXPECT_NEAR(second.y, scroller->Offset().y, 1e-5f);
  }
}

}  // namespace
