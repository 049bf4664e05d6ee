// Hostile template files: nesting, embedding that multiplies or loops, and values no reader can
// print recursively. Each is logged and loads as null (nothing instantiated); files just inside
// the limits still load whole.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/TemplateFixture.h"
#include "engine/resources/TemplateParser.h"

namespace engine {
namespace {

using Files = std::map<std::string, std::string>;

// An object with `levels` objects nested inside it, the innermost being `innermost`.
std::string Nested(int levels, const std::string& innermost = "{}") {
  std::string json;
  // Nested(2) gives {"children": [{"children": [{}]}]}, which is three objects deep. The depth is
  // levels + 1, so Nested(kMaxDepth - 1) just reaches the limit and Nested(kMaxDepth) is one past
  // it.
  for (int i = 0; i < levels; ++i) json += R"({"children": [)";
  json += innermost;
  for (int i = 0; i < levels; ++i) json += "]}";
  return json;
}

std::string Repeated(const std::string& item, int times) {
  std::string list;
  for (int i = 0; i < times; ++i) list += (i ? ", " : "") + item;
  return list;
}

// Prefab/T0 is one object; each Prefab/Tk embeds Prefab/T(k-1) `times` times.
Files Multiplying(int files, int times) {
  // An embedding entry and the root of the template it names are one object, so with 8 embeddings
  // Tk has 1 + 8 * T(k-1) objects: 1, 9, 73, 585, 4681 and then 37449 for T5, which is the first
  // to be refused.
  Files out{{"Prefab/T0", "{}"}};
  for (int k = 1; k < files; ++k) {
    out["Prefab/T" + std::to_string(k)] =
        R"({"children": [)" + Repeated(R"({"template": "Prefab/T)" + std::to_string(k - 1) + R"("})", times) + "]}";
  }
  return out;
}

struct HostileTemplate {
  const char* title;
  // A function, so that the large texts are built when their test runs and not when the table is
  // set up.
  std::function<Files()> files;
  const char* loaded;                 // the template the test loads
  bool loads;                         // false: null, logged with each of `mentions`
  std::vector<std::string> mentions;
  friend void PrintTo(const HostileTemplate& h, std::ostream* out) { *out << h.title; }
};

// The limits as text, so that the expected messages follow the parser's constants. Globals in one
// file are initialised from top to bottom, so these have to stay above kHostile, which uses them.
const std::string kDepth = std::to_string(TemplateParser::kMaxDepth);
const std::string kNodes = std::to_string(TemplateParser::kMaxNodes);
const std::string kBytes = std::to_string(TemplateParser::kMaxExpandedBytes);

const HostileTemplate kHostile[] = {
    {"ChildrenTenThousandDeep", [] { return Files{{"Prefab/Bad", Nested(10000)}}; }, "Prefab/Bad", false,
     // Turned away by the JSON reader's own depth limit before the template's is reached.
     {"Bad.prefab", "nest deeper than"}},
    {"NestingJustInsideTheLimit", [] { return Files{{"Prefab/Bad", Nested(TemplateParser::kMaxDepth - 1)}}; },
     "Prefab/Bad", true, {}},
    {"NestingJustPastTheLimit", [] { return Files{{"Prefab/Bad", Nested(TemplateParser::kMaxDepth)}}; },
     "Prefab/Bad", false, {"nest deeper than " + kDepth}},
    {"NestingPastTheLimitThroughAnEmbeddedTemplate",
     [] {
       // Inner is 41 objects deep by itself, and Bad puts it under 30 more, which makes 71. The
       // error has to name Bad, the file whose embedding goes past the limit.
       return Files{{"Prefab/Inner", Nested(40)}, {"Prefab/Bad", Nested(30, R"({"template": "Prefab/Inner"})")}};
     },
     "Prefab/Bad", false, {"Bad.prefab", "with the embedded template \"Prefab/Inner\"", "nest deeper than " + kDepth}},
    {"EightSmallFilesEmbeddingEachOtherEightTimes", [] { return Multiplying(8, 8); }, "Prefab/T7", false,
     {"T5.prefab", "more than " + kNodes + " objects", "\"Prefab/T5\" did not load", "T7.prefab"}},
    {"ObjectsJustInsideTheLimit",
     [] { return Files{{"Prefab/Bad", R"({"children": [)" + Repeated("{}", TemplateParser::kMaxNodes - 1) + "]}"}}; },
     "Prefab/Bad", true, {}},
    {"ObjectsJustPastTheLimit",
     [] { return Files{{"Prefab/Bad", R"({"children": [)" + Repeated("{}", TemplateParser::kMaxNodes) + "]}"}}; },
     "Prefab/Bad", false, {"more than " + kNodes + " objects"}},
    {"ValuesMultipliedThroughEmbedding",
     [] {
       Files files = Multiplying(4, 8);
       // The list takes 20000 * 5 + 19999 * 2 = 139998 bytes. T1 holds 8 copies and T2 holds 64,
       // nearly 9 million bytes in only 73 objects, so it is the byte limit that stops T2 and not
       // the object limit.
       files["Prefab/T0"] = R"({"components": [{"type": "Probe", "fields": {"numbers": [)" + Repeated("12345", 20000) +
                            "]}}]}";
       return files;
     },
     "Prefab/T3", false, {"T2.prefab", "more than " + kBytes + " bytes of template text", "\"Prefab/T2\" did not load"}},
    {"FileLargerThanTheLimit",
     [] {
       // The name alone is as long as the limit, so the JSON around it takes the file over.
       return Files{{"Prefab/Bad", R"({"name": ")" + std::string(TemplateParser::kMaxExpandedBytes, 'x') + R"("})"}};
     },
     // Refused by the file's size, before it is read.
     "Prefab/Bad", false, {"Bad.prefab", "bytes, over"}},
    {"TwoTemplatesEmbeddingEachOther",
     [] {
       // Loading A starts B, which asks for A while A is still loading. That request is refused,
       // so B fails and then A does.
       return Files{{"Prefab/A", R"({"children": [{"template": "Prefab/B"}]})"},
                    {"Prefab/B", R"({"children": [{"template": "Prefab/A"}]})"}};
     },
     "Prefab/A", false, {"A.prefab", "needs itself while loading", "\"Prefab/B\" did not load"}},
    {"ALongChainOfRootEmbeddings",
     [] {
       Files files{{"Prefab/C0", "{}"}};
       for (int k = 1; k <= 1000; ++k) {
         // The embedding is at the root, so it adds no object and no nesting: C1000 would still be
         // a single object. What grows is the number of loads under way inside one another, which
         // needs its own limit.
         files["Prefab/C" + std::to_string(k)] = R"({"template": "Prefab/C)" + std::to_string(k - 1) + R"("})";
       }
       return files;
     },
     "Prefab/C1000", false, {"load inside one another (embedded or as fields) more than " + kDepth + " deep"}},
    {"NumberBeyondADouble",
     [] { return Files{{"Prefab/Bad", R"({"components": [{"type": "Probe", "fields": {"speed": 1e400}}]})"}}; },
     "Prefab/Bad", false, {"Bad.prefab", "not readable JSON"}},
    {"ReferenceNestedAHundredThousandDeep",
     [] {
       // Opening and closing brackets balance, so the text is well formed and its depth is the
       // reason for the refusal.
       return Files{{"Prefab/Bad", R"({"components": [{"type": "Probe", "fields": {"target": )" +
                                       std::string(100000, '[') + std::string(100000, ']') + "}}]}"}};
     },
     "Prefab/Bad", false, {"Bad.prefab", "nest deeper than"}},
};

class TemplateLimits : public TemplateTest, public testing::WithParamInterface<HostileTemplate> {};

TEST_P(TemplateLimits, HostileFilesAreLoggedAndMakeNothing) {
  const HostileTemplate& hostile = GetParam();
  for (const auto& [path, json] : hostile.files()) WriteTemplate(path, json);
  LogCapture log;
  const std::shared_ptr<Template> loaded = Load(hostile.loaded);
  // Covers both kinds of row: a template past a limit must be null and one just inside must not
  // be.
  EXPECT_EQ(loaded != nullptr, hostile.loads);
  for (const std::string& fragment : hostile.mentions) EXPECT_TRUE(log.Contains(fragment)) << "missing: " << fragment;
  if (!hostile.loads) {
    // A failure deep in a chain of embeddings may be logged for several files, so this is a lower
    // bound.
    EXPECT_GE(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(Instantiate(loaded), nullptr);
    EXPECT_TRUE(Scene::Current().Roots().empty());
    return;
  }
  // A file inside the limits must load without an error, so nothing may be dropped with a
  // complaint.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  GameObject* root = Instantiate(loaded);
  ASSERT_NE(root, nullptr);
  // As many objects in the scene as nodes in the template: the tree was built whole and not cut
  // off at the limit.
  EXPECT_EQ(Scene::Current().ObjectCount(), static_cast<int>(loaded->Nodes().size()));
}

INSTANTIATE_TEST_SUITE_P(Files, TemplateLimits, testing::ValuesIn(kHostile),
                         [](const testing::TestParamInfo<HostileTemplate>& param) { return param.param.title; });

}  // namespace
}  // namespace engine
