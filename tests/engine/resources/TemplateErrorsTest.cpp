/*
 * Feeds malformed template files to the loader, one table row per mistake, and checks that each
 * gives a null template, an empty scene and an error naming the file and the faulty part. FileText
 * turns a row into the text of Prefab/Bad, either verbatim or by wrapping the row's fields in a
 * Probe. One test body then loads the file, tries to instantiate it and searches the captured log
 * for the row's fragments, so a new mistake needs just a new row.
 */
#include <map>

#include "engine/core/Log.h"
#include "engine/resources/TemplateFixture.h"

namespace engine {
namespace {

struct BadTemplate {
  const char* title;
  const char* json;         // the whole file, or null to give a Probe these fields beside a child "Kid"
  // Used when json is null, so a row must set at least one of the two; json wins if both are set.
  const char* probeFields;
  std::vector<const char*> mentions;  // besides the file's name
  // Template path to JSON text, for rows whose mistake involves a second file. The default lets
  // the other rows leave it out.
  std::map<std::string, std::string> otherFiles = {};
  friend void PrintTo(const BadTemplate& bad, std::ostream* out) { *out << bad.title; }
};

// Kid carries a Marker and no Probe. The reference rows depend on that: "Kid/Nope" finds no
// object, "Kid" finds an object without the wanted component, and "Kid" with "Marker" names a
// component of the wrong type.
std::string FileText(const BadTemplate& bad) {
  if (bad.json) return bad.json;
  return std::string(R"({"components": [{"type": "Probe", "fields": )") + bad.probeFields +
         R"(}], "children": [{"name": "Kid", "components": [{"type": "Marker"}]}]})";
}

class TemplateErrors : public TemplateTest, public testing::WithParamInterface<BadTemplate> {};

TEST_P(TemplateErrors, AreLoggedWithFileAndFieldAndYieldNoTemplate) {
  const BadTemplate& bad = GetParam();
  for (const auto& [path, json] : bad.otherFiles) WriteTemplate(path, json);
  WriteTemplate("Prefab/Bad", FileText(bad));
  // Capturing has to begin before the load, which is when the errors are logged.
  LogCapture log;
  EXPECT_EQ(Load("Prefab/Bad"), nullptr);
  EXPECT_EQ(Make("Prefab/Bad"), nullptr);
  // A refused template must leave no half-built objects in the scene.
  EXPECT_TRUE(Scene::Current().Roots().empty());
  // A lower bound, not an exact count, as one bad file may be reported by more than one line.
  EXPECT_GE(log.Count(LogLevel::Error, "Bad.prefab"), 1);
  for (const char* fragment : bad.mentions) EXPECT_TRUE(log.Contains(fragment)) << "missing: " << fragment;
}

// Each title doubles as a test name, so it must be unique and made of letters, digits or
// underscores. Paths in the expected messages start with the file's name when the root has none:
// the child Deep in Prefab/Bad is reported as "Bad/Deep".
const BadTemplate kBadTemplates[] = {
    {"BadJson", R"({"name": "x", "components": [)", nullptr, {"not valid JSON"}},
    {"RootNotObject", "[1, 2]", nullptr, {"expected a JSON object"}},
    {"UnknownComponent", R"({"components": [{"type": "Rocket"}]})", nullptr, {"unknown component type \"Rocket\""}},
    {"AbstractComponent", R"({"components": [{"type": "AbstractPart"}]})", nullptr, {"abstract"}},
    {"TransformAsComponent", R"({"components": [{"type": "Transform"}]})", nullptr, {"component \"Transform\""}},
    {"UnknownObjectKey", R"({"childs": []})", nullptr, {"unknown key \"childs\""}},
    {"UnknownLayer", R"({"children": [{"name": "Deep", "layer": "Lava"}]})", nullptr,
     {"object \"Bad/Deep\"", "unknown layer \"Lava\""}},
    {"UnknownTransformField", R"({"transform": {"postion": [0, 0, 0]}})", nullptr, {"field \"postion\""}},
    {"UnknownField", nullptr, R"({"sped": 1})", {"component \"Probe\", field \"sped\"", "unknown field"}},
    {"WrongKindFloat", nullptr, R"({"speed": "fast"})", {"field \"speed\"", "expected a float"}},
    {"WrongKindInt", nullptr, R"({"count": 1.5})", {"field \"count\"", "expected an int"}},
    {"WrongKindBool", nullptr, R"({"flag": 1})", {"field \"flag\"", "expected a bool"}},
    {"WrongVectorLength", nullptr, R"({"offset": [1, 2]})", {"field \"offset\"", "vec3"}},
    {"WrongListElement", nullptr, R"({"numbers": [1, "two"]})", {"field \"numbers\"", "element 1"}},
    {"UnknownEnumValue", nullptr, R"({"mode": "Fly"})", {"field \"mode\"", "\"Fly\""}},
    {"BadColour", nullptr, R"({"tint": "#12345"})", {"field \"tint\"", "#12345"}},
    {"ResourceNotAPath", nullptr, R"({"notes": 3})", {"field \"notes\"", "resource path"}},
    {"BadReferencePath", nullptr, R"({"partner": {"ref": "Kid/Nope"}})",
     {"field \"partner\"", "no object at path \"Kid/Nope\""}},
    {"ReferenceToObjectWithoutTheComponent", nullptr, R"({"partner": {"ref": "Kid"}})",
     {"field \"partner\"", "has no Probe"}},
    {"ReferenceOfWrongType", nullptr, R"({"partner": {"ref": "Kid", "component": "Marker"}})",
     {"field \"partner\"", "\"Marker\" is not a Probe"}},
    {"ReferenceNotAnObject", nullptr, R"({"target": "Kid"})", {"field \"target\"", "expected a reference"}},
    {"ReferenceInAList", nullptr, R"({"team": [{"ref": ""}, {"ref": "Gone"}]})", {"field \"team\"", "element 1"}},
    {"MissingEmbeddedTemplate", R"({"children": [{"template": "Prefab/Nowhere"}]})", nullptr, {"Prefab/Nowhere"}},
    {"EmbedsItself", R"({"children": [{"template": "Prefab/Bad"}]})", nullptr, {"needs itself while loading"}},
    {"EmbedsABrokenTemplate", R"({"children": [{"template": "Prefab/Broken"}]})", nullptr,
     {"Broken.prefab", "field \"flag\"", "\"Prefab/Broken\" did not load"},
     {{"Prefab/Broken", R"({"components": [{"type": "Probe", "fields": {"flag": 1}}]})"}}},
};

INSTANTIATE_TEST_SUITE_P(Malformed, TemplateErrors, testing::ValuesIn(kBadTemplates),
                         [](const testing::TestParamInfo<BadTemplate>& param) { return param.param.title; });

}  // namespace
}  // namespace engine
