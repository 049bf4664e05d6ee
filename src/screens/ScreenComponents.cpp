/*
 * Describes the screen classes to the component registry under fixed text names. Each entry names
 * a class and its base, then chains its fields. A field followed by an attribute carries a UI item
 * key, the name its widget is bound by, while a field without one is a plain value. Views and list
 * items are registered by two helpers that the public function runs one after the other. The
 * registry passed in is the only state they change.
 */
#include "screens/ScreenComponents.h"

#include "screens/UIHeavenlyBodyView.h"
#include "screens/UIItemHeavenlyBody.h"
#include "screens/UIItemLevelUp.h"
#include "screens/UIItemWeapon.h"
#include "screens/UIItemWeaponType.h"
#include "screens/UILevelUpView.h"
#include "screens/UILoadingView.h"
#include "screens/UIMainView.h"
#include "screens/UIResetView.h"
#include "ui/UIItemAttribute.h"
#include "ui/UIItemBase.h"
#include "ui/UIViewBase.h"

namespace {

// Registers the classes based on UIViewBase. The first text of a field is its registered name and
// the attribute text is the bound widget's name. The two are independent, so renaming a member in
// C++ need not change either text, but changing a text breaks whatever template still uses the old
// one.
void RegisterViews(engine::ComponentRegistry& registry) {
  // The attribute key is shared by the entries below, so the widget bindings here are all filed
  // under the same key.
  const char* ui = UIItemAttribute::Key;
  // Two names differ from their keys in capitals: the field weaponType is bound as "WeaponType"
  // and content as "Content". The last four fields, leftPadding to time, carry no attribute
  // because they are values and not widgets.
  registry.Register<UIMainView, UIViewBase>("UIMainView")
      .Field("btnPause", &UIMainView::btnPause).Attribute(ui, "btnPause")
      .Field("picPause", &UIMainView::picPause).Attribute(ui, "picPause")
      .Field("btnSlowDown", &UIMainView::btnSlowDown).Attribute(ui, "btnSlowDown")
      .Field("picSlowDown", &UIMainView::picSlowDown).Attribute(ui, "picSlowDown")
      .Field("btnQuicken", &UIMainView::btnQuicken).Attribute(ui, "btnQuicken")
      .Field("picQuicken", &UIMainView::picQuicken).Attribute(ui, "picQuicken")
      .Field("btnHeavenlyBody", &UIMainView::btnHeavenlyBody).Attribute(ui, "btnHeavenlyBody")
      .Field("btnReset", &UIMainView::btnReset).Attribute(ui, "btnReset")
      .Field("btnLevelUp", &UIMainView::btnLevelUp).Attribute(ui, "btnLevelUp")
      .Field("weaponType", &UIMainView::weaponType).Attribute(ui, "WeaponType")
      .Field("content", &UIMainView::content).Attribute(ui, "Content")
      .Field("lblDestruction", &UIMainView::lblDestruction).Attribute(ui, "lblDestruction")
      .Field("btnPhoto", &UIMainView::btnPhoto).Attribute(ui, "btnPhoto")
      .Field("leftPadding", &UIMainView::leftPadding)
      .Field("spacing", &UIMainView::spacing)
      .Field("delay", &UIMainView::delay)
      .Field("time", &UIMainView::time);
  // As in the main view, the key "Content" has a capital while the field name does not. The view
  // hands this widget to its list as the parent of the rows.
  registry.Register<UIHeavenlyBodyView, UIViewBase>("UIHeavenlyBodyView")
      .Field("btnClose", &UIHeavenlyBodyView::btnClose).Attribute(ui, "btnClose")
      .Field("content", &UIHeavenlyBodyView::content).Attribute(ui, "Content");
  registry.Register<UILevelUpView, UIViewBase>("UILevelUpView")
      .Field("content", &UILevelUpView::content).Attribute(ui, "Content")
      .Field("btnClose", &UILevelUpView::btnClose).Attribute(ui, "btnClose");
  // This view binds no widgets through attributes; both of its fields are plain values.
  registry.Register<UILoadingView, UIViewBase>("UILoadingView")
      .Field("duration", &UILoadingView::duration)
      .Field("delay", &UILoadingView::delay);
  registry.Register<UIResetView, UIViewBase>("UIResetView")
      .Field("btnYes", &UIResetView::btnYes).Attribute(ui, "btnYes")
      .Field("btnNo", &UIResetView::btnNo).Attribute(ui, "btnNo");
}

// Registers the classes based on UIItemBase, which are the rows and buttons that lists fill with
// data. A widget added to one of these classes needs a field and an attribute here as well as the
// member in its header.
void RegisterItems(engine::ComponentRegistry& registry) {
  const char* ui = UIItemAttribute::Key;
  // The picCooldown widget is the fill that the weapon button shows and hides from its Update.
  registry.Register<UIItemWeapon, UIItemBase>("UIItemWeapon")
      .Field("lblLevel", &UIItemWeapon::lblLevel).Attribute(ui, "lblLevel")
      .Field("picIcon", &UIItemWeapon::picIcon).Attribute(ui, "picIcon")
      .Field("lblName", &UIItemWeapon::lblName).Attribute(ui, "lblName")
      .Field("btnSelect", &UIItemWeapon::btnSelect).Attribute(ui, "btnSelect")
      .Field("picBg", &UIItemWeapon::picBg).Attribute(ui, "picBg")
      .Field("picCooldown", &UIItemWeapon::picCooldown).Attribute(ui, "picCooldown");
  registry.Register<UIItemWeaponType, UIItemBase>("UIItemWeaponType")
      .Field("picWeaponType", &UIItemWeaponType::picWeaponType).Attribute(ui, "picWeaponType")
      .Field("picWeaponTypeIcon", &UIItemWeaponType::picWeaponTypeIcon).Attribute(ui, "picWeaponTypeIcon")
      .Field("btnClick", &UIItemWeaponType::btnClick).Attribute(ui, "btnClick");
  registry.Register<UIItemHeavenlyBody, UIItemBase>("UIItemHeavenlyBody")
      .Field("picBg", &UIItemHeavenlyBody::picBg).Attribute(ui, "picBg")
      .Field("lblName", &UIItemHeavenlyBody::lblName).Attribute(ui, "lblName")
      .Field("picIcon", &UIItemHeavenlyBody::picIcon).Attribute(ui, "picIcon")
      .Field("btnSelect", &UIItemHeavenlyBody::btnSelect).Attribute(ui, "btnSelect");
  // The first two fields show the present level. Those for the next level, the arrow and the
  // button are hidden by the row at the maximum level, and picFlash is the overlay that fades
  // after a level is granted.
  registry.Register<UIItemLevelUp, UIItemBase>("UIItemLevelUp")
      .Field("picIcon", &UIItemLevelUp::picIcon).Attribute(ui, "picIcon")
      .Field("lblLevel", &UIItemLevelUp::lblLevel).Attribute(ui, "lblLevel")
      .Field("picLevelUpIcon", &UIItemLevelUp::picLevelUpIcon).Attribute(ui, "picLevelUpIcon")
      .Field("lblLevelUp", &UIItemLevelUp::lblLevelUp).Attribute(ui, "lblLevelUp")
      .Field("btnLevelUp", &UIItemLevelUp::btnLevelUp).Attribute(ui, "btnLevelUp")
      .Field("picArrow", &UIItemLevelUp::picArrow).Attribute(ui, "picArrow")
      .Field("picLevelUpIconBg", &UIItemLevelUp::picLevelUpIconBg).Attribute(ui, "picLevelUpIconBg")
      .Field("picFlash", &UIItemLevelUp::picFlash).Attribute(ui, "picFlash");
}

}  // namespace

// Must run before a template that names one of these classes is read.
void RegisterScreenComponents(engine::ComponentRegistry& registry) {
  RegisterViews(registry);
  RegisterItems(registry);
}
