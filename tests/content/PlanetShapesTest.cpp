// Every shipped planet's own shape file gives the world generator a form of its own (radius and
// roughness sampled over the sphere), the gas giant a smooth banded sphere, and every planet's
// material an interior to show in its craters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/resources/Resources.h"
#include "game/GameConfig.h"
#include "game/PlanetShape.h"
#include "tables/data/DataModuleManger.h"
#include "tables/data/HeavenlyBodyDataModule.h"
#include "voxel/VoxelGrid.h"
#include "voxel/WorldGenerator.h"

namespace {

// A planet's shape boiled down to a few numbers, so that two planets can be compared without
// building their voxels.
struct Form {
  std::string name;
  float radius = 0.0f;     // mean surface radius
  float roughness = 0.0f;  // standard deviation of the surface height
  float highest = 0.0f;    // largest |height|
};

// Evenly spread directions (a Fibonacci sphere).
std::vector<glm::vec3> Directions(int count) {
  std::vector<glm::vec3> out;
  for (int i = 0; i < count; ++i) {
    // Takes the middle of each of `count` equal slices of height. With 4000 directions y runs from
    // 0.99975 to -0.99975, so it never reaches a pole and r stays above 0.
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    const float r = std::sqrt(1.0f - y * y);
    // The golden angle in radians: successive points turn by it, which keeps them from lining up
    // in columns.
    const float turn = 2.39996323f * static_cast<float>(i);
    out.emplace_back(r * std::cos(turn), y, r * std::sin(turn));
  }
  return out;
}

// Samples the generator's height in 4000 directions and sums up the results. Height is measured
// from settings.radius, so the mean height is added to that radius: a radius of 5 with a mean
// height of 0.2 gives 5.2.
Form Measure(const std::string& name, const voxel::WorldSettings& settings) {
  const voxel::VoxelGrid grid(glm::ivec3(8), 1.0f / 16.0f);
  const voxel::WorldGenerator generator(grid, settings);
  // Sums are kept in double because the variance below is a small difference between two sums that
  // can be close to each other.
  double sum = 0.0, squares = 0.0;
  Form form{name};
  const std::vector<glm::vec3> directions = Directions(4000);
  for (const glm::vec3& d : directions) {
    const float h = generator.Height(d);
    sum += h;
    squares += static_cast<double>(h) * h;
    form.highest = std::max(form.highest, std::abs(h));
  }
  const double n = static_cast<double>(directions.size());
  const double mean = sum / n;
  form.radius = settings.radius + static_cast<float>(mean);
  // Mean of the squares minus square of the mean: heights 0.1 and 0.3 give 0.05 - 0.04 = 0.01, so
  // a roughness of 0.1. On a nearly smooth planet rounding can push the difference just below
  // zero, and the max keeps the square root from giving NaN.
  form.roughness = static_cast<float>(std::sqrt(std::max(0.0, squares / n - mean * mean)));
  return form;
}

class PlanetShapes : public engine::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Resources::ClearCache();
    // The data modules live in a shared instance, so it is reset before the tables are registered
    // and again in TearDown. Tests that run before or after this one then share no table data with
    // it.
    DataModuleManger::ResetInstance();
    DataModuleManger::getInstance().RegisterDataModule();
  }
  void TearDown() override {
    DataModuleManger::ResetInstance();
    EngineTest::TearDown();
  }
};

