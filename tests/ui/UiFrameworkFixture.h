// UI framework tests: a 1920x1080 canvas as the view root with a popup root (holding "TipPoint")
// above it, view and item templates written to a temp resource root, the framework registered,
// and the engine widgets the templates use registered for templates as well.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerJson.h"
#include "engine/core/Scene.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/TempDir.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "ui/PopupBoxManager.h"
#include "ui/UIManager.h"
#include "ui/UiFrameworkComponents.h"

namespace uitest {

using Json = nlohmann::json;

// The animator controllers templates may name, with the framework's state behaviours known.
inline std::shared_ptr<const engine::AnimatorController> ParseController(const std::string& text) {
  static std::map<std::string, engine::BehaviourFactory, std::less<>> behaviours;
  RegisterUiBehaviours([](std::string_view name, engine::BehaviourFactory factory) {
    behaviours[std::string(name)] = std::move(factory);
  });
  return engine::ParseAnimatorControllerText(
      text,
      [](std::string_view name) {
        const auto it = behaviours.find(name);
        return it == behaviours.end() ? engine::BehaviourFactory{} : it->second;
      },
      "test view");
}

// Only what the test templates set.
inline void RegisterTestWidgets(engine::ComponentRegistry& registry) {
  using namespace engine;
  registry.Register<RectTransform, Transform>("RectTransform")
      .Field("anchorMin", &RectTransform::SetAnchorMin)
      .Field("anchorMax", &RectTransform::SetAnchorMax)
      .Field("sizeDelta", &RectTransform::SetSizeDelta)
      .Field("anchoredPosition", &RectTransform::SetAnchoredPosition);
  registry.Register<Image>("Image");
  registry.Register<Text>("Text").Field("text", &Text::text);
  registry.Register<Button>("Button");
  registry.Register<TweenAnimation>("TweenAnimation")
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("autoPlay", &TweenAnimation::autoPlay);
  registry.Register<Animator>("Animator").Property<std::string>(
      "controllerJson", [](Animator& animator, std::string text) { animator.controller = ParseController(text); });
}

// A template object: a stretched rect unless a size is given, with components and children.
inline Json Node(const std::string& name, Json components = Json::array(), Json children = Json::array()) {
  return {{"name", name},
          {"rectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
          {"components", std::move(components)},
          {"children", std::move(children)}};
}
inline Json Sized(Json node, float width, float height) {
  node["rectTransform"] = {{"sizeDelta", {width, height}}};
  return node;
}
inline Json Component(const std::string& type, Json fields = Json::object()) {
  return {{"type", type}, {"fields", std::move(fields)}};
}
inline Json Label(const std::string& name) { return Sized(Node(name, {Component("Text")}), 200, 40); }
inline Json ButtonNode(const std::string& name) {
  return Sized(Node(name, {Component("Image"), Component("Button")}), 200, 100);
}
// An "OpenTween" child whose tween runs `delay` then `duration` seconds.
inline Json OpenTween(float duration, float delay) {
  return Node("OpenTween",
              {Component("TweenAnimation", {{"duration", duration}, {"delay", delay}, {"autoPlay", false}})});
}

// Idle by default; "Open" (0.5 s) and "Close" (0.4 s) on their triggers from any state, and
// "Shake" (0.1 s), all three reporting to the view's driver and going back to Idle at their end.
inline const char* kViewController = R"({
  "defaultState": "Idle",
  "states": [
    {"name": "Idle"},
    {"name": "Open", "clip": {"length": 0.5}, "behaviours": ["UIStateBehaviorEvent"],
     "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Close", "clip": {"length": 0.4}, "behaviours": ["UIStateBehaviorEvent"],
     "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Shake", "clip": {"length": 0.1}, "behaviours": ["UIStateBehaviorEvent"],
     "transitions": [{"to": "Idle", "exitTime": 1}]}
  ],
  "anyStateTransitions": [{"to": "Open", "trigger": "Open"}, {"to": "Close", "trigger": "Close"},
                          {"to": "Shake", "trigger": "Shake"}]
})";
inline Json AnimatorComponents() {
  return Json::array({Component("Animator", {{"controllerJson", kViewController}}), Component("UIAnimationTools")});
}

class UiFrameworkTest : public engine::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    RegisterTestWidgets(registry);
    RegisterUiFrameworkComponents(registry);
    previousRoots = engine::Resources::Roots();
    engine::Resources::SetRoots({dir.path});
    UIManager::ResetInstance();
    PopupBoxManager::ResetInstance();

    canvas = MakeCanvas("UIRoot");
    uiRoot = canvas->GetRectTransform();
    popupRoot = Stretch(MakeRect("PopupRoot", uiRoot, {0, 0}, {0, 0}));
    tipPoint = MakeRect("TipPoint", popupRoot, {0, 300}, {10, 10});
    UIManager::getInstance().SetRoot(uiRoot, popupRoot);
  }
  void TearDown() override {
    UIManager::ResetInstance();
    PopupBoxManager::ResetInstance();
    engine::Resources::SetRoots(previousRoots);
    UiTest::TearDown();
  }

  // Writes a template (its root named after the file) under "Prefab/UI/View/" or "Prefab/UI/Item/".
  void WriteView(const std::string& name, Json components, Json children = Json::array()) {
    dir.Write("Prefab/UI/View/" + name + ".prefab", Node(name, std::move(components), std::move(children)).dump());
  }
  void WriteItem(const std::string& name, float width, float height, Json components, Json children) {
    dir.Write("Prefab/UI/Item/" + name + ".prefab",
              Sized(Node(name, std::move(components), std::move(children)), width, height).dump());
  }

  static int ObjectCount() { return engine::Scene::Current().ObjectCount(); }
  static glm::vec2 ScreenCentre() { return {960.0f, 540.0f}; }

  engine::TempDir dir;
  std::vector<std::filesystem::path> previousRoots;
  engine::Canvas* canvas = nullptr;
  engine::RectTransform* uiRoot = nullptr;
  engine::RectTransform* popupRoot = nullptr;
  engine::RectTransform* tipPoint = nullptr;
};

}  // namespace uitest
