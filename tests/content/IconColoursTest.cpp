// An icon shows what it stands for in the colours the player meets in play: a planet's icon in
// its material's texture colours, a weapon's icon in its model's main colour. Compared as mean
// chromaticity (colour without brightness), since icons are lit and shaded differently.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "game/GameComponents.h"
#include "game/GameConfig.h"
#include "tables/data/DataModuleManger.h"
#include "tables/data/HeavenlyBodyDataModule.h"
#include "util/PoolManager.h"
#include "weapons/WeaponComponents.h"
#include "weapons/WeaponEntity.h"

namespace {

constexpr float kChromaTolerance = 0.04f;  // the wrongly coloured icons were off by 0.05 to 0.27

glm::vec3 Chroma(glm::vec3 rgb) {
  const float sum = rgb.r + rgb.g + rgb.b;
  return sum > 0.0f ? rgb / sum : glm::vec3(1.0f / 3.0f);
}

// Mean chromaticity of the pixels with at least `minAlpha`, as 0..1 colour.
glm::vec3 MeanChroma(const engine::Texture2D& image, int minAlpha) {
  glm::dvec3 total(0.0);
  long count = 0;
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    if (image.pixels[i + 3] < minAlpha) continue;
    total += glm::dvec3(Chroma(glm::vec3(image.pixels[i], image.pixels[i + 1], image.pixels[i + 2])));
    ++count;
  }
  return count > 0 ? glm::vec3(total / static_cast<double>(count)) : glm::vec3(0.0f);
}

float Distance(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 d = glm::abs(a - b);
  return glm::max(d.x, glm::max(d.y, d.z));
}

// The share of opaque pixels whose chromaticity lies within `tolerance` of `target`.
float ShareNear(const engine::Texture2D& image, glm::vec3 target, float tolerance) {
  long near = 0, opaque = 0;
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    if (image.pixels[i + 3] < 250) continue;
    ++opaque;
    if (Distance(Chroma(glm::vec3(image.pixels[i], image.pixels[i + 1], image.pixels[i + 2])), target) < tolerance) ++near;
  }
  return opaque > 0 ? static_cast<float>(near) / static_cast<float>(opaque) : 0.0f;
}

// The chromaticity a material draws with: its colour, times its texture's mean visible colour.
glm::vec3 DrawnChroma(const engine::Material& material) {
  glm::vec3 colour(material.color);
  if (const auto& texture = material.mainTexture) {
    glm::dvec3 total(0.0);
    long count = 0;
    for (std::size_t i = 0; i + 3 < texture->pixels.size(); i += 4) {
      if (texture->pixels[i + 3] < 128) continue;
      total += glm::dvec3(texture->pixels[i], texture->pixels[i + 1], texture->pixels[i + 2]);
      ++count;
    }
    if (count > 0) colour *= glm::vec3(total / static_cast<double>(count));
  }
  return Chroma(colour);
}

std::shared_ptr<engine::Material> PartMaterial(const engine::GameObject& part) {
  if (const auto* mesh = part.GetComponent<engine::MeshRenderer>()) return mesh->sharedMaterial;
  if (const auto* line = part.GetComponent<engine::LineRenderer>()) return line->sharedMaterial;
  return nullptr;
}

std::shared_ptr<engine::Texture2D> Icon(const std::string& name) {
  return engine::Resources::Load<engine::Texture2D>("Texture/UI/" + name);
}

class IconColours : public engine::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Resources::ClearCache();
    RegisterGameComponents(engine::ComponentRegistry::Instance());
    RegisterBattleComponents(engine::ComponentRegistry::Instance());
    DataModuleManger::ResetInstance();
    DataModuleManger::getInstance().RegisterDataModule();
  }
  void TearDown() override {
    DataModuleManger::ResetInstance();
    EngineTest::TearDown();
  }
};

TEST_F(IconColours, EveryPlanetIconHasItsMaterialsColours) {
  const auto planets = DataModuleManger::GetDataModule<HeavenlyBodyDataModule>();
  ASSERT_NE(planets, nullptr);
  ASSERT_FALSE(planets->GetDataAll().empty());
  for (const auto& planet : planets->GetDataAll()) {
    const auto& row = *planet->DataTemp();
    SCOPED_TRACE(row.PrefabName + " / " + row.Icon);
    const auto material = engine::Resources::Load<engine::Material>(std::string(GameConfig::MaterialPath) + row.PrefabName);
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->mainTexture, nullptr);
    const auto icon = Icon(row.Icon);
    ASSERT_NE(icon, nullptr);
    const glm::vec3 surface = Chroma(MeanChroma(*material->mainTexture, 0) * glm::vec3(material->color));
    EXPECT_LT(Distance(MeanChroma(*icon, 250), surface), kChromaTolerance);
  }
}

// A weapon's icon shows its model's main colour over a good part of its drawing.
TEST_F(IconColours, WeaponIconsShowTheirModelsMainColour) {
  struct Case {
    const char* weapon;
    const char* part;  // the child whose material gives the colour
  };
  const Case cases[] = {
      {"PaChong", "Body"},
      {"ChuanTouDaoDan", "FinH"},
      {"JuPaoZhanJi", "Fuselage"},
      {"ShanDian", "Beam"},
  };
  constexpr float kPixelTolerance = 0.03f;
  constexpr float kMinShare = 0.2f;  // the wrong icons had at most 6% of such pixels
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.weapon) + "/" + c.part);
    auto* weapon = PoolManager::Instance().Spawn<WeaponEntity>(c.weapon, "Prefab/Weapon/", {0, 0, -20});
    ASSERT_NE(weapon, nullptr);
    engine::Transform* part = weapon->transform->Find(c.part);
    ASSERT_NE(part, nullptr);
    const std::shared_ptr<engine::Material> material = PartMaterial(*part->gameObject);
    ASSERT_NE(material, nullptr);
    const auto icon = Icon(std::string("Icon_Weapon_") + c.weapon);
    ASSERT_NE(icon, nullptr);
    EXPECT_GE(ShareNear(*icon, DrawnChroma(*material), kPixelTolerance), kMinShare);
  }
}

}  // namespace
