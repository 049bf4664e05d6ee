/*
 * Checks how interface elements fill their marked fields from named children, and how a sub view
 * follows the view above it. Fields are registered together with the child name they want, and
 * binding happens when the object tree is activated. Tests therefore add their components to an
 * inactive tree, activate it, and compare the fields with the pointers saved during set-up.
 * Several children share one name on purpose, which makes the visiting order visible.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "ui/UIItemAttribute.h"
#include "ui/UIItemBase.h"
#include "ui/UISubVIew.h"
#include "ui/UIView.h"
#include "ui/UiFrameworkFixture.h"

namespace uitest {
namespace {

// Covers three kinds of field: a text, an image and a plain game object.
class BindBase : public UIItemBase {
 public:
  engine::Ref<engine::Text> lblName;
  engine::Ref<engine::Image> picIcon;
  engine::Ref<engine::GameObject> frame;
};

// Declares "lblName" again, bound to another child: only the base's declaration counts.
class BindDerived : public BindBase {
 public:
  engine::Ref<engine::Text> lblName;
  engine::Ref<engine::Button> btnGo;
};

// A marked field that cannot hold a widget stops the pass between two bindable ones.
class BrokenBind : public UIItemBase {
 public:
  engine::Ref<engine::Text> first;
  // Starts at a value other than zero, so the test can tell that binding left it alone.
  int count = 7;
  engine::Ref<engine::Text> after;
};

class HostView : public UIView<HostView> {};

// Counts the notices from views above it, which shows how many views reach the same panel.
class Panel : public UISubVIew<HostView, Panel> {
 public:
  engine::Ref<engine::Text> lblName;
  void OnParentViewOpen() override { ++parentOpens; }
  void OnParentViewClose() override { ++parentCloses; }
  int parentOpens = 0;
  int parentCloses = 0;
};

class UIBaseTest : public UiFrameworkTest {
 protected:
  void SetUp() override {
    UiFrameworkTest::SetUp();
    const char* ui = UIItemAttribute::Key;
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    // The attribute holds the child's name, which need not be the field's: the field "frame" looks
    // for a child "Frame".
    registry.Register<BindBase, UIItemBase>("BindBase")
        .Field("lblName", &BindBase::lblName).Attribute(ui, "lblName")
        .Field("picIcon", &BindBase::picIcon).Attribute(ui, "picIcon")
        .Field("frame", &BindBase::frame).Attribute(ui, "Frame");
    // Same field name as in the base but another child, so the test can tell which of the two
    // declarations was used.
    registry.Register<BindDerived, BindBase>("BindDerived")
        .Field("lblName", &BindDerived::lblName).Attribute(ui, "lblOther")
        .Field("btnGo", &BindDerived::btnGo).Attribute(ui, "btnGo");
    // Registration order matters here: "count" must stand between the two texts, so that one is
    // bound before the failure and one is left unbound.
    registry.Register<BrokenBind, UIItemBase>("BrokenBind")
        .Field("first", &BrokenBind::first).Attribute(ui, "lblName")
        .Field("count", &BrokenBind::count).Attribute(ui, "count")
        .Field("after", &BrokenBind::after).Attribute(ui, "lblName");
    registry.Register<HostView, UIViewBase>("HostView");
    registry.Register<Panel, UISubViewBase>("Panel").Field("lblName", &Panel::lblName).Attribute(ui, "lblName");

    // root ─ A ─ lblName(1)
    //      ├ B ─ lblName(2) ─ lblName(3)
    //      ├ lblOther, picIcon, btnGo
    root = engine::GameObject::CreateWith<engine::RectTransform>("Root", uiRoot);
    root->SetActive(false);  // filled in first, like an instantiated template
    engine::Transform* a = Add("A", root);
    label1 = Label(Add("lblName", a));
    engine::Transform* b = Add("B", root);
    engine::Transform* second = Add("lblName", b);
    label2 = Label(second);
    label3 = Label(Add("lblName", second));
    other = Label(Add("lblOther", root));
    icon = Add("picIcon", root)->gameObject->AddComponent<engine::Image>();
    button = Add("btnGo", root)->gameObject->AddComponent<engine::Button>();
  }
  // Returns the transform, so that calls can be nested to build deeper levels.
  static engine::Transform* Add(const std::string& name, engine::Transform* parent) {
    return engine::GameObject::CreateWith<engine::RectTransform>(name, parent)->transform;
  }
  static engine::Transform* Add(const std::string& name, engine::GameObject* parent) {
    return Add(name, parent->transform);
  }
  static engine::Text* Label(engine::Transform* t) { return t->gameObject->AddComponent<engine::Text>(); }

  engine::GameObject* root = nullptr;
  engine::Text *label1 = nullptr, *label2 = nullptr, *label3 = nullptr, *other = nullptr;
  engine::Image* icon = nullptr;
  engine::Button* button = nullptr;
};

TEST_F(UIBaseTest, BindsMarkedFieldsToNamedChildrenTheLaterInPreOrderAndTheBaseDeclaration) {
  auto* element = root->AddComponent<BindDerived>();
  // A reference set beforehand is overwritten with null when no child has the name, so stale links
  // do not survive binding.
  engine::GameObject* stale = engine::GameObject::Create("Stale");
  element->frame = stale;  // as if set in the editor; no child "Frame" exists
  root->SetActive(true);

  // The visiting order is label1, label2, label3, and a later match replaces an earlier one.
  EXPECT_EQ(element->BindBase::lblName.Get(), label3);  // deepest "lblName" is visited last
  // The derived declaration stays empty although a child "lblOther" exists.
  EXPECT_EQ(element->BindDerived::lblName.Get(), nullptr);
  EXPECT_EQ(element->picIcon.Get(), icon);
  EXPECT_EQ(element->btnGo.Get(), button);
  EXPECT_EQ(element->frame.Get(), nullptr);

  // The index holds the element's own object too, not just its children.
  EXPECT_EQ(element->GetChildElement<engine::RectTransform>("Root"), root->transform);
  EXPECT_EQ(element->RectTransform(), root->transform);
  EXPECT_EQ(element->GetChildElement<engine::Text>("lblOther"), other);
  // The child exists but carries no image, which gives null just like a missing name.
  EXPECT_EQ(element->GetChildElement<engine::Image>("lblOther"), nullptr);
  EXPECT_EQ(element->GetChildElement<engine::Text>("Missing"), nullptr);
}

TEST_F(UIBaseTest, AFieldThatCannotHoldAWidgetEndsThePassAndIsLogged) {
  auto* element = root->AddComponent<BrokenBind>();
  // Binding runs on activation, so the capture has to exist before it.
  engine::LogCapture log;
  root->SetActive(true);
  EXPECT_EQ(element->first.Get(), label3);
  EXPECT_EQ(element->count, 7);
  EXPECT_EQ(element->after.Get(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Exception, "BrokenBind.count"), 1);
  EXPECT_EQ(element->GetChildElement<engine::Text>("lblOther"), other);  // the index is complete
}

TEST_F(UIBaseTest, SubViewFindsTheNearestViewAndFollowsItsOpenAndClose) {
  auto* outer = root->AddComponent<HostView>();
  // Gives two nested views with the panel below both, so the nearest one and the outer one can be
  // told apart.
  engine::GameObject* innerObject = engine::GameObject::CreateWith<engine::RectTransform>("Inner", root->transform);
  auto* inner = innerObject->AddComponent<HostView>();
  engine::GameObject* panelObject = Add("Panel", innerObject)->gameObject;
  auto* panel = panelObject->AddComponent<Panel>();
  // The label is a sibling of the panel, outside the panel's subtree but inside the inner view's.
  engine::Text* innerLabel = Label(Add("lblName", innerObject));
  root->SetActive(true);

  EXPECT_EQ(panel->ViewParent(), inner);
  EXPECT_EQ(panel->lblName.Get(), nullptr);  // its own subtree has no "lblName"
  // This second pass fills the field from the parent view, which the pass at activation did not
  // do.
  panel->CheckUIItem();
  EXPECT_EQ(panel->lblName.Get(), innerLabel);  // the inner view's index has one

  // Opening the outer view gives the panel its first notice and opening the inner view the second;
  // closing the inner one gives the single close notice.
  outer->DoShow(true);
  inner->DoShow(true);
  inner->DoShow(false);
  EXPECT_EQ(panel->parentOpens, 2);  // both views hold the panel below them
  EXPECT_EQ(panel->parentCloses, 1);
  EXPECT_FALSE(innerObject->ActiveSelf());
  // The call returns the panel itself, with its own type, so calls can be chained.
  EXPECT_EQ(panel->DoShow(true), panel);
}

}  // namespace
}  // namespace uitest
