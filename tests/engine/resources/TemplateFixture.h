// Template tests: resource roots on a temp folder of template files, and a few component classes
// registered the way game code registers its own.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/resources/TextAsset.h"
#include "engine/TempDir.h"

namespace engine {

// The values match the names given in RegisterTestComponents; a new one has to be added to both
// Enum lists there before a template can use it.
enum class Mode { Tap, Press, Beam };

// An inline function's local static is one object for the whole program, so each test file that
// includes this header shares the same journal. TemplateTest::SetUp empties it.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Carries one field of every kind and records what it saw when it woke up.
class Probe : public Component {
 public:
  void Awake() override {
    Journal().push_back(gameObject->name + ".Awake");
    partnerLabelAtAwake = partner ? partner->label : "<none>";
  }
  void OnEnable() override { Journal().push_back(gameObject->name + ".OnEnable"); }

  bool flag = false;
  int count = 0;
  float speed = 0.0f;
  std::string label;
  glm::vec2 size{0.0f};
  glm::vec3 offset{0.0f};
  glm::vec4 tint{0.0f};
  // The constructor takes w first, so this is the identity rotation.
  glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  Mode mode = Mode::Tap;
  std::vector<Mode> modes;
  std::vector<int> numbers;
  std::vector<glm::vec3> path;
  Ref<GameObject> target;
  Ref<Probe> partner;
  Ref<Transform> anchor;
  std::vector<Ref<Probe>> team;
  std::shared_ptr<TextAsset> notes;
  std::shared_ptr<Template> spawn;

  // Not registered as a field, so a template can't set it; Awake fills it in.
  std::string partnerLabelAtAwake;
};

// A class that is not a Probe, for references of the wrong type.
class Marker : public Component {};

class AbstractPart : public Component {
 public:
  // The pure virtual method means that no object of this class can be made. Registering it lets a
  // template name a type that is known but can't be created.
  virtual void Act() = 0;
};

// The strings are the keys and type names that templates use; a Probe member without an entry here
// is unknown to the loader.
inline void RegisterTestComponents(ComponentRegistry& registry) {
  registry.Register<Probe>("Probe")
      .Field("flag", &Probe::flag)
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("label", &Probe::label)
      .Field("size", &Probe::size)
      .Field("offset", &Probe::offset)
      .Field("tint", &Probe::tint)
      .Field("turn", &Probe::turn)
      .Enum("mode", &Probe::mode, {{"Tap", Mode::Tap}, {"Press", Mode::Press}, {"Beam", Mode::Beam}})
      .Enum("modes", &Probe::modes, {{"Tap", Mode::Tap}, {"Press", Mode::Press}, {"Beam", Mode::Beam}})
      .Field("numbers", &Probe::numbers)
      .Field("path", &Probe::path)
      .Field("target", &Probe::target)
      .Field("partner", &Probe::partner)
      .Field("anchor", &Probe::anchor)
      .Field("team", &Probe::team)
      .Field("notes", &Probe::notes)
      .Field("spawn", &Probe::spawn);
  registry.Register<Marker>("Marker");
  registry.Register<AbstractPart>("AbstractPart");
}

class TemplateTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The registry is a shared instance, so this registers the same classes again for each test
    // that runs in the process.
    RegisterTestComponents(ComponentRegistry::Instance());
    Journal().clear();
    // Must be read before SetRoots replaces the roots, or TearDown would restore the temp folder
    // instead.
    previousRoots = Resources::Roots();
    Resources::SetRoots({dir.path});
  }
  void TearDown() override {
    // The roots outlive this fixture, so leaving them would point later tests at this test's
    // folder.
    Resources::SetRoots(previousRoots);
    EngineTest::TearDown();
  }
  // Writes "<path>.prefab" under the resource root.
  void WriteTemplate(std::string_view path, std::string_view json) { dir.Write(std::string(path) + ".prefab", json); }
  std::shared_ptr<Template> Load(std::string_view path) { return Resources::Load<Template>(path); }
  // A template that fails to load is passed on as null, and Instantiate then logs an error and
  // returns null.
  GameObject* Make(std::string_view path, Transform* parent = nullptr) { return Instantiate(Load(path), parent); }

  // Returns null when no object lies at the path, so a test can assert on the result; go itself
  // must not be null.
  static GameObject* Child(GameObject* go, std::string_view path) {
    Transform* t = go->transform->Find(path);
    return t ? t->gameObject : nullptr;
  }

  TempDir dir;
  std::vector<std::filesystem::path> previousRoots;
};

}  // namespace engine
