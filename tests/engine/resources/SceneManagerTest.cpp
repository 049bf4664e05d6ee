/*
 * Exercises scene switching on template files: what a load replaces, when the switch takes place
 * and what a failed load leaves behind. Called from a test body, LoadScene has switched by the
 * time it returns, so the scene can be examined on the next line. Called from a component's
 * Update, it returns true at once and the old scene stays until the frame run by Step has ended.
 */
#include "engine/core/Log.h"
#include "engine/resources/SceneManager.h"
#include "engine/resources/TemplateFixture.h"

namespace engine {
namespace {

// The file's root object is a container: its children become the scene's roots. The reference path
// starts at that container, so it can lead from GameManager to an object under Canvas.
constexpr std::string_view kMainScene = R"({
  "name": "Main",
  "children": [
    {"name": "GameManager", "components": [{"type": "Probe", "fields": {"target": {"ref": "Canvas/Btn"}}}]},
    {"name": "Canvas", "layer": "UI", "children": [{"name": "Btn"}]}
  ]
})";

struct SwitchReport {
  bool asked = false;
  bool loaded = false;
  bool sceneKeptDuringCall = false;
};

// Asks for another scene from inside its own Update and reports what it saw right after the call.
class SceneSwitcher : public Component {
 public:
  void Update() override {
    if (report.asked) return;
    // Set before the load, so that a further Update on this object would not ask again.
    report.asked = true;
    report.loaded = SceneManager::LoadScene("Scene/Second");
    // Reading this object's own name after the call also shows that the caller was not destroyed
    // under its own Update.
    report.sceneKeptDuringCall = GameObject::Find("GameManager") != nullptr && gameObject->name == "Switcher";
  }
  // Static because the switch destroys the component, and the test reads the report after that.
  static inline SwitchReport report;
};

class SceneLoading : public TemplateTest {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    ComponentRegistry::Instance().Register<SceneSwitcher>("SceneSwitcher");
    WriteTemplate("Scene/Main", kMainScene);
    WriteTemplate("Scene/Second", R"({"children": [{"name": "Second", "components": [{"type": "Probe"}]}]})");
  }
};

TEST_F(SceneLoading, TopLevelObjectsBecomeRootsAndOnlyPersistentObjectsSurvive) {
  GameObject* keeper = GameObject::Create("Keeper");
  DontDestroyOnLoad(keeper);
  GameObject::Create("Leftover");
  ASSERT_TRUE(SceneManager::LoadScene("Scene/Main"));
  EXPECT_EQ(SceneManager::ActiveScene(), "Scene/Main");

  std::vector<std::string> roots;
  for (Transform* root : Scene::Current().Roots()) roots.push_back(root->gameObject->name);
  // The persistent object stays ahead of the new roots, which follow in file order; Leftover is
  // gone.
  EXPECT_EQ(roots, (std::vector<std::string>{"Keeper", "GameManager", "Canvas"}));
  GameObject* manager = GameObject::Find("GameManager");
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetComponent<Probe>()->target.Get(), GameObject::Find("Canvas/Btn"));
  EXPECT_EQ(GameObject::Find("Canvas")->layer, 5);

  // An object that came from a scene file can be made persistent too: GameManager crosses into the
  // next scene while its former sibling Canvas does not.
  DontDestroyOnLoad(manager);
  ASSERT_TRUE(SceneManager::LoadScene("Scene/Second"));
  EXPECT_NE(GameObject::Find("Keeper"), nullptr);
  EXPECT_NE(GameObject::Find("GameManager"), nullptr);
  EXPECT_EQ(GameObject::Find("Canvas"), nullptr);
  EXPECT_NE(GameObject::Find("Second"), nullptr);
}

TEST_F(SceneLoading, ALoadAskedForDuringAFrameHappensAtItsEnd) {
  ASSERT_TRUE(SceneManager::LoadScene("Scene/Main"));
  GameObject* switcherObject = GameObject::Create("Switcher");
  switcherObject->AddComponent<SceneSwitcher>();
  // The static report outlives any one test, so it is reset before the frame that fills it.
  SceneSwitcher::report = {};
  const Ref<GameObject> watched(switcherObject);
  Step();
  EXPECT_TRUE(SceneSwitcher::report.loaded);
  EXPECT_TRUE(SceneSwitcher::report.sceneKeptDuringCall);
  // A Ref reads as empty once its object is destroyed, so this shows that the old scene's objects
  // went.
  EXPECT_FALSE(watched);
  EXPECT_EQ(GameObject::Find("GameManager"), nullptr);
  EXPECT_NE(GameObject::Find("Second"), nullptr);
  EXPECT_EQ(SceneManager::ActiveScene(), "Scene/Second");
}

TEST_F(SceneLoading, AFailedLoadKeepsTheCurrentScene) {
  ASSERT_TRUE(SceneManager::LoadScene("Scene/Main"));
  // The file exists but names an unregistered component type, while Scene/Absent has no file at
  // all; both must fail before the current scene is touched.
  WriteTemplate("Scene/Broken", R"({"children": [{"components": [{"type": "Nothing"}]}]})");
  LogCapture log;
  EXPECT_FALSE(SceneManager::LoadScene("Scene/Broken"));
  EXPECT_FALSE(SceneManager::LoadScene("Scene/Absent"));
  EXPECT_NE(GameObject::Find("GameManager"), nullptr);
  EXPECT_EQ(SceneManager::ActiveScene(), "Scene/Main");
  EXPECT_EQ(log.Count(LogLevel::Error, "Scene \"Scene/Absent\""), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Broken.prefab"), 1);
}

}  // namespace
}  // namespace engine
