// Templates that carry the engine's own components: one per area, instantiated and checked
// through the components' behaviour, and typos refused with the file and field named.
#include <gmock/gmock.h>

#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Layers.h"
#include "engine/resources/TemplateFixture.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Records the messages template-wired listeners send it.
class Receiver : public Component {
 public:
  // Folds method and argument into one string, so OnSlid with the argument panel is stored as
  // OnSlid(panel) and a test can compare content, order and count in one step.
  bool OnMessage(std::string_view method, std::string_view argument) override {
    messages.push_back(std::string(method) + "(" + std::string(argument) + ")");
    return true;
  }
  std::vector<std::string> messages;
};

class CountingBehaviour : public StateMachineBehaviour {
 public:
  // Static because the registry is given only the class and a name, so the tests hold no instance
  // to ask. The count outlives a test, which is why SetUp sets it back to zero.
  static inline int enters = 0;
  void OnStateEnter(Animator&, const AnimatorStateInfo&) override { ++enters; }
};

// Adds a message receiver and a state behaviour that templates can name, and fixes the screen at
// 1920x1080 so that layout results can be written as plain pixel numbers. The behaviour's
// registration and the screen size are undone in TearDown.
class EngineTemplateTest : public TemplateTest {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    ComponentRegistry::Instance().Register<Receiver>("Receiver");
    StateBehaviourRegistry::Instance().Register<CountingBehaviour>("CountingBehaviour");
    CountingBehaviour::enters = 0;
    // Has to be read before SetSize below, or TearDown would restore the test size instead of the
    // earlier one.
    savedSize = {Screen::Width(), Screen::Height()};
    Screen::SetSize(1920, 1080);
  }
  void TearDown() override {
    StateBehaviourRegistry::Instance().Unregister("CountingBehaviour");
    // Input is global, and the button test ends with a touch still in its Began phase, which must
    // not reach the next test.
    Input::Reset();
    TemplateTest::TearDown();
    Screen::SetSize(savedSize.x, savedSize.y);
  }
  // The cast is unchecked, so go must be an object whose transform really is a RectTransform, such
  // as one given a "rectTransform" in its template.
  static Rect ScreenRect(GameObject* go) { return static_cast<RectTransform*>(go->transform)->GetScreenRect(); }

  glm::ivec2 savedSize{0};
};

