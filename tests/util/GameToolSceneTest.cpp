// The game tools that work on scene objects: button and toggle wiring, camera helpers, the
// delayed call, the navigation wait and the field listings of registered component types.
#include "util/GameTool.h"

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/tween/Tweens.h"
#include "util/ClickSound.h"
#include "util/UVAnimation_LineRenderer.h"
#include "util/UiProjection.h"
#include "util/UtilComponents.h"

namespace {

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;

// Compares each component on its own, so a failure names the axis that is off.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The tools under test read process-wide state: the screen size, the time scale, the click player
// and the UiProjection cameras. The fixture sets the size before each test and puts the rest back
// afterwards.
class GameToolSceneTest : public engine::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(1280, 720);
  }
  // The player and the camera getters hold lambdas that capture locals of a test body. They are
  // cleared here because a later call would reach variables that no longer exist.
  void TearDown() override {
    ClickSound::SetPlayer(nullptr);
    UiProjection::gameCamera = nullptr;
    UiProjection::uiCamera = nullptr;
    UiProjection::viewCanvasPlaneDistance = 0.0f;
    engine::Time::SetTimeScale(1.0f);
    EngineTest::TearDown();
  }
  // At the origin looking along +Z, 90 degrees tall, twice as wide.
  static engine::Camera* MakeCamera(const std::string& name = "Camera") {
    // At distance d the view reaches d up and down and 2d to each side, so at 5 the half height is
    // 5 and the half width 10. The aspect is set by hand and differs from that of the 1280x720
    // screen.
    auto* camera = GameObject::Create(name)->AddComponent<engine::Camera>();
    camera->fieldOfView = 90.0f;
    camera->aspect = 2.0f;
    return camera;
  }
};

TEST_F(GameToolSceneTest, SetBtnFuncLeavesOneHandlerThatClicksFirst) {
  std::vector<std::string> journal;
  ClickSound::SetPlayer([&journal](std::string_view sound) { journal.push_back("sound:" + std::string(sound)); });
  auto* button = GameObject::Create("btnStart")->AddComponent<engine::Button>();
  // Added directly to the button, past the tool; its absence from the journal below shows that
  // SetBtnFunc clears listeners it didn't add itself.
  button->onClick.AddListener([&journal] { journal.push_back("editor"); });

  EXPECT_EQ(GameTool::SetBtnFunc(button, [&journal] { journal.push_back("first"); }), button);
  GameTool::SetBtnFunc(button, [&journal] { journal.push_back("second"); });
  button->onClick.Invoke();
  EXPECT_EQ(journal, (std::vector<std::string>{"sound:Click", "second"}));

  // Without a sound player the handler still runs.
  ClickSound::SetPlayer(nullptr);
  journal.clear();
  // The button isn't wired again, so the click must cope with a player that was removed after the
  // wiring.
  button->onClick.Invoke();
  EXPECT_EQ(journal, (std::vector<std::string>{"second"}));

  // A null button is tolerated: it is handed back as null with a single warning.
  LogCapture log;
  EXPECT_EQ(GameTool::SetBtnFunc(nullptr, [] {}), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "SetBtnFunc"), 1);
}

// As with buttons, the second call replaces the first handler and returns the toggle, but no click
// sound is played although a player is set.
TEST_F(GameToolSceneTest, SetToggleFuncLeavesOneSilentHandler) {
  int sounds = 0;
  ClickSound::SetPlayer([&sounds](std::string_view) { ++sounds; });
  auto* toggle = GameObject::Create("togSpeed")->AddComponent<engine::Toggle>();
  std::vector<std::string> journal;
  GameTool::SetToggleFunc(toggle, [&journal](bool on) { journal.push_back(on ? "first on" : "first off"); });
  EXPECT_EQ(GameTool::SetToggleFunc(toggle, [&journal](bool on) { journal.push_back(on ? "on" : "off"); }), toggle);
  toggle->SetIsOn(false);
  toggle->SetIsOn(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"off", "on"}));
  EXPECT_EQ(sounds, 0);
}

