/*
 * Checks how a loaded template becomes live objects: the tree, its references, the order of
 * waking, embedded templates and the placement of the root. The tests write JSON through the
 * fixture, instantiate it and compare object pointers, as the question is mostly which copy a
 * reference leads to. The order of waking is read from the journal that the Probe components
 * write, which the fixture clears before each test.
 */
#include <gmock/gmock.h>

#include "engine/core/Log.h"
#include "engine/resources/TemplateFixture.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Reference paths start at the template's root, and an empty path is the root itself, even when
// used deep inside, as Nose does. The two Probes on Weapon and Nose are each other's partner, so
// whichever wakes first needs the other's fields to be stored already.
constexpr std::string_view kWeapon = R"({
  "name": "Weapon",
  "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
  "components": [
    {"type": "Probe", "fields": {
      "label": "root",
      "target": {"ref": "Body/Nose"},
      "partner": {"ref": "Body/Nose", "component": "Probe"},
      "anchor": {"ref": "Body"},
      "team": [{"ref": ""}, {"ref": "Body/Nose"}]
    }}
  ],
  "children": [
    {"name": "Body", "children": [
      {"name": "Nose", "layer": "HeavenlyBody",
       "components": [{"type": "Marker"}, {"type": "Probe", "fields": {"label": "nose", "partner": {"ref": ""}}}]}
    ]},
    {"name": "Spare", "active": false, "components": [{"type": "Probe", "fields": {"label": "spare"}}]}
  ]
})";

TEST_F(TemplateTest, InstantiatesTheTreeWithReferencesResolvedBeforeAnyAwake) {
  WriteTemplate("Prefab/Weapon", kWeapon);
  GameObject* root = Make("Prefab/Weapon");
  ASSERT_NE(root, nullptr);
  GameObject* body = Child(root, "Body");
  GameObject* nose = Child(root, "Body/Nose");
  GameObject* spare = Child(root, "Spare");
  ASSERT_TRUE(body && nose && spare);

  Probe* rootProbe = root->GetComponent<Probe>();
  Probe* noseProbe = nose->GetComponent<Probe>();
  EXPECT_EQ(rootProbe->target.Get(), nose);
  EXPECT_EQ(rootProbe->partner.Get(), noseProbe);
  // The same kind of path serves each reference type: "Body" gives the object's Transform here,
  // where target gets a GameObject.
  EXPECT_EQ(rootProbe->anchor.Get(), body->transform);
  ASSERT_EQ(rootProbe->team.size(), 2u);
  EXPECT_EQ(rootProbe->team[0].Get(), rootProbe);
  EXPECT_EQ(rootProbe->team[1].Get(), noseProbe);
  EXPECT_EQ(noseProbe->partner.Get(), rootProbe);
  EXPECT_EQ(nose->layer, 8);
  EXPECT_EQ(root->transform->LocalPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(root->transform->LocalScale(), glm::vec3(2, 2, 2));

  // Every field was stored before the first Awake: each Probe saw its partner's label.
  EXPECT_EQ(rootProbe->partnerLabelAtAwake, "nose");
  // Weapon wakes before Nose, so its label alone would prove little. The check above is the
  // telling one: Weapon saw "nose" before Nose had woken.
  EXPECT_EQ(noseProbe->partnerLabelAtAwake, "root");
  // The inactive object is built but not woken.
  EXPECT_FALSE(spare->ActiveSelf());
  EXPECT_EQ(spare->GetComponent<Probe>()->label, "spare");
  // Each object gets Awake and then OnEnable before the next one starts, parents before children.
  // Spare is missing because it is inactive.
  EXPECT_THAT(Journal(), ElementsAre("Weapon.Awake", "Weapon.OnEnable", "Nose.Awake", "Nose.OnEnable"));

  // Waking is put off, not dropped: the first activation runs Awake.
  spare->SetActive(true);
  EXPECT_THAT(Journal(), testing::Contains("Spare.Awake"));
}

TEST_F(TemplateTest, EachInstanceResolvesReferencesToItsOwnObjects) {
  WriteTemplate("Prefab/Weapon", kWeapon);
  GameObject* first = Make("Prefab/Weapon");
  GameObject* second = Make("Prefab/Weapon");
  // Checked after both copies exist. If references were resolved into the shared template, the two
  // instances would end up with the same target.
  EXPECT_EQ(second->GetComponent<Probe>()->target.Get(), Child(second, "Body/Nose"));
  EXPECT_EQ(first->GetComponent<Probe>()->target.Get(), Child(first, "Body/Nose"));
}

TEST_F(TemplateTest, InactiveRootAndDisabledComponentsAreNotWoken) {
  WriteTemplate("Prefab/Sleeper", R"({"active": false, "components": [{"type": "Probe"}],
    "children": [{"name": "Kid", "components": [{"type": "Probe", "enabled": false}]}]})");
  GameObject* root = Make("Prefab/Sleeper");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name, "Sleeper");  // a root without a name takes the file's
  // Kid is active itself but sits under an inactive root, so it must not wake either.
  EXPECT_TRUE(Journal().empty());
  root->SetActive(true);
  // Kid has no OnEnable: a disabled component on an active object still gets Awake, but is not
  // enabled.
  EXPECT_THAT(Journal(), ElementsAre("Sleeper.Awake", "Sleeper.OnEnable", "Kid.Awake"));
  EXPECT_FALSE(Child(root, "Kid")->GetComponent<Probe>()->IsEnabled());
}