TEST_F(EngineTemplateTest, RenderObjectsShareTheirMeshesAndMaterialsAcrossInstances) {
  // Written before the template is made, because Hull uses this material directly and Wing uses it
  // as the base of a tint.
  dir.Write("Material/Rock.mat", R"({"shader": "unlit", "color": [0, 0, 1, 1]})");
  WriteTemplate("Prefab/Ship", R"({"children": [
    {"name": "Eye", "components": [{"type": "Camera", "fields": {
       "fieldOfView": 40, "nearClipPlane": 0.5, "farClipPlane": 200, "clearFlags": "SolidColor",
       "backgroundColor": "#102030", "cullingMask": ["Default", "HeavenlyBody"], "depth": -1}}]},
    {"name": "Hull", "components": [{"type": "MeshRenderer", "fields": {
       "mesh": "Sphere", "sharedMaterial": "Material/Rock"}}]},
    {"name": "Wing", "components": [{"type": "MeshRenderer", "fields": {
       "mesh": {"primitive": "Capsule", "radius": 0.2, "height": 1},
       "sharedMaterial": {"base": "Material/Rock", "color": "#ff0000"}}}]},
    {"name": "Beam", "components": [{"type": "LineRenderer", "fields": {
       "sharedMaterial": {"shader": "additive", "color": [0, 1, 0, 1]}, "width": 0.5, "endWidth": 0.1,
       "positions": [[0, 0, 0], [0, 0, 5]], "useWorldSpace": false, "textureMode": "Tile"}}]}
  ]})");
  // Two instances of the same template, so the checks below can compare pointers across ships and
  // tell shared assets from equal copies.
  GameObject* a = Make("Prefab/Ship");
  GameObject* b = Make("Prefab/Ship");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);

  const Camera* camera = Child(a, "Eye")->GetComponent<Camera>();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
  EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.5f);
  EXPECT_FLOAT_EQ(camera->farClipPlane, 200);
  EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
  // The hex digits 10, 20 and 30 are 16, 32 and 48; with no alpha digits given, alpha is full.
  EXPECT_EQ(camera->backgroundColor, glm::vec4(16, 32, 48, 255) / 255.0f);
  // The list of layer names becomes one mask with the bits of both layers combined.
  EXPECT_EQ(camera->cullingMask, Layers::Mask(Layers::kDefault) | Layers::Mask(Layers::kHeavenlyBody));
  // Both ships bring an Eye of depth -1, so this checks the tie as well: the camera of the ship
  // made first is chosen.
  EXPECT_EQ(Camera::Main(), camera) << "the lowest depth; the first of equals";

  const auto renderer = [](GameObject* ship, const char* part) { return Child(ship, part)->GetComponent<MeshRenderer>(); };
  EXPECT_EQ(renderer(a, "Hull")->mesh, MeshPrimitives::Shared("Sphere"));
  EXPECT_EQ(renderer(a, "Hull")->sharedMaterial, Resources::Load<Material>("Material/Rock"));
  EXPECT_EQ(renderer(a, "Hull")->sharedMaterial->color, glm::vec4(0, 0, 1, 1));

  const MeshRenderer* wing = renderer(a, "Wing");
  ASSERT_NE(wing->mesh, nullptr);
  EXPECT_NE(wing->mesh, MeshPrimitives::Shared("Capsule")) << "other proportions make their own mesh";
  // The height includes the round caps: half of 1 is 0.5, whereas caps added on top would give 0.5
  // + 0.2 = 0.7.
  EXPECT_NEAR(wing->mesh->BoundsRadius(), 0.5f, 1e-4f) << "a capsule 1 high";
  EXPECT_EQ(wing->mesh, renderer(b, "Wing")->mesh) << "one mesh per template, so instances draw instanced";
  ASSERT_NE(wing->sharedMaterial, nullptr);
  EXPECT_EQ(wing->sharedMaterial->color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(wing->sharedMaterial->shader, ShaderKind::Unlit) << "a tint keeps the base material's shader";
  EXPECT_EQ(wing->sharedMaterial, renderer(b, "Wing")->sharedMaterial);
  EXPECT_EQ(Resources::Load<Material>("Material/Rock")->color, glm::vec4(0, 0, 1, 1)) << "the base is untouched";

  const LineRenderer* beam = Child(a, "Beam")->GetComponent<LineRenderer>();
  // "width" 0.5 applies to both ends and "endWidth" then replaces the far one, so only the start
  // keeps 0.5.
  EXPECT_FLOAT_EQ(beam->startWidth, 0.5f);
  EXPECT_FLOAT_EQ(beam->endWidth, 0.1f) << "the per-end width refines \"width\"";
  EXPECT_THAT(beam->Positions(), ::testing::ElementsAre(glm::vec3(0), glm::vec3(0, 0, 5)));
  EXPECT_FALSE(beam->useWorldSpace);
  EXPECT_EQ(beam->textureMode, LineTextureMode::Tile);
  EXPECT_EQ(beam->sharedMaterial->shader, ShaderKind::Additive);
}

