// Resource names are game paths: a name that is absolute, steps out with "..", or finds a file
// that resolves outside every asset root is refused with a log line naming it, and loads as null
// like a missing resource; names that stay inside load as before.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/TemplateFixture.h"

namespace engine {
namespace {

struct NameCase {
  const char* title;
  // The name asked for, given the folder outside the root that holds "secret.txt".
  std::function<std::string(const std::filesystem::path& outside)> name;
  bool refused;
  const char* why;  // part of the refusal's log line
  friend void PrintTo(const NameCase& c, std::ostream* out) { *out << c.title; }
};

std::string Outside(const std::filesystem::path& outside) { return outside.filename().string(); }

const NameCase kNames[] = {
    {"Plain", [](auto&) { return std::string("Text/ok"); }, false, ""},
    {"DotStep", [](auto&) { return std::string("Text/./ok"); }, false, ""},
    {"LinkInsideTheRoot", [](auto&) { return std::string("Text/alias"); }, false, ""},
    {"LinkIntoTheOtherRoot", [](auto&) { return std::string("Text/cross"); }, false, ""},
    {"AbsolutePath", [](auto& outside) { return (outside / "secret").string(); }, true, "not an absolute path"},
    {"ParentSteps", [](auto& outside) { return "../" + Outside(outside) + "/secret"; }, true, "\"..\""},
    {"ParentStepsInside", [](auto& outside) { return "Text/../../" + Outside(outside) + "/secret"; }, true, "\"..\""},
    {"HarmlessLookingParentStep", [](auto&) { return std::string("Text/../Text/ok"); }, true, "\"..\""},
    {"LinkOutOfTheRoot", [](auto&) { return std::string("Text/link"); }, true, "outside the asset folders"},
    {"LinkedFolderOutOfTheRoot", [](auto&) { return std::string("Linked/secret"); }, true, "outside the asset folders"},
    {"NulInTheName", [](auto&) { return std::string("Text/ok\0/../../x", 16); }, true, "NUL"},
};

class ResourceNames : public TemplateTest, public testing::WithParamInterface<NameCase> {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    Resources::SetRoots({dir.path, otherRoot.path});
    otherRoot.Write("Text/other.txt", "inside");
    outside.Write("secret.txt", "the player's private file");
    dir.Write("Text/ok.txt", "inside");
    std::filesystem::create_symlink(dir.path / "Text/ok.txt", dir.path / "Text/alias.txt");
    std::filesystem::create_symlink(otherRoot.path / "Text/other.txt", dir.path / "Text/cross.txt");
    std::filesystem::create_symlink(outside.path / "secret.txt", dir.path / "Text/link.txt");
    std::filesystem::create_directory_symlink(outside.path, dir.path / "Linked");
  }
  TempDir otherRoot;
  TempDir outside;
};

TEST_P(ResourceNames, OnlyNamesInsideTheRootLoad) {
  const NameCase& c = GetParam();
  const std::string name = c.name(outside.path);
  LogCapture log;
  const std::shared_ptr<TextAsset> asset = Resources::Load<TextAsset>(name);
  if (!c.refused) {
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->Text(), "inside");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    return;
  }
  EXPECT_EQ(asset, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "is refused"), 1);
  EXPECT_TRUE(log.Contains("\"" + name + "\" is refused")) << "the line names the refused name";
  EXPECT_TRUE(log.Contains(c.why)) << "missing: " << c.why;
  // Refused once: the miss is cached like a missing resource's.
  EXPECT_EQ(Resources::Load<TextAsset>(name), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "is refused"), 1);
}

INSTANTIATE_TEST_SUITE_P(Names, ResourceNames, testing::ValuesIn(kNames),
                         [](const testing::TestParamInfo<NameCase>& param) { return param.param.title; });

// A template field naming a file outside the root leaves the field empty, as a missing one does.
TEST_F(ResourceNames, ATemplateFieldOutsideTheRootStaysEmpty) {
  const std::string name = "../" + Outside(outside.path) + "/secret";
  WriteTemplate("Prefab/Reader", R"({"components": [{"type": "Probe", "fields": {"notes": ")" + name + R"("}}]})");
  LogCapture log;
  GameObject* go = Make("Prefab/Reader");
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->GetComponent<Probe>()->notes, nullptr);
  EXPECT_TRUE(log.Contains("\"" + name + "\" is refused"));
  EXPECT_TRUE(log.Contains("no resource at"));
}

}  // namespace
}  // namespace engine
