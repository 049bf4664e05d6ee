#include "engine/core/Log.h"
#include "engine/resources/TemplateFixture.h"

namespace engine {
namespace {

std::string Deep(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct HostileTemplate {
  const char* title;
  std::string json;
  const char* mentions;
  friend void PrintTo(const HostileTemplate& bad, std::ostream* out) { *out << bad.title; }
};

class HostileTemplates : public TemplateTest, public testing::WithParamInterface<HostileTemplate> {};

// Each is one log line naming the file and no template, never a throw or a stack overflow.
TEST_P(HostileTemplates, AreRefusedWithALineNamingTheFile) {
  WriteTemplate("Prefab/Bad", GetParam().json);
  LogCapture log;
  EXPECT_EQ(Load("Prefab/Bad"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "Bad.prefab"), 1);
  EXPECT_TRUE(log.Contains(GetParam().mentions)) << log.Lines().at(0).text.substr(0, 400);
  EXPECT_LT(log.Lines().at(0).text.size(), 600u);
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileTemplates,
    testing::Values(
        HostileTemplate{"NumberOutOfRange", R"({"components": [{"type": "Probe", "fields": {"speed": 1e400}}]})",
                        "number overflow"},
        HostileTemplate{"NestedDeeply", Deep(100000), "deeper than 512 levels"},
        HostileTemplate{"NestedDeeplyInAReference",
                        R"({"components": [{"type": "Probe", "fields": {"partner": {"ref": )" + Deep(100000) +
                            "}}}], \"children\": [{\"name\": \"Kid\"}]}",
                        "deeper than 512 levels"}),
    [](const testing::TestParamInfo<HostileTemplate>& param) { return param.param.title; });

TEST_F(TemplateTest, TemplateAndTextFilesThatCannotBeReadGiveALineWithTheReason) {
  std::filesystem::create_directories(dir.path / "Prefab" / "Folder.prefab");
  std::filesystem::create_directories(dir.path / "Folder.json");
  const std::filesystem::path big = dir.Write("Big.bytes", "");
  std::filesystem::resize_file(big, TextAsset::kMaxFileBytes + 1);
  {
    LogCapture log;
    EXPECT_EQ(Template::LoadFile(dir.path / "Prefab" / "Folder.prefab"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot be read: it is a directory"), 1);
  }
  {
    LogCapture log;
    EXPECT_EQ(TextAsset::LoadFile(dir.path / "Folder.json"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot be read: it is a directory"), 1);
  }
  {
    LogCapture log;
    EXPECT_EQ(TextAsset::LoadFile(big), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "over the limit of 16777216 bytes"), 1);
  }
  dir.Write("Notes.txt", std::string("a\0b", 3));
  const std::shared_ptr<TextAsset> notes = TextAsset::LoadFile(dir.path / "Notes.txt");
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->Text(), std::string("a\0b", 3));
}

}  // namespace
}  // namespace engine
