/*
 * Feeds malformed, oversized and deeply nested input to the template and text loaders and checks
 * that each refusal is a null result with one short error line. Small helpers build the large JSON
 * texts, a parameterized test runs each one through a template file, and a last test covers
 * directories, a file over the size limit and text with a zero byte, which must load unchanged.
 */
#include "engine/core/Log.h"
#include "engine/resources/TemplateFixture.h"

namespace engine {
namespace {

// Deep(3) gives [[[]]], which is well-formed JSON, so depth is the only ground for refusing it.
std::string Deep(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }
std::string LongString() { return "\"" + std::string(100000, 'x') + "\""; }
// The first zero is written up front and the loop adds 99999 more, matching the 100000 values the
// error line has to report.
std::string LongList() {
  std::string list = "[0";
  for (int i = 1; i < 100000; ++i) list += ",0";
  return list + "]";
}
// The argument is pasted in as raw JSON, so it must be a complete object.
std::string ProbeFields(const std::string& fields) {
  return R"({"components": [{"type": "Probe", "fields": )" + fields + "}], \"children\": [{\"name\": \"Kid\"}]}";
}
std::string TweenFields(const std::string& fields) {
  return R"({"components": [{"type": "TweenAnimation", "fields": )" + fields + "}]}";
}

struct HostileTemplate {
  const char* title;
  std::string json;
  const char* mentions;
  // GoogleTest finds this by argument-dependent lookup and prints the title in place of the whole
  // case.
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
  // Inputs here run to 100000 bytes and more, so this bound shows that the line cuts long values
  // instead of copying them.
  EXPECT_LT(log.Lines().at(0).text.size(), 600u);
}

// The titles become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileTemplates,
    testing::Values(
        HostileTemplate{"NumberOutOfRange", R"({"components": [{"type": "Probe", "fields": {"speed": 1e400}}]})",
                        "number overflow"},
        HostileTemplate{"NestedDeeply", Deep(100000), "deeper than 512 levels"},
        HostileTemplate{"NestedDeeplyInAReference",
                        R"({"components": [{"type": "Probe", "fields": {"partner": {"ref": )" + Deep(100000) +
                            "}}}], \"children\": [{\"name\": \"Kid\"}]}",
                        "deeper than 512 levels"},
        // Values in error lines are named in a few words, however long the file has them.
        HostileTemplate{"ReferenceIsALongString", ProbeFields(R"({"partner": )" + LongString() + "}"),
                        "expected a reference {\"ref\": \"path\", \"component\": \"Type\"}, got the string \"xxx"},
        HostileTemplate{"ListenerIsALongString", TweenFields(R"({"onComplete": [)" + LongString() + "]}"),
                        "(cut, 100000 bytes)"},
        HostileTemplate{"ListenerIsALongList", TweenFields(R"({"onComplete": [)" + LongList() + "]}"),
                        "got an array of 100000 values"},
        HostileTemplate{"IntWithAFraction", ProbeFields(R"({"count": 1.5})"), "expected an int, got the number 1.5"},
        HostileTemplate{"FloatOutOfRange", ProbeFields(R"({"speed": 1e300})"),
                        "float out of range: the number 1e+300"},
        HostileTemplate{"LayerOutOfRange", R"({"layer": 99})", "layer 99 is out of range"},
        HostileTemplate{"MaskLayerOutOfRange",
                        R"({"components": [{"type": "Camera", "fields": {"cullingMask": [40.0]}}]})",
                        "layer 40 is out of range"}),
    [](const testing::TestParamInfo<HostileTemplate>& param) { return param.param.title; });

TEST_F(TemplateTest, TemplateAndTextFilesThatCannotBeReadGiveALineWithTheReason) {
  // Both directories carry the name of a loadable file, so a check that the path merely exists
  // would let them through.
  std::filesystem::create_directories(dir.path / "Prefab" / "Folder.prefab");
  std::filesystem::create_directories(dir.path / "Folder.json");
  const std::filesystem::path big = dir.Write("Big.bytes", "");
  // One byte over the limit is the smallest size that must be refused, and resizing an empty file
  // avoids writing out the content.
  std::filesystem::resize_file(big, TextAsset::kMaxFileBytes + 1);
  {
    // Each block has its own capture, so the directory message expected once here does not add to
    // the count in the next.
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
  // The explicit length keeps the zero byte and the b; without it the string would end after the
  // a.
  dir.Write("Notes.txt", std::string("a\0b", 3));
  const std::shared_ptr<TextAsset> notes = TextAsset::LoadFile(dir.path / "Notes.txt");
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->Text(), std::string("a\0b", 3));
}

}  // namespace
}  // namespace engine
