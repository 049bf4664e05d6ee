/*
 * Checks how the component registry describes C++ classes and how those descriptions are then
 * used. The fixture registers a base class and a derived class that redeclares one of its fields,
 * and the tests look the types up by name, by class or from a live object. From there they follow
 * the field descriptions into template loading, child lookup and type-checked stores. The registry
 * is a single shared instance, so registering again has to leave existing descriptions in place.
 */
#include <gmock/gmock.h>

#include "engine/core/Log.h"
#include "engine/resources/TemplateFixture.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// A widget base and a derived class that declares a field of the same name again.
class LabelBase : public Component {
 public:
  std::string label = "base default";
  Ref<Marker> icon;
};

class FancyLabel : public LabelBase {
 public:
  std::string label = "fancy default";  // hides LabelBase::label
  int level = 0;
  Ref<GameObject> frame;
};

class RegistryTest : public TemplateTest {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    Register(ComponentRegistry::Instance());
  }
  // Called by SetUp and again by the re-registration test, so both passes describe identical
  // fields. Attribute applies to the field registered just before it: picIcon belongs to icon,
  // Frame to frame.
  static void Register(ComponentRegistry& registry) {
    registry.Register<LabelBase>("LabelBase")
        .Field("label", &LabelBase::label)
        .Field("icon", &LabelBase::icon)
        .Attribute("UIItem", "picIcon");
    // The second template argument links the type to its base, which the statement above has
    // registered by then. The label registered here is the derived member, put in on purpose to
    // clash with the base one.
    registry.Register<FancyLabel, LabelBase>("FancyLabel")
        .Field("level", &FancyLabel::level)
        .Field("label", &FancyLabel::label)
        .Field("frame", &FancyLabel::frame)
        .Attribute("UIItem", "Frame");
  }
  static std::vector<std::string> Names(const std::vector<const FieldInfo*>& fields) {
    std::vector<std::string> names;
    for (const FieldInfo* f : fields) names.push_back(f->Name());
    return names;
  }
};

TEST_F(RegistryTest, ListsBaseFieldsFirstAndOneFieldPerNameTheBaseOne) {
  const ComponentType* fancy = ComponentRegistry::Instance().Find("FancyLabel");
  ASSERT_NE(fancy, nullptr);
  EXPECT_EQ(fancy->Base(), ComponentRegistry::Instance().Find<LabelBase>());
  const std::vector<const FieldInfo*> fields = fancy->Fields();
  EXPECT_THAT(Names(fields), ElementsAre("label", "icon", "level", "frame"));
  const FieldInfo* baseLabel = ComponentRegistry::Instance().Find<LabelBase>()->FindField("label");
  // Compared by address: the derived type hands out the base's own FieldInfo, not a copy of it.
  EXPECT_EQ(fields[0], baseLabel);
  EXPECT_EQ(fancy->FindField("label"), baseLabel);
  EXPECT_EQ(fancy->OwnFields().size(), 3u);  // its own "label" is declared, just never chosen

  WriteTemplate("Prefab/Fancy", R"({"components": [{"type": "FancyLabel", "fields": {"label": "set", "level": 3}}]})");
  GameObject* go = Make("Prefab/Fancy");
  ASSERT_NE(go, nullptr);
  FancyLabel* widget = go->GetComponent<FancyLabel>();
  // The object holds two separate label strings, and the cast is what reaches the hidden one. The
  // template's "label" goes to the base string and the derived default survives.
  EXPECT_EQ(static_cast<LabelBase*>(widget)->label, "set");
  EXPECT_EQ(widget->label, "fancy default");
  EXPECT_EQ(widget->level, 3);
}

// What a UI element's child binding does with the registry: marked fields, the widget of the
// field's type on a child, and a store that refuses the wrong type.
TEST_F(RegistryTest, ReferenceFieldsFindAndStoreLiveObjectsOfTheirType) {
  GameObject* host = GameObject::Create("Host");
  FancyLabel* widget = host->AddComponent<FancyLabel>();
  GameObject* pic = GameObject::Create("picIcon", host->transform);
  Marker* marker = pic->AddComponent<Marker>();
  GameObject* bare = GameObject::Create("Bare", host->transform);

  const ComponentType* type = ComponentRegistry::Instance().TypeOf(*widget);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->Name(), "FancyLabel");
  std::vector<std::string> marked;
  for (const FieldInfo* f : type->Fields()) {
    // Attribute gives null for a field without that mark, so label and level drop out here.
    if (const std::string* child = f->Attribute("UIItem")) marked.push_back(f->Name() + "->" + *child);
  }
  EXPECT_THAT(marked, ElementsAre("icon->picIcon", "frame->Frame"));

  const FieldInfo* icon = type->FindField("icon");
  const FieldInfo* frame = type->FindField("frame");
  EXPECT_EQ(icon->Kind(), FieldKind::ComponentRef);
  EXPECT_EQ(frame->Kind(), FieldKind::ObjectRef);
  EXPECT_EQ(icon->FindOn(*pic), marker);
  EXPECT_EQ(icon->FindOn(*bare), nullptr);
  // An object reference matches the GameObject itself, so even one with no Marker qualifies,
  // whereas icon needs the component.
  EXPECT_EQ(frame->FindOn(*bare), bare);

  EXPECT_TRUE(icon->Assign(*widget, marker));
  EXPECT_EQ(widget->icon.Get(), marker);
  EXPECT_FALSE(icon->Assign(*widget, bare));  // a GameObject is not a Marker: nothing stored
  EXPECT_EQ(widget->icon.Get(), marker);
  EXPECT_FALSE(icon->Assign(*marker, marker));  // not the field's owner class
  EXPECT_TRUE(icon->Assign(*widget, nullptr));
  EXPECT_FALSE(widget->icon);
  EXPECT_FALSE(type->FindField("level")->Assign(*widget, marker));
}

TEST_F(RegistryTest, RegisteringAgainUpdatesInPlaceAndNameClashesAreRefused) {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  // Taken before the second registration to show that the FieldInfo stays at the same address, so
  // pointers held by other code remain usable.
  const FieldInfo* before = registry.Find("FancyLabel")->FindField("level");
  Register(registry);
  EXPECT_EQ(registry.Find("FancyLabel")->FindField("level"), before);
  EXPECT_EQ(registry.Find("FancyLabel")->OwnFields().size(), 3u);

  LogCapture log;
  // Two different clashes: a taken name offered for another class, then a registered class offered
  // under a second name. The first registration stands in both cases, and two errors are logged in
  // total.
  registry.Register<Marker>("FancyLabel");
  registry.Register<FancyLabel, LabelBase>("AnotherName");
  EXPECT_EQ(registry.Find("FancyLabel")->CppType(), std::type_index(typeid(FancyLabel)));
  EXPECT_EQ(registry.Find("AnotherName"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(RegistryTest, TellsAbstractAndTransformTypesApart) {
  ComponentRegistry& registry = ComponentRegistry::Instance();
  EXPECT_TRUE(registry.Find("AbstractPart")->IsAbstract());
  EXPECT_EQ(registry.Find("AbstractPart")->Create(), nullptr);
  const ComponentType* transform = registry.Find("Transform");
  ASSERT_NE(transform, nullptr);
  EXPECT_TRUE(transform->IsTransform());
  // Create gives null for the transform type as it does for an abstract one, so a caller has to
  // check the result. Probe below is the ordinary case.
  EXPECT_EQ(transform->Create(), nullptr);
  EXPECT_FALSE(registry.Find("Probe")->IsTransform());
  EXPECT_NE(registry.Find("Probe")->Create(), nullptr);
}

}  // namespace
}  // namespace engine
