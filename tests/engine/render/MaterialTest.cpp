/*
 * Parses materials from JSON text, files and the resource store, and checks how renderers share or
 * copy them. Bad input follows one pattern: Parse or LoadFile returns null and logs a single error
 * that names the source or the reason, which LogCapture counts. A texture that cannot be found is
 * milder, giving a warning and a usable material. The last test covers ownership, where reading a
 * renderer's material() swaps its shared asset for a private copy.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/TempDir.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

TEST(Material, ParsesItsFields) {
  const auto m = Material::Parse(
      R"({"shader": "additive", "color": [0.5, 0.25, 1, 0.75], "mainTextureOffset": [0.1, 0.2],
          "mainTextureScale": [4, 1], "triplanarScale": 0.5})",
      "test");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shader, ShaderKind::Additive);
  EXPECT_EQ(m->color, glm::vec4(0.5f, 0.25f, 1.0f, 0.75f));
  EXPECT_EQ(m->GetTextureOffset("_MainTex"), glm::vec2(0.1f, 0.2f));
  EXPECT_EQ(m->GetTextureScale("_MainTex"), glm::vec2(4.0f, 1.0f));
  EXPECT_FLOAT_EQ(m->triplanarScale, 0.5f);
  // The blended flag is not in the JSON; it follows from the parsed values.
  EXPECT_TRUE(m->IsBlended());
}

TEST(Material, RejectsMalformedFilesWithALogLine) {
  const char* cases[] = {
      "not json",
      "[1, 2]",
      R"({"shader": "glossy"})",
      R"({"shader": 3})",
      R"({"color": [1, 1]})",
      R"({"color": "red"})",
      R"({"mainTextureOffset": [0, "x"]})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // The capture is created anew for each case, so the count below covers that case's Parse
    // alone.
    LogCapture log;
    EXPECT_EQ(Material::Parse(text, "Material/Bad"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Material/Bad"), 1);
  }
}

// Values a hostile file can hold: each is one short log line and no material, never a throw, a
// recursive dump or a float cast out of range.
TEST(Material, HostileFilesAreRefusedWithOneShortLine) {
  // 100000 levels go far past the parser's limit of 512, while 400 levels stay under it. The
  // shallower text therefore gets through the parser and is refused later, when the shader turns
  // out to be an array.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string nested = std::string(400, '[') + std::string(400, ']');
  struct Case {
    const char* title;
    std::string text;
    const char* mentions;
  };
  // The numbers fail at different stages. 1e400 does not fit a double, so the JSON parser itself
  // reports it. 1e300 and -1e39 are valid doubles but exceed the float range of about 3.4e38, so
  // they must be caught before the cast to float.
  const Case cases[] = {
      {"NumberOutOfRange", R"({"color": [1e400, 1, 1, 1]})", "number overflow"},
      {"ColourOutOfFloatRange", R"({"color": [1e300, 1, 1, 1]})", "malformed colour"},
      {"ScaleOutOfFloatRange", R"({"mainTextureScale": [1, -1e39]})", "malformed colour, offset or scale"},
      {"TriplanarScaleOutOfFloatRange", R"({"triplanarScale": 1e300})", "triplanarScale out of range"},
      {"NestedDeeply", deep, "deeper than 512 levels"},
      {"NestedDeeplyInAShader", R"({"shader": )" + deep + "}", "deeper than 512 levels"},
      {"NestedShaderWithinTheLimit", R"({"shader": )" + nested + "}", "unknown shader an array of 1 value"},
      {"LongShaderName", R"({"shader": ")" + std::string(100000, 'x') + "\"}", "(cut, 100000 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    LogCapture log;
    EXPECT_EQ(Material::Parse(c.text, "Material/Bad"), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error, "Material/Bad"), 1);
    EXPECT_TRUE(log.Contains(c.mentions)) << log.Lines()[0].text.substr(0, 400);
    // The bound holds for the 100000-byte shader name too, so the message has to cut what it
    // quotes and give the length instead.
    EXPECT_LT(log.Lines()[0].text.size(), 400u);
  }
}

TEST(Material, FilesThatCannotBeReadGiveNoMaterialAndALine) {
  TempDir dir;
  // A directory with a material's file name exists on disk, so a check for existence alone would
  // let it through.
  std::filesystem::create_directory(dir.path / "Folder.mat");
  const std::filesystem::path big = dir.Write("Big.mat", "");
  // Growing the file by resize puts it one byte over the limit without writing a megabyte from the
  // test.
  std::filesystem::resize_file(big, Material::kMaxFileBytes + 1);
  for (const auto& [file, reason] : {std::pair{dir.path / "Folder.mat", "is a directory"},
                                     std::pair{big, "over the limit of 1048576 bytes"},
                                     std::pair{dir.path / "None.mat", "does not exist"}}) {
    LogCapture log;
    EXPECT_EQ(Material::LoadFile(file), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot be read"), 1);
    EXPECT_TRUE(log.Contains(reason));
  }
}

TEST(Material, MissingTextureDrawsWhiteWithAWarning) {
  LogCapture log;
  const auto m = Material::Parse(R"({"mainTexture": "Texture/Planet/NoSuchTexture"})", "Material/Odd");
  ASSERT_NE(m, nullptr);
  // A null mainTexture is the state that stands for plain white, so code that reads it must allow
  // for null.
  EXPECT_EQ(m->mainTexture, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "NoSuchTexture"), 1);
}

TEST(Material, TextureOffsetsAreKeptPerName) {
  Material m;
  // A name that was never set reads as offset 0 and scale 1, which leaves texture coordinates
  // unchanged.
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0.0f));
  EXPECT_EQ(m.GetTextureScale("_MainTex"), glm::vec2(1.0f));
  m.SetTextureOffset("_MainTex", {-0.25f, 0.5f});
  m.SetTextureOffset("_Detail", {0.75f, 0.0f});
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(-0.25f, 0.5f));
  EXPECT_EQ(m.GetTextureOffset("_Detail"), glm::vec2(0.75f, 0.0f));
  // Setting only the offset of a name must not disturb its scale, which still reads as the
  // default.
  EXPECT_EQ(m.GetTextureScale("_Detail"), glm::vec2(1.0f));
}

TEST(Material, EveryPlanetMaterialLoadsWithItsTexture) {
  for (const char* name : {"Rock", "Ice", "Lava", "Gas", "Metal", "Desert", "Moss"}) {
    SCOPED_TRACE(name);
    const auto m = Resources::Load<Material>(std::string("Material/Planet_") + name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader, ShaderKind::PlanetTriplanar);
    // The texture pointer is asserted first because the checks below dereference it, and a missing
    // texture would otherwise leave it null.
    ASSERT_NE(m->mainTexture, nullptr);
    EXPECT_EQ(m->mainTexture->width, 256);
    EXPECT_EQ(m->mainTexture->height, 256);
    EXPECT_EQ(m->mainTexture->wrap, TextureWrap::Repeat);
  }
}

using MaterialInstances = EngineTest;

TEST_F(MaterialInstances, MaterialClonesOnceAndLeavesTheSharedAssetAlone) {
  auto shared = std::make_shared<Material>();
  auto* a = GameObject::Create("a")->AddComponent<MeshRenderer>();
  auto* b = GameObject::Create("b")->AddComponent<MeshRenderer>();
  a->sharedMaterial = shared;
  b->sharedMaterial = shared;

  // The first call clones the shared material and stores the clone back into a's sharedMaterial.
  // From here on a no longer refers to the asset, while b still does.
  const std::shared_ptr<Material> own = a->material();
  own->SetTextureOffset("_MainTex", {0.5f, 0.0f});
  EXPECT_NE(own, shared);
  EXPECT_EQ(a->material(), own);  // the same copy on later calls
  EXPECT_EQ(a->sharedMaterial, own);
  // The copy gets an Id of its own, so code that compares materials by Id can tell the two apart.
  EXPECT_NE(own->Id(), shared->Id());
  EXPECT_EQ(shared->GetTextureOffset("_MainTex"), glm::vec2(0.0f));
  EXPECT_EQ(b->sharedMaterial, shared);

  // Writing through the shared material reaches every renderer still using it.
  b->sharedMaterial->SetTextureOffset("_MainTex", {0.25f, 0.0f});
  EXPECT_EQ(shared->GetTextureOffset("_MainTex"), glm::vec2(0.25f, 0.0f));
  EXPECT_EQ(own->GetTextureOffset("_MainTex"), glm::vec2(0.5f, 0.0f));

  // A new shared material assigned later gets its own copy on the next access.
  auto other = std::make_shared<Material>();
  a->sharedMaterial = other;
  // The renderer has to notice that sharedMaterial is no longer the copy it made earlier;
  // otherwise it would hand out the old copy or write into `other`.
  EXPECT_NE(a->material(), other);
  EXPECT_NE(a->material(), own);
  // With no shared material there is nothing to clone, so the result is null and not a fresh
  // default material.
  EXPECT_EQ(GameObject::Create("c")->AddComponent<MeshRenderer>()->material(), nullptr);
}

}  // namespace
}  // namespace engine
