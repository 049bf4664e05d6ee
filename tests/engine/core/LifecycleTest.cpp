/*
 * Pins down the order in which components receive their lifecycle calls. A probe component writes
 * each call it gets into a shared journal, and the tests change objects, run frames with Step and
 * compare the lines taken since the last look. They cover creation, activation through the
 * hierarchy, deferred destruction, scene unload, application pause and quit, and messages. Calls
 * made directly by AddComponent or SetActive show up before any Step, while Start and the updates
 * need a frame.
 */
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Global rather than kept in the probe, so that lines written in OnDestroy can still be read after
// the component is gone.
std::vector<std::string> journal;

class Probe : public Component {
 public:
  explicit Probe(std::string tag) : tag(std::move(tag)) {}
  void Awake() override { journal.push_back(tag + ".Awake"); }
  void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
  void Start() override { journal.push_back(tag + ".Start"); }
  void Update() override { journal.push_back(tag + ".Update"); }
  void LateUpdate() override { journal.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
  void OnApplicationPause(bool paused) override { journal.push_back(tag + ".Pause" + (paused ? "1" : "0")); }
  void OnApplicationQuit() override { journal.push_back(tag + ".Quit"); }
  // Returning false tells the sender that the method is unknown here; only "Ping" is accepted.
  bool OnMessage(std::string_view method, std::string_view arg) override {
    if (method != "Ping") return false;
    journal.push_back(tag + ".Ping:" + std::string(arg));
    return true;
  }
  std::string tag;
};

class Lifecycle : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    journal.clear();
  }
  // Leaves the journal empty, so each call returns only what happened since the one before. Tests
  // also call it just to drop the lines of their own preparation.
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using Lines = std::vector<std::string>;