TEST_F(EngineTemplateTest, CanvasHierarchyLaysOutAndTheButtonTintsItsTargetGraphic) {
  WriteTemplate("Prefab/UI/Menu", R"({
    "rectTransform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [1920, 1080]},
    "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "fields": {"referenceResolution": [1920, 1080]}}],
    "children": [
      {"name": "Bar", "rectTransform": {"sizeDelta": [800, 200]},
       "components": [{"type": "HorizontalLayoutGroup", "fields": {
         "padding": {"left": 10}, "spacing": 20, "childAlignment": "MiddleLeft"}}],
       "children": [
         {"name": "Play", "rectTransform": {"sizeDelta": [200, 100]},
          "components": [{"type": "Button", "fields": {"targetGraphic": {"ref": "Bar/Play/Bg"}, "pressedColor": "#ff0000"}}],
          "children": [
            {"name": "Bg", "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             "components": [{"type": "Image", "fields": {"color": "#00ff00", "type": "Sliced", "border": [4, 4, 4, 4]}}]},
            {"name": "Label", "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             "components": [{"type": "Text", "fields": {"text": "开始", "fontSize": 40, "alignment": "MiddleCenter",
                                                        "raycastTarget": false}}]}]},
         {"name": "Quit", "rectTransform": {"sizeDelta": [100, 100]}}]}]})");
  GameObject* menu = Make("Prefab/UI/Menu");
  ASSERT_NE(menu, nullptr);
  // One frame has to run before the rectangles are read, so that the canvas and the layout group
  // can place their children.
  Step();

  // The bar is centred on the 1920x1080 canvas; its row starts after the padding.
  EXPECT_FLOAT_EQ(ScreenRect(Child(menu, "Bar")).x, 560);
  // The bar starts at (1920 - 800) / 2 = 560. Play follows the left padding at 560 + 10 = 570, and
  // Quit follows Play's width and the spacing at 570 + 200 + 20 = 790.
  EXPECT_FLOAT_EQ(ScreenRect(Child(menu, "Bar/Play")).x, 570);
  EXPECT_FLOAT_EQ(ScreenRect(Child(menu, "Bar/Quit")).x, 790);
  EXPECT_FLOAT_EQ(ScreenRect(Child(menu, "Bar/Play/Bg")).width, 200) << "stretched over its parent";

  const Text* label = Child(menu, "Bar/Play/Label")->GetComponent<Text>();
  EXPECT_EQ(label->text, "开始");
  EXPECT_EQ(label->fontSize, 40);
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  EXPECT_FALSE(label->raycastTarget);
  const Image* bg = Child(menu, "Bar/Play/Bg")->GetComponent<Image>();
  EXPECT_EQ(bg->type, Image::Type::Sliced);
  EXPECT_EQ(bg->color, glm::vec4(0, 1, 0, 1));

  const Button* play = Child(menu, "Bar/Play")->GetComponent<Button>();
  // The path "Bar/Play/Bg" starts at the template's root, not at the button that holds the
  // reference.
  EXPECT_EQ(play->GetTargetGraphic(), bg);
  // The touch begins at Play's centre, x = 570 + 100 = 670. Bg and Label both stretch over that
  // point, and Label has raycastTarget off.
  Input::SetFrame({Touch{1, ScreenRect(Child(menu, "Bar/Play")).Center(), {}, TouchPhase::Began}}, glm::vec2(-1.0f));
  Step();
  EXPECT_TRUE(play->IsPressed());
  // Tint is held apart from the image's own colour: multiplying the pressed red by the green would
  // give black, not red.
  EXPECT_EQ(bg->Tint(), glm::vec4(1, 0, 0, 1)) << "the pressed colour lands on the referenced graphic";
}

