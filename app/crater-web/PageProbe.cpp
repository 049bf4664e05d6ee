// Where the page's parts are, for scripts driving the page with real touches (the browser
// tests): Module.ccall("crater_web_locate", "string", ["string"], [what]) answers a JSON object
// {"x", "y", "width", "height"} in CSS pixels from the canvas's top left, or "null". `what` is
// "group:K" (the K-th weapon group tab), "weapon:K" (the K-th weapon shown) or "planet" (its
// centre on the screen). crater_web_touches answers this frame's touches as a JSON list of
// {"fingerId", "x", "y"} in CSS pixels from the top left. crater_web_planet_triangles answers
// {"full", "drawn", "simplifier"}: the planet's triangles as meshed and as drawn, and whether the
// page was built with meshoptimizer's simplifier (CRATER_WEB_SIMPLIFIER), or "null" off the planet.
#include <emscripten.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include <emscripten/html5.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/BattleManager.h"
#include "game/GameManager.h"
#include "game/HeavenlyBodyEntity.h"
#include "screens/UIItemWeapon.h"
#include "screens/UIItemWeaponType.h"
#include "screens/UIMainView.h"
#include "ui/UIManager.h"
#include "voxel/VoxelVolume.h"

namespace {

std::optional<int> IndexAfter(std::string_view what, std::string_view prefix) {
  if (what.substr(0, prefix.size()) != prefix) return std::nullopt;
  int index = -1;
  const std::string_view digits = what.substr(prefix.size());
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (error != std::errc() || end != digits.data() + digits.size() || index < 0) return std::nullopt;
  return index;
}

// Drawing-buffer pixels from the bottom left to CSS pixels from the top left, per axis.
glm::dvec2 CssPerPixel() {
  double cssWidth = 0.0, cssHeight = 0.0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  return {cssWidth / std::max(engine::Screen::Width(), 1), cssHeight / std::max(engine::Screen::Height(), 1)};
}

// A rect in drawing-buffer pixels from the bottom left.
std::optional<engine::Rect> Locate(std::string_view what) {
  auto* view = UIManager::getInstance().GetView<UIMainView>();
  auto buttonRect = [](engine::Button* button) -> std::optional<engine::Rect> {
    if (!button || !button->gameObject->ActiveInHierarchy()) return std::nullopt;
    auto* rect = button->gameObject->GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    return rect->GetScreenRect();
  };
  if (const auto group = IndexAfter(what, "group:")) {
    if (!view || !view->WeaponGroups() || *group >= view->WeaponGroups()->DataTotal()) return std::nullopt;
    UIItemWeaponType* item = view->WeaponGroups()->GetItem(*group);
    return item ? buttonRect(item->btnClick.Get()) : std::nullopt;
  }
  if (const auto weapon = IndexAfter(what, "weapon:")) {
    if (!view || !view->Weapons() || *weapon >= view->Weapons()->DataTotal()) return std::nullopt;
    UIItemWeapon* item = view->Weapons()->GetItem(*weapon);
    return item ? buttonRect(item->btnSelect.Get()) : std::nullopt;
  }
  if (what == "planet") {
    GameManager* manager = GameManager::Instance;
    engine::Camera* camera = engine::Camera::Main();
    HeavenlyBodyEntity* planet = manager && manager->BattleManager() ? manager->BattleManager()->HeavenlyBodyEntity()
                                                                      : nullptr;
    if (!camera || !planet) return std::nullopt;
    const glm::vec3 centre = camera->WorldToScreenPoint(planet->transform->Position());
    return engine::Rect{centre.x, centre.y, 0.0f, 0.0f};
  }
  return std::nullopt;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* crater_web_locate(const char* what) {
  static thread_local std::string answer;
  const std::optional<engine::Rect> found = Locate(what ? what : "");
  if (!found) return "null";
  const glm::dvec2 scale = CssPerPixel();
  const double sx = scale.x, sy = scale.y;
  // Bottom-left pixels to top-left CSS pixels.
  const double top = (engine::Screen::Height() - found->y - found->height) * sy;
  answer = "{\"x\": " + std::to_string(found->x * sx) + ", \"y\": " + std::to_string(top) +
           ", \"width\": " + std::to_string(found->width * sx) + ", \"height\": " + std::to_string(found->height * sy) +
           "}";
  return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* crater_web_touches() {
  static thread_local std::string answer;
  const glm::dvec2 scale = CssPerPixel();
  answer = "[";
  for (const engine::Touch& touch : engine::Input::Touches()) {
    if (answer.size() > 1) answer += ", ";
    answer += "{\"fingerId\": " + std::to_string(touch.fingerId) + ", \"x\": " +
              std::to_string(touch.position.x * scale.x) + ", \"y\": " +
              std::to_string((engine::Screen::Height() - touch.position.y) * scale.y) + "}";
  }
  answer += "]";
  return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* crater_web_planet_triangles() {
  static thread_local std::string answer;
  GameManager* manager = GameManager::Instance;
  HeavenlyBodyEntity* planet = manager && manager->BattleManager() ? manager->BattleManager()->HeavenlyBodyEntity()
                                                                    : nullptr;
  voxel::VoxelVolume* volume = planet ? planet->voxelGenerator.Get() : nullptr;
  if (!volume) return "null";
  const voxel::PlanetVolume& surfaces = volume->Volume();
#ifdef CRATER_WEB_SIMPLIFIER
  constexpr bool kSimplifier = true;
#else
  constexpr bool kSimplifier = false;
#endif
  answer = "{\"full\": " + std::to_string(surfaces.TriangleCount()) + ", \"drawn\": " +
           std::to_string(surfaces.RenderTriangleCount()) + ", \"simplifier\": " + (kSimplifier ? "true" : "false") +
           "}";
  return answer.c_str();
}
