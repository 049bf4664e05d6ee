/*
 * Turns the interior section of a material's JSON into the values a shader needs for the layers of
 * rock under a planet's surface. Parsing fills the layers, and the surface radius and texture mean
 * are then set on the struct before tints and layer tops are derived from them. Structural
 * mistakes drop the whole interior but keep the material, while numbers outside their range are
 * clamped. The mean colour is computed separately from a texture's pixels.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/PlanetInterior.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

constexpr const char* kThreeLayers = R"({"shader": "planet-triplanar", "interior": {"seam": 0.2, "glowReach": 1.5,
  "layers": [{"depth": 0, "color": [0.5, 0.5, 0.5]}, {"depth": 1, "color": [0.2, 0.4, 0.8]},
             {"depth": 3, "color": [1, 0.8, 0.2], "emission": 2}]}})";

TEST(PlanetInterior, LayersBecomeTheShadersTintsTopsAndGlow) {
  const auto m = Material::Parse(kThreeLayers, "test");
  ASSERT_NE(m, nullptr);
  // Works on a copy, because the radius and the texture mean are not part of the JSON and have to
  // be filled in before the derived values make sense.
  PlanetInterior interior = m->interior;
  ASSERT_EQ(interior.layerCount, 3);
  interior.surfaceRadius = 6.0f;
  interior.textureMean = glm::vec3(0.5f, 0.25f, 1.0f);
  const auto tints = interior.Tints();
  // The texture's mean turns into the layer's colour; the last layer repeats into the unused slot.
  EXPECT_EQ(tints[0], glm::vec4(1.0f, 2.0f, 0.5f, 0.0f));
  // Each channel is the layer colour divided by the texture mean: 0.2 / 0.5, 0.4 / 0.25 and 0.8 /
  // 1. The fourth component carries the emission, which is 0 when the layer names none.
  EXPECT_EQ(tints[1], glm::vec4(0.4f, 1.6f, 0.8f, 0.0f));
  EXPECT_EQ(tints[2], glm::vec4(2.0f, 3.2f, 0.2f, 2.0f));
  EXPECT_EQ(tints[3], tints[2]);
  // Layer 1 begins at radius 5, layer 2 at 3; there is no layer 3, so its top lies below the centre.
  EXPECT_EQ(interior.LayerTops(), glm::vec3(5.0f, 3.0f, -1.0f));
  // The seam 0.2 and glow reach 1.5 pass through unchanged as the x and z components.
  EXPECT_EQ(interior.Shape(), glm::vec4(0.2f, 3.0f, 1.5f, 2.0f));
  // The rock at a depth (what a strike there throws out): none above the base radius.
  const struct {
    float depth;
    int layer;
  } depths[] = {{-0.3f, -1}, {0.0f, -1}, {0.01f, 0}, {0.99f, 0}, {1.0f, 1}, {2.9f, 1}, {3.0f, 2}, {50.0f, 2}};
  // A deeper layer starts exactly at its depth, so 1.0 already belongs to layer 1. The surface
  // itself is different: depth 0 gives -1 and only a positive depth reaches layer 0. Past the last
  // start, the last layer goes on without end.
  for (const auto& d : depths) EXPECT_EQ(interior.LayerAt(d.depth), d.layer) << "depth " << d.depth;
  // Comparisons with NaN are false, so it needs an answer that cannot be used as a layer index.
  EXPECT_EQ(interior.LayerAt(std::numeric_limits<float>::quiet_NaN()), -1);

  // Without layers every tint is white and nothing glows: holes keep the surface's look.
  const PlanetInterior none;
  for (const glm::vec4& tint : none.Tints()) EXPECT_EQ(tint, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
  EXPECT_EQ(none.Shape().w, 0.0f);
  EXPECT_EQ(none.LayerAt(1.0f), -1);
}

TEST(PlanetInterior, MalformedInteriorsKeepTheMaterialWithALogLineAndValuesAreClamped) {
  // Besides wrong types, this holds two structural errors: five layers, one more than the four
  // tint slots, and depths that go back from 2 to 1. Layers must be ordered by depth for a lookup
  // by depth to work.
  const char* refused[] = {
      R"({"interior": 3})",
      R"({"interior": {"layers": {}}})",
      R"({"interior": {"layers": [{}, {}, {}, {}, {}]}})",
      R"({"interior": {"layers": [{"depth": 2}, {"depth": 1}]}})",
      R"({"interior": {"layers": [{"color": [1, 0]}]}})",
      R"({"interior": {"layers": [{"color": "red"}]}})",
      R"({"interior": {"layers": [{"depth": "deep"}]}})",
      R"({"interior": {"seam": []}})",
      R"({"interior": {"layers": [3]}})",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    LogCapture log;
    const auto m = Material::Parse(text, "Material/Odd");
    ASSERT_NE(m, nullptr) << "the surface still draws";
    // Nothing of a half-read interior may remain, so the count returns to 0 and the shader gets
    // plain tints.
    EXPECT_EQ(m->interior.layerCount, 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "Material/Odd has a malformed interior"), 1);
  }
  // Here every type is right and only the sizes are extreme, so the layer is kept. Depth -5
  // becomes 0, and the colour channels 9 and -1e300 become 1 and 0.
  const auto huge = Material::Parse(
      R"({"interior": {"seam": 1e300, "layers": [{"depth": -5, "color": [9, -1e300, 0.5], "emission": 1e300}]}})",
      "test");
  ASSERT_NE(huge, nullptr);
  ASSERT_EQ(huge->interior.layerCount, 1);
  EXPECT_EQ(huge->interior.layers[0].depth, 0.0f);
  EXPECT_EQ(huge->interior.layers[0].color, glm::vec3(1.0f, 0.0f, 0.5f));
  EXPECT_EQ(huge->interior.layers[0].emission, PlanetInterior::kMaxEmission);
  EXPECT_LE(huge->interior.seam, 10.0f);
}

TEST(PlanetInterior, TheMeanColourOfATextureIsWhatTheTintsDivideBy) {
  // Without a texture the mean is white, so dividing by it leaves the layer colours as they are.
  EXPECT_EQ(PlanetInterior::MeanColor(nullptr), glm::vec3(1.0f));
  const auto texture = Texture2D::Create(2, 1, 0xff0000ffu);
  // Four bytes make a pixel, so indices 4 to 6 are the colour of the second one, turned from red
  // to green. One full and one empty value average to 0.5 in both red and green.
  texture->pixels[4] = 0;
  texture->pixels[5] = 255;
  texture->pixels[6] = 0;
  const glm::vec3 mean = PlanetInterior::MeanColor(texture.get());
  EXPECT_FLOAT_EQ(mean.r, 0.5f);
  EXPECT_FLOAT_EQ(mean.g, 0.5f);
  EXPECT_FLOAT_EQ(mean.b, 0.0f);
}

}  // namespace
}  // namespace engine