TEST_F(EngineTemplateTest, AnimatorPlaysItsInlineControllerWithRegisteredBehaviours) {
  WriteTemplate("Prefab/Pop", R"({"components": [{"type": "Animator", "fields": {"speed": 2, "controller": {
    "states": [
      {"name": "Grow", "behaviours": ["CountingBehaviour"],
       "clip": {"length": 1, "tracks": [{"property": "scale.x", "keys": [[0, 1], [1, 3]]}]},
       "transitions": [{"to": "Done", "exitTime": 1}]},
      {"name": "Done"}]}}}]})");
  GameObject* go = Make("Prefab/Pop");
  ASSERT_NE(go, nullptr);
  // A frame of no length lets the animator start in Grow without using up clip time, which keeps
  // the sums below exact.
  Step(0.0f);
  Step(0.25f);
  const Animator* animator = go->GetComponent<Animator>();
  EXPECT_TRUE(animator->IsInState("Grow"));
  // 0.25 s at speed 2 is 0.5 s into the clip, so the x scale is halfway from 1 to 3.
  EXPECT_NEAR(go->transform->LocalScale().x, 2.0f, 1e-4f) << "speed 2: half the clip after a quarter second";
  // Two frames have run in Grow by now, and entering still counts once.
  EXPECT_EQ(CountingBehaviour::enters, 1);
  // Two more quarter seconds at speed 2 add 1 s of clip time to the 0.5 s already played, which
  // goes past the exitTime of 1.
  StepFrames(2, 0.25f);
  EXPECT_TRUE(animator->IsInState("Done"));
}

TEST_F(EngineTemplateTest, TweenAnimationMovesOnPlayAndSendsItsWiredCompletion) {
  // The tween sits on the child Panel and the Receiver on the root, so the completion message has
  // to pass from one object to another.
  WriteTemplate("Prefab/Slide", R"({"components": [{"type": "Receiver"}], "children": [
    {"name": "Panel", "components": [{"type": "TweenAnimation", "fields": {
      "type": "LocalMove", "to": [10, 0, 0], "duration": 1, "ease": "Linear", "autoPlay": false,
      "onComplete": [{"target": {"ref": ""}, "method": "OnSlid", "argument": "panel"}]}}]}]})");
  GameObject* go = Make("Prefab/Slide");
  ASSERT_NE(go, nullptr);
  GameObject* panel = Child(go, "Panel");
  TweenAnimation* tween = panel->GetComponent<TweenAnimation>();
  // These frames run before DOPlay and must not count towards the duration. If they did, the 0.5 s
  // played afterwards would end the move at 10 instead of 5.
  StepFrames(2, 0.25f);
  EXPECT_EQ(panel->transform->LocalPosition().x, 0) << "autoPlay off";
  tween->DOPlay();
  StepFrames(2, 0.25f);
  EXPECT_FLOAT_EQ(panel->transform->LocalPosition().x, 5);
  // Halfway through the move the listener must still be silent.
  EXPECT_TRUE(go->GetComponent<Receiver>()->messages.empty());
  StepFrames(2, 0.25f);
  EXPECT_FLOAT_EQ(panel->transform->LocalPosition().x, 10);
  // ElementsAre also fixes the count, so a completion sent twice would fail here.
  EXPECT_THAT(go->GetComponent<Receiver>()->messages, ::testing::ElementsAre("OnSlid(panel)"));
}

// One wrong component field. The field is the top-level one even when the mistake lies deeper:
// "lft" inside "padding" is reported under padding. The detail is either the wrong word itself, as
// there, or a valid spelling the error should offer, such as fieldOfView for fieldOfVeiw.
struct TypoCase {
  const char* name;
  const char* component;
  const char* fields;
  const char* field;   // named in the error
  const char* detail;  // also in the error
};

class TemplateTypoTest : public EngineTemplateTest, public ::testing::WithParamInterface<TypoCase> {};