TEST_F(Lifecycle, AwakeAtCreationStartBeforeFirstUpdateThenFrameOrder) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Probe>("a");
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (Lines{"a.Start", "a.Update", "a.LateUpdate"}));
  Step();
  EXPECT_EQ(Take(), (Lines{"a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectAwakesOnFirstActivationOnly) {
  GameObject* go = GameObject::Create("a");
  go->SetActive(false);
  go->AddComponent<Probe>("a");
  Step();
  // A component added to an inactive object gets no call at all, not even Awake; that waits for
  // the first activation.
  EXPECT_TRUE(Take().empty());
  go->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnEnable"}));
}

TEST_F(Lifecycle, ActivationChangesReachTheWholeSubtreeOnlyWhenEffective) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child", root->transform);
  GameObject* grandchild = GameObject::Create("grandchild", child->transform);
  child->AddComponent<Probe>("child");
  grandchild->AddComponent<Probe>("grand");
  Take();

  root->SetActive(false);
  EXPECT_EQ(Take(), (Lines{"child.OnDisable", "grand.OnDisable"}));
  EXPECT_FALSE(grandchild->ActiveInHierarchy());
  // The object's own switch is untouched by an ancestor. Being active in the hierarchy takes the
  // own switch and that of every ancestor.
  EXPECT_TRUE(grandchild->ActiveSelf());

  child->SetActive(false);  // already inactive in the hierarchy: nothing to tell
  EXPECT_TRUE(Take().empty());
  root->SetActive(true);  // child still switched off itself
  EXPECT_TRUE(Take().empty());
  // Now root, child and grandchild are all switched on, so the whole branch is enabled in one go,
  // parent before child.
  child->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"child.OnEnable", "grand.OnEnable"}));

  // Moving under an inactive parent deactivates; back to a root reactivates.
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  child->transform->SetParent(off->transform);
  EXPECT_EQ(Take(), (Lines{"child.OnDisable", "grand.OnDisable"}));
  child->transform->SetParent(nullptr);
  EXPECT_EQ(Take(), (Lines{"child.OnEnable", "grand.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdatesAndNoStartUntilEnabled) {
  GameObject* go = GameObject::Create("a");
  Probe* p = go->AddComponent<Probe>("a");
  // The component has already had Awake and OnEnable, but no frame has run, so Start is still owed
  // when it is enabled again.
  p->SetEnabled(false);
  Take();
  Step();
  EXPECT_TRUE(Take().empty());
  p->SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), (Lines{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndRefsGoNull) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->transform);
  Probe* probe = child->AddComponent<Probe>("child");
  Ref<GameObject> parentRef = parent;
  Ref<Probe> probeRef = probe;
  Step();
  Take();

  // Only marks the object. The coming frame still updates the child, and the disable and destroy
  // calls follow after LateUpdate.
  Destroy(parent);
  EXPECT_TRUE(parentRef);  // still alive until the frame ends
  Step();
  EXPECT_EQ(Take(), (Lines{"child.Update", "child.LateUpdate", "child.OnDisable", "child.OnDestroy"}));
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(probeRef.Get(), nullptr);

  // A new object reusing the freed slot is not reachable through the old handle.
  GameObject* fresh = GameObject::Create("fresh");
  EXPECT_FALSE(parentRef);
  EXPECT_EQ(Ref<GameObject>(fresh).Get(), fresh);
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject) {
  GameObject* go = GameObject::Create("a");
  Probe* p = go->AddComponent<Probe>("a");
  go->AddComponent<Probe>("b");
  Take();
  Destroy(p);
  Step();
  const Lines lines = Take();
  // The frame also records Start and update lines, so only the last one is compared: destruction
  // comes at the end.
  EXPECT_EQ(lines.back(), "a.OnDestroy");
  ASSERT_NE(go->GetComponent<Probe>(), nullptr);
  // Both probes have the same type, so the tag is what shows that the right one survived.
  EXPECT_EQ(go->GetComponent<Probe>()->tag, "b");
}

TEST_F(Lifecycle, PersistentObjectsSurviveASceneUnload) {
  GameObject* keeper = GameObject::Create("TaskManager");
  DontDestroyOnLoad(keeper);
  GameObject* level = GameObject::Create("level");
  level->AddComponent<Probe>("level");
  Take();
  Ref<GameObject> keeperRef = keeper, levelRef = level;
  // Takes effect at once, unlike Destroy: the handles are checked without a Step in between.
  Scene::Current().UnloadNonPersistent();
  EXPECT_TRUE(keeperRef);
  EXPECT_FALSE(levelRef);
  EXPECT_EQ(Take(), (Lines{"level.OnDisable", "level.OnDestroy"}));
}

TEST_F(Lifecycle, PauseQuitAndMessagesReachActiveComponents) {
  GameObject* a = GameObject::Create("Receiver");
  a->AddComponent<Probe>("a");
  GameObject* b = GameObject::Create("Sleeper");
  b->AddComponent<Probe>("b");
  b->SetActive(false);
  Take();

  app->SetPaused(true);
  app->SetPaused(false);
  EXPECT_TRUE(Scene::Current().SendMessageTo("Receiver", "Ping", "x|0"));
  // Set up before the failing sends, so that the error naming the unknown method is caught and can
  // be counted.
  LogCapture log;
  EXPECT_FALSE(Scene::Current().SendMessageTo("Receiver", "Unknown", ""));
  EXPECT_FALSE(Scene::Current().SendMessageTo("Sleeper", "Ping", ""));  // inactive objects are not found
  EXPECT_EQ(log.Count(LogLevel::Error, "Unknown"), 1);
  app->Quit();
  // The sleeper gets no pause, message or quit while inactive. It did awake before it was switched
  // off, so it still gets OnDestroy, but no second OnDisable.
  EXPECT_EQ(Take(), (Lines{"a.Pause1", "a.Pause0", "a.Ping:x|0", "a.Quit", "a.OnDisable", "a.OnDestroy",
                           "b.OnDestroy"}));
}

TEST_F(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame) {
  class Spawner : public Component {
   public:
    void Update() override {
      // The new probe awakes inside this call, yet its Start and first Update wait for the next
      // frame. The flag keeps later frames from adding more.
      if (!spawned) gameObject->AddComponent<Probe>("late");
      spawned = true;
    }
    bool spawned = false;
  };
  GameObject::Create("s")->AddComponent<Spawner>();
  Step();
  EXPECT_EQ(Take(), (Lines{"late.Awake", "late.OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (Lines{"late.Start", "late.Update", "late.LateUpdate"}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The parent is added while root is off, so its Awake runs inside the final SetActive. By then the
// child must already count as active, which means the new state has to reach the whole subtree
// before the first Awake is called. A walk that activated and awoke one object at a time would
// leave childActive false.
TEST_F(Lifecycle, AnAwakeSeesItsChildrenAlreadyActive) {
  class Parent : public Component {
   public:
    void Awake() override { childActive = transform->GetChild(0)->gameObject->ActiveInHierarchy(); }
    bool childActive = false;
  };
  GameObject* root = GameObject::Create("root");
  root->SetActive(false);
  auto* parent = root->AddComponent<Parent>();
  GameObject::Create("child", root->transform);
  root->SetActive(true);
  EXPECT_TRUE(parent->childActive);
}

}  // namespace
}  // namespace engine