TEST_F(PlanetShapes, EveryPlanetHasAFormOfItsOwnAndTheGasGiantIsASmoothBandedSphere) {
  const auto planets = DataModuleManger::GetDataModule<HeavenlyBodyDataModule>();
  ASSERT_NE(planets, nullptr);
  ASSERT_EQ(planets->GetDataAll().size(), 7u);
  std::vector<Form> forms;
  for (const auto& planet : planets->GetDataAll()) {
    // This one name leads to both the shape file and the material, so the two must be named after
    // the prefab in the table.
    const std::string& name = planet->DataTemp()->PrefabName;
    SCOPED_TRACE(name);
    // A new capture for each planet ties a logged fault to the planet named by the trace.
    engine::LogCapture log;
    const auto shape = PlanetShape::Load(name);
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, ""), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0);
    // highest is an absolute height, so a deep pit counts as much as a tall peak. The limit of 7.5
    // below leaves half a unit to the edge of the volume, which is 8 units from its centre.
    forms.push_back(Measure(name, *shape));
    // The planet fits the game's volume (16 units across) with room for its highest peaks.
    EXPECT_LT(shape->radius + forms.back().highest, 7.5f);
    const auto material = engine::Resources::Load<engine::Material>(std::string(GameConfig::MaterialPath) + name);
    ASSERT_NE(material, nullptr);
    EXPECT_GE(material->interior.layerCount, 3) << "a crust, something below it and a core";
  }
  // Any two planets differ in size or in roughness by what the eye tells apart.
  for (std::size_t a = 0; a < forms.size(); ++a) {
    // Starting at a + 1 compares each pair once and no planet with itself: 7 planets give 21
    // pairs.
    for (std::size_t b = a + 1; b < forms.size(); ++b) {
      SCOPED_TRACE(forms[a].name + " / " + forms[b].name);
      // One clear difference is enough. Radii of 5.0 and 5.1 are too close to count, but with
      // roughness 0.02 and 0.05 the pair still passes, since 0.03 is more than 0.01.
      const bool sized = std::abs(forms[a].radius - forms[b].radius) > 0.15f;
      const bool textured = std::abs(forms[a].roughness - forms[b].roughness) > 0.01f;
      EXPECT_TRUE(sized || textured) << forms[a].radius << " " << forms[a].roughness << " vs " << forms[b].radius
                                     << " " << forms[b].roughness;
    }
  }
  const auto gas = std::find_if(forms.begin(), forms.end(), [](const Form& f) { return f.name == "Planet_Gas"; });
  ASSERT_NE(gas, forms.end());
  for (const Form& form : forms) {
    // Skips the gas giant by address: compared with itself, the strict check below would fail.
    if (&form == &*gas) continue;
    EXPECT_GT(form.highest, gas->highest) << form.name << " is rougher than the gas giant";
  }
  // Banded: the height depends on latitude alone, and it does vary from belt to belt.
  const auto shape = PlanetShape::Load("Planet_Gas");
  ASSERT_TRUE(shape.has_value());
  const voxel::WorldGenerator generator(voxel::VoxelGrid(glm::ivec3(8), 1.0f / 16.0f), *shape);
  // Holds the largest difference from the height sampled at y = 0, so one of the four latitudes
  // standing out is enough. Without it a plain sphere would pass the equality checks below.
  float spread = 0.0f;
  for (float y : {-0.8f, -0.3f, 0.1f, 0.5f}) {
    // Keeps the direction at length 1: y = -0.8 gives r = 0.6. The three points compared are then
    // (0.6, -0.8, 0), (0, -0.8, 0.6) and (-0.36, -0.8, -0.48), which share a latitude but not a
    // longitude.
    const float r = std::sqrt(1.0f - y * y);
    const float h = generator.Height({r, y, 0.0f});
    EXPECT_FLOAT_EQ(generator.Height({0.0f, y, r}), h);
    EXPECT_FLOAT_EQ(generator.Height({-r * 0.6f, y, -r * 0.8f}), h);
    spread = std::max(spread, std::abs(h - generator.Height({r, 0.0f, 0.0f})));
  }
  EXPECT_GT(spread, 0.01f);
}

TEST(PlanetShapeParse, MalformedFilesAreRefusedAndValuesOutOfRangeAreClamped) {
  struct Refused {
    const char* json;
    const char* logged;
  };
  // 1e400 is too large for a double, so the parser itself rejects it and the message is the one
  // for unreadable JSON. The later cases parse well but hold a value of the wrong kind: a string,
  // a boolean and a negative seed.
  const Refused refused[] = {
      {"not json", "is not readable JSON"},
      {"[1, 2]", "is not a JSON object"},
      {R"({"radius": 1e400})", "is not readable JSON"},
      {R"({"radius": "big"})", "\"radius\" is not a number"},
      {R"({"craterCount": true})", "\"craterCount\" is not a number"},
      {R"({"seed": -3})", "\"seed\" is not a whole number"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.json);
    engine::LogCapture log;
    EXPECT_FALSE(PlanetShape::Parse(c.json, "test").has_value());
    // Exactly one error is expected, so a refused file must not be reported twice.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.logged), 1);
  }
  // 1e300 fits a double, unlike the 1e400 above, but not a float, so it has to be clamped before
  // it is narrowed. The negative mountain height tests the lower bound, which is 0, and the others
  // test the upper bounds.
  const auto huge = PlanetShape::Parse(
      R"({"radius": 1e300, "mountainHeight": -4, "craterCount": 1e300, "craterRadius": 50, "bandCount": 1e9})",
      "test");
  ASSERT_TRUE(huge.has_value());
  EXPECT_EQ(huge->radius, PlanetShape::kMaxRadius);
  EXPECT_EQ(huge->mountainHeight, 0.0f);
  EXPECT_EQ(huge->craterCount, PlanetShape::kMaxCraters);
  EXPECT_EQ(huge->craterRadius, PlanetShape::kMaxCraterRadius);
  EXPECT_EQ(huge->bandCount, PlanetShape::kMaxBands);
  const auto partial = PlanetShape::Parse(R"({"radius": 4.5, "seed": 9})", "test");
  ASSERT_TRUE(partial.has_value());
  // Starts from the defaults and changes the two given keys, so the comparison also covers the
  // fields the JSON leaves out.
  voxel::WorldSettings expected;
  expected.radius = 4.5f;
  expected.seed = 9;
  EXPECT_EQ(*partial, expected) << "keys left out keep the defaults";
  // A shape that does not exist is logged as a warning, while a malformed one above is an error;
  // both return no value.
  engine::LogCapture log;
  EXPECT_FALSE(PlanetShape::Load("Planet_Nowhere").has_value());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no shape at \"Planet/Planet_Nowhere\""), 1);
}

}  // namespace
