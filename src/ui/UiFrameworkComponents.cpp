/*
 * Ties class names to C++ types in two tables: components go into the registry with their base and
 * fields, state behaviours go to the caller's function as factories. Each derived entry comes
 * after the entry of the base it names.
 */
#include "ui/UiFrameworkComponents.h"

#include <memory>

#include "ui/PopupBoxTipUI.h"
#include "ui/PopupBoxYesOrNoUI.h"
#include "ui/PopupBoxYesUI.h"
#include "ui/UIAnimationTools.h"
#include "ui/UIBase.h"
#include "ui/UIItemAttribute.h"
#include "ui/UIItemBase.h"
#include "ui/UIStateBehaviorEvent.h"
#include "ui/UISubViewBase.h"
#include "ui/UIViewBase.h"

void RegisterUiFrameworkComponents(engine::ComponentRegistry& registry) {
  const char* ui = UIItemAttribute::Key;
  registry.Register<UIBase>("UIBase");
  registry.Register<UIItemBase, UIBase>("UIItemBase");
  registry.Register<UISubViewBase, UIBase>("UISubViewBase");
  // These settings carry no attribute, unlike the popup fields below, which are tagged with the
  // UIItemAttribute key and a name.
  registry.Register<UIViewBase, UIBase>("UIViewBase")
      .Field("_DelayCloseTime", &UIViewBase::_DelayCloseTime)
      .Field("_IsMutex", &UIViewBase::_IsMutex)
      .Field("_IgnoreTimeScale", &UIViewBase::_IgnoreTimeScale);
  registry.Register<UIAnimationTools>("UIAnimationTools");
  // The tagged name need not equal the field name: `content` is tagged "Content", with a capital.
  registry.Register<PopupBoxYesUI, UIViewBase>("PopupBoxYesUI")
      .Field("btnYes", &PopupBoxYesUI::btnYes).Attribute(ui, "btnYes")
      .Field("lblTitle", &PopupBoxYesUI::lblTitle).Attribute(ui, "lblTitle")
      .Field("lblInfo", &PopupBoxYesUI::lblInfo).Attribute(ui, "lblInfo")
      .Field("lblBtnYesText", &PopupBoxYesUI::lblBtnYesText).Attribute(ui, "lblBtnYesText")
      .Field("content", &PopupBoxYesUI::content).Attribute(ui, "Content");
  // Lists just the two fields this class adds; the others stay on the entry of its base,
  // PopupBoxYesUI.
  registry.Register<PopupBoxYesOrNoUI, PopupBoxYesUI>("PopupBoxYesOrNoUI")
      .Field("lblBtnNoText", &PopupBoxYesOrNoUI::lblBtnNoText).Attribute(ui, "lblBtnNoText")
      .Field("btnNo", &PopupBoxYesOrNoUI::btnNo).Attribute(ui, "btnNo");
  registry.Register<PopupBoxTipUI, UIViewBase>("PopupBoxTipUI");
}

void RegisterUiBehaviours(const std::function<void(std::string_view name, engine::BehaviourFactory factory)>& add) {
  // Each call of the factory makes a new behaviour, owned by whoever called it.
  add("UIStateBehaviorEvent", [] { return std::make_unique<UIStateBehaviorEvent>(); });
}
