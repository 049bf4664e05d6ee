// Destroying many objects: roots go first to last, each whole subtree before the next, handles of
// what is gone are null at once, survivors keep their order and their updates.
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Outlives the components, so their last lines can be read after the scene is empty.
std::vector<std::string> journal;

class Tagged : public Component {
 public:
  explicit Tagged(std::string tag) : tag(std::move(tag)) {}
  void Update() override { journal.push_back(tag + ".Update"); }
  void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
  void OnDestroy() override {
    // Three outcomes: a handle that was never set adds nothing, a living target adds " sees it",
    // and a target already gone adds " sees none". Comparing with the default handle is what
    // separates never set from gone.
    const char* seen = watched.Handle() == ObjectHandle{} ? "" : watched ? " sees it" : " sees none";
    journal.push_back(tag + ".OnDestroy" + seen);
    // The spawned component keeps the flag at false, so the chain ends after one extra object.
    if (spawnOnDestroy) GameObject::Create(tag + "-late")->AddComponent<Tagged>(tag + "-late");
  }
  std::string tag;
  Ref<GameObject> watched;  // an object destroyed before this one
  bool spawnOnDestroy = false;
};

class SceneDestroy : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    journal.clear();
  }
  // The name doubles as the journal tag, so lines can be matched to objects.
  static GameObject* Make(const std::string& name, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<Tagged>(name);
    return go;
  }
  static std::vector<std::string> RootNames() {
    std::vector<std::string> names;
    for (Transform* root : Scene::Current().Roots()) names.push_back(root->gameObject->name);
    return names;
  }
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using Lines = std::vector<std::string>;

TEST_F(SceneDestroy, ClearGoesRootByRootFirstToLastAndHandlesOfTheGoneAreNull) {
  GameObject* a = Make("a");
  Make("a1", a->transform);
  GameObject* b = Make("b");
  Make("b1", b->transform);
  GameObject* c = Make("c");
  // Root a goes before c, so its handle must already be null when c's OnDestroy looks.
  c->GetComponent<Tagged>()->watched = a;
  c->GetComponent<Tagged>()->spawnOnDestroy = true;
  Take();
  Scene::Current().Clear();
  // Within a root every OnDisable comes before the first OnDestroy, parent before child. The
  // object that c creates while being destroyed is cleared by the same call, after all the others.
  EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a1.OnDisable", "a.OnDestroy", "a1.OnDestroy", "b.OnDisable", "b1.OnDisable",
                           "b.OnDestroy", "b1.OnDestroy", "c.OnDisable", "c.OnDestroy sees none", "c-late.OnDisable",
                           "c-late.OnDestroy"}));
  EXPECT_EQ(Scene::Current().ObjectCount(), 0);
  EXPECT_TRUE(Scene::Current().Roots().empty());
}

TEST_F(SceneDestroy, UnloadKeepsThePersistentRootsInTheirOrder) {
  // Kept and removed roots alternate, so closing the gaps must not reorder those that stay.
  for (const char* name : {"keep1", "gone1", "keep2", "gone2", "gone3", "keep3"}) {
    GameObject* go = Make(name);
    if (std::string(name).starts_with("keep")) DontDestroyOnLoad(go);
  }
  Take();
  Scene::Current().UnloadNonPersistent();
  EXPECT_EQ(Take(), (Lines{"gone1.OnDisable", "gone1.OnDestroy", "gone2.OnDisable", "gone2.OnDestroy",
                           "gone3.OnDisable", "gone3.OnDestroy"}));
  EXPECT_EQ(RootNames(), (Lines{"keep1", "keep2", "keep3"}));
  EXPECT_EQ(Scene::Current().ObjectCount(), 3);
  Step();
  EXPECT_EQ(Take(), (Lines{"keep1.Update", "keep2.Update", "keep3.Update"}));
}

// Every destruction frees a place in the update list and the object list; the survivors must keep
// updating in creation order through several rounds of it.
TEST_F(SceneDestroy, SurvivorsKeepUpdatingInCreationOrderAfterRoundsOfDestruction) {
  constexpr int kCount = 12;
  std::vector<GameObject*> objects;
  for (int i = 0; i < kCount; ++i) objects.push_back(Make("o" + std::to_string(i)));
  Step();
  Take();
  // The first round destroys 0, 3, 6 and 9. The second takes the even ones still there, 2, 4, 8
  // and 10, which leaves 1, 5, 7 and 11.
  for (int round : {3, 2}) {
    for (int i = 0; i < kCount; ++i) {
      if (i % round == 0 && objects[static_cast<size_t>(i)]) {
        Destroy(objects[static_cast<size_t>(i)]);
        // Marks the object as gone, so that later rounds neither destroy it again nor expect an
        // update from it.
        objects[static_cast<size_t>(i)] = nullptr;
      }
    }
    // This frame carries out the destruction and still records updates of the dying objects, so
    // its lines are dropped. The next frame shows the survivors alone.
    Step();
    Take();
    Step();
    Lines expected;
    for (int i = 0; i < kCount; ++i) {
      if (objects[static_cast<size_t>(i)]) expected.push_back("o" + std::to_string(i) + ".Update");
    }
    EXPECT_EQ(Take(), expected) << "after destroying every " << round;
  }
  Destroy(objects[1]->GetComponent<Tagged>());
  Step();
  Take();
  Step();
  EXPECT_EQ(Take(), (Lines{"o5.Update", "o7.Update", "o11.Update"}));
  // Only the component of o1 was destroyed. The object remains, so there are four objects but
  // three updates.
  EXPECT_EQ(Scene::Current().ObjectCount(), 4);
}

TEST_F(SceneDestroy, ClearOfManyRootsDestroysEachOnceInOrder) {
  constexpr int kCount = 100000;
  for (int i = 0; i < kCount; ++i) GameObject::Create("r")->AddComponent<Tagged>(std::to_string(i));
  GameObject* wide = Make("wide");
  // These children carry no component and write nothing, but they do count as objects that must be
  // gone at the end.
  for (int i = 0; i < kCount; ++i) GameObject::Create("child", wide->transform);
  Take();
  Scene::Current().Clear();
  // Two lines for each of the 100000 roots and two for "wide": 200002.
  ASSERT_EQ(journal.size(), 2u * kCount + 2u);
  for (int i = 0; i < kCount; ++i) {
    ASSERT_EQ(journal[2 * static_cast<size_t>(i)], std::to_string(i) + ".OnDisable");
    ASSERT_EQ(journal[2 * static_cast<size_t>(i) + 1], std::to_string(i) + ".OnDestroy");
  }
  EXPECT_EQ(journal.back(), "wide.OnDestroy");
  EXPECT_EQ(Scene::Current().ObjectCount(), 0);
}

}  // namespace
}  // namespace engine
