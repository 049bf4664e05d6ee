/*
 * Checks how JSON values become component and transform fields. The tests write a template with
 * the fixture's Probe in it, instantiate it and compare the stored members with the file. They
 * cover each registered kind of value except object and component references, then null and empty
 * values, a resource that can't be found, and transform keys in an unusual order.
 */
#include <gmock/gmock.h>

#include "engine/core/Log.h"
#include "engine/resources/TemplateFixture.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

TEST_F(TemplateTest, StoresEveryFieldKind) {
  // Both the text file and the spawned template must exist before Prefab/Kinds is loaded, since
  // its fields name them by path without an extension.
  dir.Write("Data/notes.txt", "hello");
  WriteTemplate("Prefab/Spawned", R"({})");
  WriteTemplate("Prefab/Kinds", R"({"components": [{"type": "Probe", "fields": {
    "flag": true, "count": -7, "speed": 2.5, "label": "名字 \"quoted\"",
    "size": [1, 2], "offset": [1.5, -2, 3], "tint": "#ff000080",
    "turn": [10, 20, 30], "mode": "Beam", "modes": ["Press", "Tap"],
    "numbers": [3, 1, 2.0], "path": [[0, 0, 0], [1, 1, 1]],
    "notes": "Data/notes", "spawn": "Prefab/Spawned"
  }}]})");
  GameObject* go = Make("Prefab/Kinds");
  ASSERT_NE(go, nullptr);
  const Probe& p = *go->GetComponent<Probe>();
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.count, -7);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_EQ(p.label, "名字 \"quoted\"");
  EXPECT_EQ(p.size, glm::vec2(1, 2));
  EXPECT_EQ(p.offset, glm::vec3(1.5f, -2, 3));
  // The last pair of digits is alpha: hex 80 is 128, hence 128/255 and not exactly one half.
  EXPECT_EQ(p.tint, glm::vec4(1, 0, 0, 128.0f / 255.0f));
  EXPECT_EQ(p.mode, Mode::Beam);
  EXPECT_THAT(p.modes, ElementsAre(Mode::Press, Mode::Tap));
  // 2.0 is accepted for an int because it has no fractional part; a value such as 1.5 is an error.
  EXPECT_THAT(p.numbers, ElementsAre(3, 1, 2));
  EXPECT_THAT(p.path, ElementsAre(glm::vec3(0), glm::vec3(1)));
  ASSERT_NE(p.notes, nullptr);
  EXPECT_EQ(p.notes->Text(), "hello");
  // Compares pointers, not contents: loading the same path again must hand back the same shared
  // template.
  EXPECT_EQ(p.spawn, Load("Prefab/Spawned"));

  // Euler degrees turn the same way as a transform's euler angles.
  GameObject* reference = GameObject::Create("Reference");
  reference->transform->SetLocalEulerAngles({10, 20, 30});
  const glm::quat expected = reference->transform->LocalRotation();
  // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
  // the absolute value accepts both.
  EXPECT_NEAR(std::abs(glm::dot(p.turn, expected)), 1.0f, 1e-6f);
}

TEST_F(TemplateTest, ColourWithoutAlphaIsOpaqueAndNullClearsReferencesAndResources) {
  WriteTemplate("Prefab/Plain", R"({"components": [{"type": "Probe", "fields": {
    "tint": "#00FF00", "partner": null, "notes": null, "spawn": ""}}]})");
  GameObject* go = Make("Prefab/Plain");
  ASSERT_NE(go, nullptr);
  const Probe& p = *go->GetComponent<Probe>();
  EXPECT_EQ(p.tint, glm::vec4(0, 1, 0, 1));
  EXPECT_FALSE(p.partner);
  EXPECT_EQ(p.notes, nullptr);
  // An empty path counts as no resource, just like null.
  EXPECT_EQ(p.spawn, nullptr);
}

TEST_F(TemplateTest, AMissingResourceIsLoggedAndLeavesTheFieldEmpty) {
  WriteTemplate("Prefab/Icon", R"({"components": [{"type": "Probe", "fields": {"notes": "Data/none", "count": 4}}]})");
  LogCapture log;
  GameObject* go = Make("Prefab/Icon");
  ASSERT_NE(go, nullptr);
  // Unlike a malformed value, a missing resource does not fail the template: the object is made,
  // this field stays null and the others, such as count, are still stored.
  EXPECT_EQ(go->GetComponent<Probe>()->notes, nullptr);
  EXPECT_EQ(go->GetComponent<Probe>()->count, 4);
  EXPECT_EQ(log.Count(LogLevel::Error, "Icon.prefab"), 1);
  EXPECT_TRUE(log.Contains("field \"notes\""));
  EXPECT_TRUE(log.Contains("Data/none"));
}

TEST_F(TemplateTest, FieldsAreStoredInDeclarationOrderWhateverTheFileOrder) {
  // "rotation" before "position" in the file; scale applied last either way.
  WriteTemplate("Prefab/Order", R"({"transform": {"scale": [3, 3, 3], "rotation": [0, 0, 90], "position": [0, 1, 0]}})");
  GameObject* go = Make("Prefab/Order");
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->transform->LocalPosition(), glm::vec3(0, 1, 0));
  EXPECT_EQ(go->transform->LocalScale(), glm::vec3(3));
  // A turn of 90 degrees about z takes the right axis (1, 0, 0) to (0, 1, 0). The scale of 3 must
  // not lengthen the result.
  EXPECT_NEAR(glm::distance(go->transform->Right(), glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
