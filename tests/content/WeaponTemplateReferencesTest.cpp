// Checks the names the weapon templates pass around as plain text (sounds, strike effects, the
// fighter's bullet): nothing resolves them when a template loads, so a typo would only show as
// a silent strike or a pool error in play.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/ContentAssets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/GameConfig.h"
#include "tables/data/DataModuleManger.h"
#include "tables/data/WeaponDataModule.h"

namespace {

const std::set<std::string> kSoundFields = {"shootSoundName", "boomSound", "secondBoom"};
const std::set<std::string> kEffectFields = {"boomEffectName", "secondBoomEffectName"};

// The fields of the root's weapon-kind component, and the kind's name.
struct WeaponKind {
  std::string type;
  nlohmann::json fields;
};

WeaponKind KindOf(const std::string& path) {
  const nlohmann::json doc = content::ReadTemplateJson(path);
  WeaponKind kind;
  if (!doc.is_object() || !doc.contains("components")) return kind;
  for (const nlohmann::json& component : doc["components"]) {
    const std::string type = component.value("type", "");
    if (type.rfind("WeaponEntity_", 0) == 0) {
      kind.type = type;
      kind.fields = component.value("fields", nlohmann::json::object());
    }
  }
  return kind;
}

bool Exists(std::string_view path, const auto& extensions) {
  return !engine::Resources::Locate(path, extensions).empty();
}

class WeaponTemplateReferences : public testing::Test {
 protected:
  void SetUp() override {
    engine::Resources::ClearCache();
    DataModuleManger::ResetInstance();
    DataModuleManger::getInstance().RegisterDataModule();
  }
  void TearDown() override { DataModuleManger::ResetInstance(); }
};

TEST_F(WeaponTemplateReferences, EveryTableWeaponHasATemplateOfItsOwnKind) {
  const auto weapons = DataModuleManger::GetDataModule<WeaponDataModule>();
  ASSERT_NE(weapons, nullptr);
  ASSERT_FALSE(weapons->GetDataAll().empty());
  for (const auto& weapon : weapons->GetDataAll()) {
    const std::string& name = weapon->DataTemp()->PrefabName;
    SCOPED_TRACE(name);
    const std::string path = "Prefab/Weapon/" + name;
    ASSERT_TRUE(Exists(path, engine::Template::kExtensions));
    EXPECT_EQ(KindOf(path).type, "WeaponEntity_" + name);
  }
}

TEST_F(WeaponTemplateReferences, NamedSoundsEffectsAndBulletsExist) {
  for (const std::string& path : content::TemplatesIn("Prefab/Weapon")) {
    SCOPED_TRACE(path);
    const WeaponKind kind = KindOf(path);
    ASSERT_FALSE(kind.type.empty()) << "no weapon-kind component on the root";
    for (const auto& [field, value] : kind.fields.items()) {
      if (!value.is_string() || value.get<std::string>().empty()) continue;  // empty: plays or shows nothing
      const std::string name = value.get<std::string>();
      if (kSoundFields.count(field)) {
        EXPECT_TRUE(Exists(std::string(GameConfig::SoundPath) + name, engine::AudioClip::kExtensions))
            << field << " " << name;
      }
      if (kEffectFields.count(field)) {
        EXPECT_TRUE(Exists(std::string(GameConfig::EffectPath) + name, engine::Template::kExtensions))
            << field << " " << name;
      }
    }
    if (kind.fields.contains("bulletPrefabName")) {
      const std::string bullet = "Prefab/Weapon/" + kind.fields["bulletPrefabName"].get<std::string>();
      ASSERT_TRUE(Exists(bullet, engine::Template::kExtensions)) << bullet;
      // Bullets strike only through their own trigger rays.
      EXPECT_FALSE(KindOf(bullet).fields.value("attackTriggerArray", nlohmann::json::array()).empty());
    }
  }
}

}  // namespace
