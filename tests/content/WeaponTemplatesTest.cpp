#include <string>

#include "content/ContentAssets.h"
#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "game/GameComponents.h"
#include "util/PoolManager.h"
#include "weapons/WeaponComponents.h"
#include "weapons/WeaponEntity.h"

namespace {

class WeaponTemplates : public engine::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Resources::ClearCache();
    RegisterGameComponents(engine::ComponentRegistry::Instance());
    RegisterBattleComponents(engine::ComponentRegistry::Instance());
  }
};

std::string FirstLine(const engine::LogCapture& log) { return log.Lines().empty() ? "" : log.Lines()[0].text; }

TEST_F(WeaponTemplates, EveryWeaponLoadsCleanlyAndTheBattleCanSpawnIt) {
  const auto weapons = content::TemplatesIn("Prefab/Weapon");
  ASSERT_FALSE(weapons.empty());
  for (const std::string& path : weapons) {
    SCOPED_TRACE(path);
    engine::LogCapture log;  // an unknown field, a broken reference or a missing asset is only logged
    ASSERT_NE(engine::Resources::Load<engine::Template>(path), nullptr) << FirstLine(log);
    const std::string name = path.substr(path.rfind('/') + 1);
    WeaponEntity* weapon = PoolManager::Instance().Spawn<WeaponEntity>(name, "Prefab/Weapon/", {0, 0, -20});
    ASSERT_NE(weapon, nullptr) << FirstLine(log);
    Step();
    EXPECT_TRUE(log.Lines().empty()) << FirstLine(log);
  }
}

}  // namespace
