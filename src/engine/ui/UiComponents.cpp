/*
 * Binds text names to the UI component types, their settings and their enum values in a
 * ComponentRegistry. RegisterUiComponents is the entry point and runs one helper per family of
 * components. A derived type names its base as the second template argument and lists only its own
 * settings, the base being registered before it. The names are separate strings, so renaming a C++
 * member does not change them.
 */
#include "engine/ui/UiComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectOffsetCodec.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

// Shared by Text's alignment and LayoutGroup's childAlignment, so both take the same nine names.
// Each name is paired with its value, so the order here is free, unlike the order of the enum
// itself, from which AnchorFraction computes row and column. A new anchor needs an entry here to
// have a name.
EnumCodec<TextAnchor> AnchorNames() {
  EnumCodec<TextAnchor> codec;
  codec.names = {
      {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
      {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
      {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
      {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
      {"LowerRight", TextAnchor::LowerRight},
  };
  return codec;
}

void RegisterCanvas(ComponentRegistry& registry) {
  registry.Register<Canvas>("Canvas").Field("sortingOrder", &Canvas::sortingOrder);
  registry.Register<CanvasScaler>("CanvasScaler")
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Enum("screenMatchMode", &CanvasScaler::screenMatchMode,
            {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
             {"Expand", CanvasScaler::ScreenMatchMode::Expand}})
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  registry.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  // Registered by name alone, with no settings.
  registry.Register<RectMask2D>("RectMask2D");
}

// Color and raycastTarget are bound once, on Graphic, and not repeated for Image and Text.
void RegisterGraphics(ComponentRegistry& registry) {
  registry.Register<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
  registry.Register<Image, Graphic>("Image")
      .Field("sprite", &Image::sprite)
      .Enum("type", &Image::type, {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced},
                                   {"Filled", Image::Type::Filled}})
      .Field("border", &Image::border)
      .Enum("fillMethod", &Image::fillMethod,
            {{"Horizontal", Image::FillMethod::Horizontal}, {"Vertical", Image::FillMethod::Vertical}})
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount);
  // Plain member writes are enough here: Text compares these values with its cached layout key on
  // next use, so no setter has to announce a change. The two overflow settings each have their own
  // table, because "Overflow" stands for a value of a different enum in each. Color is the
  // exception among defaults: Text's constructor makes it dark grey.
  registry.Register<Text, Graphic>("Text")
      .Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment, AnchorNames())
      .Enum("horizontalOverflow", &Text::horizontalOverflow,
            {{"Wrap", Text::HorizontalWrap::Wrap}, {"Overflow", Text::HorizontalWrap::Overflow}})
      .Enum("verticalOverflow", &Text::verticalOverflow,
            {{"Truncate", Text::VerticalWrap::Truncate}, {"Overflow", Text::VerticalWrap::Overflow}})
      .Field("lineSpacing", &Text::lineSpacing);
}

// A toggle starts on, which is why the order of its settings matters. Suppose A is on in a group
// that forbids switching off, and B is to join it with isOn false. Were "group" applied first, B
// would join while on and turn A off; SetIsOn(false) would then be refused, as no other toggle is
// on, and B would stay on. With "isOn" first, B is already off when it joins and A keeps its
// state.
void RegisterWidgets(ComponentRegistry& registry) {
  // Writing these members directly is enough, since LateUpdate applies the tint again from their
  // current values.
  registry.Register<Selectable>("Selectable")
      .Field("interactable", &Selectable::interactable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor);
  registry.Register<Button, Selectable>("Button");
  registry.Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  // "isOn" comes before "group": joining a group while on turns the group's other toggles off.
  registry.Register<Toggle, Selectable>("Toggle")
      .Field("graphic", &Toggle::graphic)
      .Field("isOn", &Toggle::SetIsOn)
      .Property<Ref<ToggleGroup>>("group", [](Toggle& toggle, Ref<ToggleGroup> group) { toggle.SetGroup(group.Get()); });
  // Only settings are bound; the drag state and velocity belong to the running component, and
  // listeners of onValueChanged are not set from here.
  registry.Register<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Enum("movementType", &ScrollRect::movementType,
            {{"Unrestricted", ScrollRect::MovementType::Unrestricted}, {"Clamped", ScrollRect::MovementType::Clamped}})
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate);
}

void RegisterLayout(ComponentRegistry& registry) {
  // The settings common to rows and columns are bound on the base, so the two groups below add
  // only their names. Padding and childAlignment are given a codec explicitly; the other settings
  // here use the plain form.
  registry.Register<LayoutGroup>("LayoutGroup")
      .Field("padding", &LayoutGroup::padding, RectOffsetCodec{})
      .Field("spacing", &LayoutGroup::spacing)
      .Field("childAlignment", &LayoutGroup::childAlignment, AnchorNames())
      .Field("childControlWidth", &LayoutGroup::childControlWidth)
      .Field("childControlHeight", &LayoutGroup::childControlHeight)
      .Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
      .Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
  registry.Register<HorizontalLayoutGroup, LayoutGroup>("HorizontalLayoutGroup");
  registry.Register<VerticalLayoutGroup, LayoutGroup>("VerticalLayoutGroup");
  // Stands apart from the groups above: it has no registered base, and shares none of their
  // settings.
  registry.Register<LayoutElement>("LayoutElement")
      .Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::minWidth)
      .Field("minHeight", &LayoutElement::minHeight)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

}  // namespace

// No helper names a base that another one registers, so the families do not depend on each other
// for their bases. Within a helper, a new derived component belongs after its base, as the present
// ones do.
void RegisterUiComponents(ComponentRegistry& registry) {
  RegisterCanvas(registry);
  RegisterGraphics(registry);
  RegisterWidgets(registry);
  RegisterLayout(registry);
}

}  // namespace engine