// One bad field refuses the whole template, so Load gives null. A missing asset is treated
// differently: it is logged and the object is still made.
TEST_P(TemplateTypoTest, RefusesTheTemplateNamingFileAndField) {
  const TypoCase& c = GetParam();
  // Wraps the case's fields in a template with a single component, so fields must be a complete
  // JSON object of its own.
  WriteTemplate("Prefab/Typo", std::string(R"({"components": [{"type": ")") + c.component + R"(", "fields": )" +
                                   c.fields + "}]}");
  LogCapture log;
  EXPECT_EQ(Load("Prefab/Typo"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "Typo.prefab"), 1);
  EXPECT_TRUE(log.Contains(std::string("field \"") + c.field + "\"")) << log.Lines().back().text;
  EXPECT_TRUE(log.Contains(c.detail)) << log.Lines().back().text;
}

// Each case's name becomes part of a test name. GoogleTest accepts only letters, digits and
// underscores there and needs the names to be unique, so a new case must follow that.
INSTANTIATE_TEST_SUITE_P(
    Fields, TemplateTypoTest,
    ::testing::Values(
        TypoCase{"FieldName", "Camera", R"({"fieldOfVeiw": 40})", "fieldOfVeiw", "fieldOfView"},
        TypoCase{"EnumValue", "Camera", R"({"clearFlags": "Solid"})", "clearFlags", "SolidColor"},
        TypoCase{"Layer", "Camera", R"({"cullingMask": ["Heavenly"]})", "cullingMask", "Heavenly"},
        TypoCase{"Primitive", "MeshRenderer", R"({"mesh": "Capsul"})", "mesh", "Capsule"},
        TypoCase{"PrimitiveParameter", "MeshRenderer", R"({"mesh": {"primitive": "Sphere", "radus": 1}})", "mesh",
                 "radus"},
        TypoCase{"HugeSegmentCount", "MeshRenderer", R"({"mesh": {"primitive": "Torus", "segments": 100000}})",
                 "mesh", "segments"},
        TypoCase{"TintKey", "MeshRenderer", R"({"sharedMaterial": {"base": "Material/X", "colour": [1, 0, 0, 1]}})",
                 "sharedMaterial", "colour"},
        TypoCase{"Ease", "TweenAnimation", R"({"ease": "OutQaud"})", "ease", "OutQuad"},
        TypoCase{"Alignment", "Text", R"({"alignment": "Centre"})", "alignment", "MiddleCenter"},
        TypoCase{"Padding", "VerticalLayoutGroup", R"({"padding": {"lft": 2}})", "padding", "lft"},
        TypoCase{"Behaviour", "Animator", R"({"controller": {"states": [{"name": "A", "behaviours": ["Nope"]}]}})",
                 "controller", "Nope"},
        TypoCase{"ListenerKey", "TweenAnimation", R"({"onComplete": [{"target": {"ref": ""}, "metod": "A"}]})",
                 "onComplete", "metod"}),
    [](const ::testing::TestParamInfo<TypoCase>& param) { return std::string(param.param.name); });

TEST_F(EngineTemplateTest, MissingAssetsAreLoggedAndLeaveTheirFieldsEmpty) {
  WriteTemplate("Prefab/Loose", R"({"components": [
    {"type": "MeshRenderer", "fields": {"mesh": "Box", "sharedMaterial": "Material/None"}},
    {"type": "AudioSource", "fields": {"clip": "Sound/None", "loop": true, "volume": 0.5}},
    {"type": "Animator", "fields": {"controller": "Anim/None"}}]})");
  // Starts before Make, so errors are caught whether they come from loading the template or from
  // instantiating it.
  LogCapture log;
  GameObject* go = Make("Prefab/Loose");
  ASSERT_NE(go, nullptr);
  // One line each for the material, the clip and the controller. The mesh "Box" is a built-in
  // primitive and adds none.
  EXPECT_EQ(log.Count(LogLevel::Error, "Loose.prefab"), 3);
  EXPECT_EQ(go->GetComponent<MeshRenderer>()->sharedMaterial, nullptr);
  EXPECT_EQ(go->GetComponent<MeshRenderer>()->mesh, MeshPrimitives::Shared("Box"));
  EXPECT_EQ(go->GetComponent<AudioSource>()->clip, nullptr);
  // The field after the missing clip is still applied, so one absent asset does not cut the
  // component's setup short.
  EXPECT_TRUE(go->GetComponent<AudioSource>()->loop);
  EXPECT_EQ(go->GetComponent<Animator>()->controller, nullptr);
}

}  // namespace
}  // namespace engine