// Spark's empty path means the root of this template. Once Boom is embedded, that must be the
// embedded copy's root and not the root of the outer template.
constexpr std::string_view kBoom = R"({
  "name": "Boom",
  "transform": {"position": [0, 5, 0]},
  "components": [{"type": "Probe", "fields": {"label": "boom", "partner": {"ref": "Spark"}}}],
  "children": [{"name": "Spark", "components": [{"type": "Probe", "fields": {"label": "spark", "target": {"ref": ""}}}]}]
})";

TEST_F(TemplateTest, EmbeddedTemplatesKeepTheirOwnReferencesAndTakeOverrides) {
  WriteTemplate("Prefab/Effect/Boom", kBoom);
  // Left renames its copy and adds a child; Right renames its copy, moves it and adds a component.
  // The paths in Rack's own fields use the new names, Left and Right, not Boom.
  WriteTemplate("Prefab/Rack", R"({
    "name": "Rack",
    "components": [{"type": "Probe", "fields": {
      "partner": {"ref": "Right/Spark"},
      "team": [{"ref": "Left/Extra"}]
    }}],
    "children": [
      {"template": "Prefab/Effect/Boom", "name": "Left", "children": [{"name": "Extra", "components": [{"type": "Probe"}]}]},
      {"template": "Prefab/Effect/Boom", "name": "Right", "transform": {"position": [7, 0, 0]},
       "components": [{"type": "Marker"}]}
    ]
  })");
  GameObject* rack = Make("Prefab/Rack");
  ASSERT_NE(rack, nullptr);
  GameObject* left = Child(rack, "Left");
  GameObject* right = Child(rack, "Right");
  ASSERT_TRUE(left && right);
  // Left gives no transform, so it keeps Boom's (0, 5, 0), while Right's own position replaces it
  // and is not added to it: (7, 0, 0), not (7, 5, 0).
  EXPECT_EQ(left->transform->LocalPosition(), glm::vec3(0, 5, 0));
  EXPECT_EQ(right->transform->LocalPosition(), glm::vec3(7, 0, 0));
  EXPECT_NE(right->GetComponent<Marker>(), nullptr);
  // The added child joins the children that came with Boom; Spark is still found under Left below.
  ASSERT_NE(Child(left, "Extra"), nullptr);

  // Inside each embedded copy, references point into that copy.
  EXPECT_EQ(left->GetComponent<Probe>()->partner.Get(), Child(left, "Spark")->GetComponent<Probe>());
  // The target is Left and not Rack, although the whole tree was made by one call.
  EXPECT_EQ(Child(left, "Spark")->GetComponent<Probe>()->target.Get(), left);
  EXPECT_EQ(Child(right, "Spark")->GetComponent<Probe>()->target.Get(), right);
  // The outer template reaches into the copies by path.
  Probe* rackProbe = rack->GetComponent<Probe>();
  EXPECT_EQ(rackProbe->partner.Get(), Child(right, "Spark")->GetComponent<Probe>());
  ASSERT_EQ(rackProbe->team.size(), 1u);
  // The path leads to an object that the outer file itself added inside an embedded copy.
  EXPECT_EQ(rackProbe->team[0].Get(), Child(left, "Extra")->GetComponent<Probe>());
}

TEST_F(TemplateTest, PlacesTheRootLocallyInWorldSpaceOrAtAGivenPose) {
  WriteTemplate("Prefab/Dot", R"({"transform": {"position": [1, 0, 0], "rotation": [0, 90, 0]}})");
  GameObject* holder = GameObject::Create("Holder");
  holder->transform->SetPosition({10, 0, 0});
  const auto dot = Load("Prefab/Dot");

  GameObject* local = Instantiate(dot, holder->transform, false);
  EXPECT_EQ(local->transform->Parent(), holder->transform);
  // With false, the template's position counts as local to the parent: 10 + 1 = 11 on x.
  EXPECT_NEAR(glm::distance(local->transform->Position(), glm::vec3(11, 0, 0)), 0.0f, 1e-5f);

  GameObject* world = Instantiate(dot, holder->transform, true);
  EXPECT_EQ(world->transform->Parent(), holder->transform);
  // With true, the template's position is a world position, so x stays 1 although the parent
  // stands at 10.
  EXPECT_NEAR(glm::distance(world->transform->Position(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
  // Forward is +z, and the template's turn of 90 degrees about y takes it to +x.
  EXPECT_NEAR(glm::distance(world->transform->Forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);

  const glm::quat facingBack = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
  GameObject* posed = Instantiate(dot, glm::vec3(0, 3, 0), facingBack, holder->transform);
  EXPECT_NEAR(glm::distance(posed->transform->Position(), glm::vec3(0, 3, 0)), 0.0f, 1e-5f);
  // The given pose replaces the template's own. Half a turn takes +z to -z; combined with the
  // template's 90 degrees, forward would lie along x instead.
  EXPECT_NEAR(glm::distance(posed->transform->Forward(), glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
}

TEST_F(TemplateTest, ANullTemplateMakesNothing) {
  LogCapture log;
  EXPECT_EQ(Instantiate(Load("Prefab/Missing")), nullptr);
  // The filter picks out the line that mentions Instantiate, so an error logged by the failed load
  // does not count unless it has that word too.
  EXPECT_EQ(log.Count(LogLevel::Error, "Instantiate"), 1);
  EXPECT_TRUE(Scene::Current().Roots().empty());
}

}  // namespace
}  // namespace engine