TEST_F(GameToolSceneTest, ViewTestsAgreeWithTheCamera) {
  const engine::Camera* camera = MakeCamera();
  struct Case {
    const char* name;
    glm::vec3 point;
    bool inView;
    bool visible;
  };
  // At distance 5, x = 9 is within the half width of 10 and 11 is not, while y = 6 is over the
  // half height of 5. The two functions part only at the near and far planes: IsInView ignores
  // both, IsVisible respects them. A point at the camera itself has no depth in front of it and
  // fails both.
  const Case cases[] = {
      {"ahead", {0, 0, 5}, true, true},
      {"behind", {0, 0, -5}, false, false},
      {"beside, inside the width", {9, 0, 5}, true, true},
      {"beside, outside the width", {11, 0, 5}, false, false},
      {"above the top", {0, 6, 5}, false, false},
      {"past the far plane", {0, 0, 2000}, true, false},
      {"nearer than the near plane", {0, 0, 0.1f}, true, false},
      {"at the camera", {0, 0, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GameTool::IsInView(c.point, *camera), c.inView);
    const glm::vec3 one[] = {c.point};
    EXPECT_EQ(GameTool::IsVisible(*camera, one), c.visible);
  }
  // Only the first position counts; none is not visible.
  const glm::vec3 insideFirst[] = {{0, 0, 5}, {0, 0, -5}};
  const glm::vec3 outsideFirst[] = {{0, 0, -5}, {0, 0, 5}};
  EXPECT_TRUE(GameTool::IsVisible(*camera, insideFirst));
  EXPECT_FALSE(GameTool::IsVisible(*camera, outsideFirst));
  EXPECT_FALSE(GameTool::IsVisible(*camera, {}));
}

TEST_F(GameToolSceneTest, FrustumCornersLieOnTheViewportCorners) {
  engine::Camera* camera = MakeCamera();
  // At distance 1 the half height is tan(45°) = 1 and the half width 2. The corners come in the
  // order upper left, upper right, lower left, lower right, which callers indexing the array
  // depend on.
  const std::array<glm::vec3, 4> plain = GameTool::GetCameraFovPositionByDistance(*camera, 1.0f, *camera->transform);
  ExpectVec(plain[0], {-2, 1, 1});
  ExpectVec(plain[1], {2, 1, 1});
  ExpectVec(plain[2], {-2, -1, 1});
  ExpectVec(plain[3], {2, -1, 1});

  // A moved and tilted camera shows that position and rotation are both applied, which the camera
  // at the origin can't reveal.
  camera->transform->SetPosition({3, -1, 7});
  camera->transform->SetRotation(glm::angleAxis(glm::radians(35.0f), glm::normalize(glm::vec3(1, 2, 0))));
  const std::array<glm::vec3, 4> corners = GameTool::GetCameraFovPositionByDistance(*camera, 12.0f, *camera->transform);
  // Same corner order as above, in viewport coordinates from 0 to 1 with the depth as z. All four
  // must have depth 12, so the distance is measured along the view direction and not along the
  // slanted edges.
  const glm::vec3 viewport[] = {{0, 1, 12}, {1, 1, 12}, {0, 0, 12}, {1, 0, 12}};
  for (int i = 0; i < 4; ++i) ExpectVec(camera->WorldToViewportPoint(corners[static_cast<std::size_t>(i)]), viewport[i]);
}

TEST_F(GameToolSceneTest, WorldToUiGoesThroughTheScreen) {
  engine::Camera* game = MakeCamera("Game");
  const glm::vec3 world{2, 1, 10};
  const glm::vec3 screen = game->WorldToScreenPoint(world);

  // The overlay canvas lays out in pixels: the screen point is the UI point.
  ExpectVec(GameTool::WorldToUI(world, *game, nullptr, 100.0f), {screen.x, screen.y, 100.0f});
  // Through a UI camera that sees like the game camera the point comes back where it was.
  engine::Camera* ui = MakeCamera("UI");
  // The point is taken back through the UI camera at its own depth of 10, and only then is z
  // replaced by 100. Unprojecting at depth 100 instead would give x = 20 and y = 10.
  ExpectVec(GameTool::WorldToUI(world, *game, ui, 100.0f), {world.x, world.y, 100.0f});

  // The short form reads the cameras and the distance from UiProjection, falling back to the main camera.
  game->depth = 1;
  // With no UI camera set the overlay rule applies, and z is the plane distance, still 0. Both
  // cameras share pose and lens, so the expected screen point is the same whichever of them serves
  // as the main camera.
  ExpectVec(GameTool::WorldToUI(world), glm::vec3(ui->WorldToScreenPoint(world).x, ui->WorldToScreenPoint(world).y, 0));
  UiProjection::gameCamera = [game] { return game; };
  UiProjection::uiCamera = [ui] { return ui; };
  UiProjection::viewCanvasPlaneDistance = 100.0f;
  ExpectVec(GameTool::WorldToUI(world), {world.x, world.y, 100.0f});

  engine::Destroy(game->gameObject);
  engine::Destroy(ui->gameObject);
  // Lets the destruction take effect, so that no main camera is left to fall back on.
  Step();
  // The getter would otherwise go on returning the pointer of the destroyed camera.
  UiProjection::gameCamera = nullptr;
  LogCapture log;
  // Without a game camera the result is the zero vector with one warning, so a caller can't tell
  // it from a real point at the origin by the value alone.
  ExpectVec(GameTool::WorldToUI(world), glm::vec3(0.0f));
  EXPECT_EQ(log.Count(LogLevel::Warning, "no game camera"), 1);
}

TEST_F(GameToolSceneTest, TransformHelpers) {
  engine::Transform* parent = GameObject::Create("Parent")->transform;
  // The parent's scale differs from the object's own, so the checks below can tell which of the
  // two a helper uses.
  parent->SetLocalScale({2, 2, 2});
  engine::Transform* t = GameObject::Create("Item", parent)->transform;
  t->SetLocalPosition({1, 2, 3});
  t->SetLocalRotation(glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0)));
  t->SetLocalScale({3, 1, 0.5f});

  // Unit steps along the world axes of the object, whatever its scale.
  const glm::vec3 p{1, -2, 0.5f};
  // The offset is only rotated and added to the world position; neither the factor 2 of the parent
  // nor the object's own scale stretches it.
  ExpectVec(GameTool::TransformPoint(p, *t), t->Position() + t->Rotation() * p);

  auto* renderer = t->gameObject->AddComponent<engine::MeshRenderer>();
  // A renderer without a mesh has size zero instead of failing.
  EXPECT_EQ(GameTool::GetMeshSize(*renderer), glm::vec3(0.0f));
  renderer->mesh = std::make_shared<engine::Mesh>();
  renderer->mesh->positions = {{-1, 0, -0.5f}, {3, 2, 0.5f}, {0, 1, 0}};
  // The vertices span 4 x 2 x 1, and the local scale (3, 1, 0.5) makes that 12 x 2 x 0.5. The
  // parent's factor 2 is not included, so this is not the world size.
  ExpectVec(GameTool::GetMeshSize(*renderer), {12, 2, 0.5f});

  // Resets the local pose only: the object stays under its parent and so still takes on the
  // parent's position and scale.
  GameTool::InitTrans(t);
  EXPECT_EQ(t->LocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(t->LocalRotation(), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(t->LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(t->Parent(), parent);
  // Null is accepted and ignored.
  GameTool::InitTrans(nullptr);
}

TEST_F(GameToolSceneTest, DelayEventCountsGameOrRealTime) {
  int scaled = 0;
  int unscaled = 0;
  engine::Time::SetTimeScale(0.5f);
  // The last argument picks the clock: false counts game time, true real time. At half speed the
  // first call needs 2 s of real time and the second 1 s. The checks sit clear of both moments, so
  // a frame of start delay or rounding doesn't decide them.
  GameTool::DelayEvent(1.0f, [&scaled] { ++scaled; }, false);
  GameTool::DelayEvent(1.0f, [&unscaled] { ++unscaled; }, true);
  StepFrames(4, 0.2f);  // 0.8 s real, 0.4 s of game time
  EXPECT_EQ(unscaled, 0);
  StepFrames(3, 0.2f);  // 1.4 s real
  EXPECT_EQ(unscaled, 1);
  EXPECT_EQ(scaled, 0);
  StepFrames(8, 0.2f);  // 3 s real, 1.5 s of game time
  EXPECT_EQ(scaled, 1);
  EXPECT_EQ(unscaled, 1);
}

// Only x and z count towards the distance: sqrt(0.03² + 0.039²) is about 0.049, just under 0.05,
// and the height of 40 is ignored. The wait then ends, so staying at the destination doesn't call
// back again.
TEST_F(GameToolSceneTest, NavWaitCallsBackOnceTheDestinationIsReachedHorizontally) {
  auto* agent = GameObject::Create("Agent")->AddComponent<NavMeshAgent>();
  engine::Transform* walker = agent->transform;
  agent->destination = {0, 0, 0};
  walker->SetPosition({1, 0, 0});
  int calls = 0;
  GameTool::SetCallBack(agent, walker, [&calls] { ++calls; });
  StepFrames(5);
  EXPECT_EQ(calls, 0);

  walker->SetPosition({0.03f, 40, 0.039f});  // under 0.05 away on the ground, far above
  StepFrames(2);
  EXPECT_EQ(calls, 1);
  StepFrames(5);
  EXPECT_EQ(calls, 1);
}

// The agent is destroyed while the wait still polls it. The task must notice that, warn once and
// end without the callback, as the destination was never reached.
TEST_F(GameToolSceneTest, NavWaitEndsQuietlyWhenTheAgentGoes) {
  auto* agent = GameObject::Create("Agent")->AddComponent<NavMeshAgent>();
  agent->destination = {10, 0, 0};
  int calls = 0;
  YieldTask::CoroutineManager::Task task = GameTool::SetCallBack(agent, agent->transform, [&calls] { ++calls; });
  StepFrames(2);
  LogCapture log;
  engine::Destroy(agent->gameObject);
  StepFrames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(task->Running());
  EXPECT_EQ(log.Count(LogLevel::Warning, "YieldCheckNavCallBack"), 1);
}

class ListedBase : public engine::Component {
 public:
  float shared = 0.0f;
  int baseOnly = 0;
};
// Its float is registered below under the name "shared" as well, so that the name is declared on
// two levels.
class ListedDerived : public ListedBase {
 public:
  float derivedShared = 0.0f;
  std::string derivedOnly;
};
// Never registered, for the case of a type the registry doesn't know.
class Unlisted : public engine::Component {};

TEST_F(GameToolSceneTest, FieldListingsCoverBasesAndKeepTheMostBasicDeclaration) {
  auto& registry = engine::ComponentRegistry::Instance();
  // The registry is one instance for the whole process, so the names carry a prefix that keeps
  // them apart from real component types.
  registry.Register<ListedBase>("GameToolTest_ListedBase").Field("shared", &ListedBase::shared).Field("baseOnly", &ListedBase::baseOnly);
  registry.Register<ListedDerived, ListedBase>("GameToolTest_ListedDerived")
      .Field("shared", &ListedDerived::derivedShared)
      .Field("derivedOnly", &ListedDerived::derivedOnly);
  const engine::ComponentType* base = registry.Find<ListedBase>();
  const engine::ComponentType* derived = registry.Find<ListedDerived>();

  const GameTool::FieldMap fields = GameTool::GetAllFieldInfo<ListedDerived>();
  // Four fields are registered, but the two called "shared" fall under one key, which leaves
  // three.
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields.at("shared"), base->FindField("shared"));
  // The front of the derived type's own fields is its "shared", the first one registered; the map
  // must hold the base's declaration instead.
  EXPECT_NE(fields.at("shared"), derived->OwnFields().front().get());
  EXPECT_EQ(fields.at("derivedOnly")->Kind(), engine::FieldKind::String);
  EXPECT_EQ(fields.at("baseOnly"), base->FindField("baseOnly"));
  // The type's own Fields() settles the clash in the same way, so both listings give identical
  // pointers.
  for (const engine::FieldInfo* field : derived->Fields()) EXPECT_EQ(fields.at(field->Name()), field);

  // The filter applies on every level.
  const GameTool::FieldMap floats =
      GameTool::GetAllFieldInfo(*derived, [](const engine::FieldInfo& f) { return f.Kind() == engine::FieldKind::Float; });
  // Both "shared" fields are floats and pass the filter, and the base's still wins; the int and
  // the string drop out.
  ASSERT_EQ(floats.size(), 1u);
  EXPECT_EQ(floats.at("shared"), base->FindField("shared"));
  EXPECT_EQ(GameTool::GetAllPropertieInfo<ListedDerived>(), fields);

  LogCapture log;
  // An unregistered type gives an empty map and a warning, not a failure.
  EXPECT_TRUE(GameTool::GetAllFieldInfo<Unlisted>().empty());
  EXPECT_EQ(log.Count(LogLevel::Warning, "not registered"), 1);
}

TEST_F(GameToolSceneTest, RegisteredScrollerTakesItsBaseFieldsFromTemplates) {
  auto& registry = engine::ComponentRegistry::Instance();
  RegisterCameraAndToolComponents(registry);
  // The listing merges what the scroller registers itself with what it inherits, so all three
  // names must be found through the derived type.
  const GameTool::FieldMap fields = GameTool::GetAllFieldInfo<UVAnimation_LineRenderer>();
  for (const char* name : {"offsetSpeed", "uvTarget", "lineRenderer"}) EXPECT_TRUE(fields.contains(name)) << name;
  // The base is registered so that others can inherit its fields, but it is marked abstract,
  // unlike the types checked below.
  EXPECT_TRUE(registry.Find("UVAnimationBase")->IsAbstract());
  for (const char* name : {"CameraCtl", "JoystickCamera", "UVAnimation_MeshRenderer", "NavMeshAgent"}) {
    // Must be fatal, because the next line dereferences the result.
    ASSERT_NE(registry.Find(name), nullptr) << name;
    EXPECT_FALSE(registry.Find(name)->IsAbstract()) << name;
  }
}

}  // namespace
