// Stateless helpers shared by the game: button and toggle wiring with the click sound, world /
// screen / UI conversions, text conversions, number-list splitting, weighted random picks,
// Bézier smoothing, a delayed call, a wait for a navigation agent, and listings of a registered
// component type's editor fields.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/FieldInfo.h"
#include "engine/tasks/Sequence.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "util/CoroutineManager.h"
#include "util/NavMeshAgent.h"

class GameTool {
 public:
  // Field name → field; the filter picks which fields count (none: all of them).
  using FieldMap = std::map<std::string, const engine::FieldInfo*, std::less<>>;
  using FieldFilter = std::function<bool(const engine::FieldInfo&)>;

  // Makes `events` the button's only click handler, preceded by the sound "Click".
  static engine::Button* SetBtnFunc(engine::Button* btn, std::function<void()> events);
  // Makes `events` the toggle's only value-change handler; no sound.
  static engine::Toggle* SetToggleFunc(engine::Toggle* tog, std::function<void(bool)> events);

  static glm::vec3 RotateAngle(const glm::vec3& source, const glm::vec3& axis, float angle);
  // Through the game camera to the screen, then back through the UI camera (see UiProjection);
  // z is the view canvas's plane distance.
  static glm::vec3 WorldToUI(const glm::vec3& woldPos);
  static glm::vec3 WorldToUI(const glm::vec3& woldPos, const engine::Camera& gameCamera,
                             const engine::Camera* uiCamera, float planeDistance);
  // "RRGGBBAA"; anything else is logged and gives opaque white.
  static glm::vec4 HexToColor(std::string_view hex);
  static void InitTrans(engine::Transform* t);
  static std::string Vector3ToString(const glm::vec3& from);
  // "x,y,z"; missing or unreadable components are logged and read as 0.
  static glm::vec3 StringToVector3(std::string_view from);
  static float AngleSigned(const glm::vec3& v1, const glm::vec3& v2, const glm::vec3& n);
  static std::vector<int> SplitListInfo(std::string_view info, char sep);
  static std::map<int, int> SplitDicInfo(std::string_view infoKey, std::string_view infoValue, char sepKey,
                                         char sepValue);
  static int GetRandomSeed();
  // Number roll animations are not part of this game; kept so callers have one place to ask.
  static void PlayNumberRollTween(float oldValue, int newValue, float time, engine::Text* lblText);
  static std::uint32_t GetLayerMask(std::span<const std::string> name);
  static std::uint32_t GetLayerMask(std::initializer_list<std::string_view> name);
  // The layer's index (not its bit); unknown names are logged and give -1.
  static int GetLayer(std::string_view name);
  template <class T, std::ranges::input_range R>
  static bool Equals(const T& objA, const R& targetArray);
  template <class T>
  static bool Equals(const T& objA, std::initializer_list<T> targetArray) {
    return Equals<T, std::initializer_list<T>>(objA, targetArray);
  }
  static glm::vec3 GetPosition(const glm::vec3& pos) { return {pos.x, 0.0f, pos.z}; }
  static glm::vec2 Get2DPosition(const glm::vec3& pos) { return {pos.x, pos.z}; }
  static bool IsInView(const glm::vec3& worldPos, const engine::Camera& camera);
  static bool IsVisible(const engine::Camera& camera, std::span<const glm::vec3> worldPositions);
  // Axis-aligned size of the renderer's mesh, times its object's local scale.
  static glm::vec3 GetMeshSize(const engine::MeshRenderer& meshFilter);
  static float GetAngle(float angle) { return angle > 180.0f ? angle - 360.0f : angle; }
  static glm::vec3 TransformPoint(const glm::vec3& point, const engine::Transform& trans);
  // "{0}天" from a day up, else "hh:mm:ss" from an hour up, else "mm:ss".
  static std::string TimeToString(int time);

  // Runs `action` once after `time` seconds of game time, or of real time when isIndependentUpdate.
  static engine::TweenHandle DelayEvent(float time, std::function<void()> action, bool isIndependentUpdate);
  // Calls back once the agent's destination is within 0.05 of `trans`, ignoring height.
  static YieldTask::CoroutineManager::Task SetCallBack(NavMeshAgent* nav, engine::Transform* trans,
                                                      std::function<void()> callBack);
  static engine::Sequence YieldCheckNavCallBack(engine::Ref<NavMeshAgent> nav, engine::Ref<engine::Transform> trans,
                                                std::function<void()> callBack);

  // The type's fields and its bases', by name; a name declared on several levels keeps the most
  // basic class's field.
  static FieldMap GetAllFieldInfo(const engine::ComponentType& type, const FieldFilter& bindingFlags = {});
  template <class T>
  static FieldMap GetAllFieldInfo(const FieldFilter& bindingFlags = {});
  // The registry keeps one kind of editor member, so properties are the same listing as fields.
  static FieldMap GetAllPropertieInfo(const engine::ComponentType& type, const FieldFilter& bindingFlags = {});
  template <class T>
  static FieldMap GetAllPropertieInfo(const FieldFilter& bindingFlags = {});

  // `count` ids drawn with their weights (ids in draw order); without canRepeat each id at most
  // once. Empty for bad arguments; short, with a log line, when the pool runs dry.
  static std::vector<int> GetRandomIdByWeight(const std::vector<int>& listId, const std::vector<int>& listWeight,
                                              int count, bool canRepeat);
  // How many times each key was picked in `count` weighted draws; with isReset keys stay in the
  // draw after being picked, without it each key is picked at most once.
  template <class K>
  static std::map<K, int> GetListByWeight(const std::map<K, int>& dicWeight, int count, bool isReset);
  template <class T>
  static int CalculateWeight(const std::map<T, int>& dicWeight);

  // The point of the curve through `array` at pointNumber / maxNumber, as a one-point array.
  static std::vector<glm::vec3> BezierCurve(std::span<const glm::vec3> array, int pointNumber, float maxNumber);
  static std::vector<glm::vec3> OnBezierCurve(std::span<const glm::vec3> array, int smoothNum, bool isLoop);
  // Upper left, upper right, lower left, lower right of the view at `distance`.
  static std::array<glm::vec3, 4> GetCameraFovPositionByDistance(const engine::Camera& cam, float distance,
                                                                 const engine::Transform& cameraTrans);

 private:
  static FieldMap MissingType(std::string_view what);
  // One weighted draw from the working map; removes the key unless isReset.
  template <class K>
  static void DrawOnce(std::map<K, int>& working, std::map<K, int>& result, bool isReset);
};

template <class T, std::ranges::input_range R>
bool GameTool::Equals(const T& objA, const R& targetArray) {
  for (const auto& element : targetArray) {
    if (objA == element) return true;
  }
  return false;
}

template <class T>
GameTool::FieldMap GameTool::GetAllFieldInfo(const FieldFilter& bindingFlags) {
  const engine::ComponentType* type = engine::ComponentRegistry::Instance().Find<T>();
  return type ? GetAllFieldInfo(*type, bindingFlags) : MissingType("GetAllFieldInfo");
}

template <class T>
GameTool::FieldMap GameTool::GetAllPropertieInfo(const FieldFilter& bindingFlags) {
  const engine::ComponentType* type = engine::ComponentRegistry::Instance().Find<T>();
  return type ? GetAllPropertieInfo(*type, bindingFlags) : MissingType("GetAllPropertieInfo");
}

template <class T>
int GameTool::CalculateWeight(const std::map<T, int>& dicWeight) {
  int total = 0;
  for (const auto& entry : dicWeight) total += entry.second;
  return total;
}

template <class K>
std::map<K, int> GameTool::GetListByWeight(const std::map<K, int>& dicWeight, int count, bool isReset) {
  // Picks only remove keys without isReset, so the caller's map is never changed.
  std::map<K, int> working = dicWeight;
  std::map<K, int> result;
  for (int i = 0; i < count; ++i) DrawOnce(working, result, isReset);
  return result;
}

template <class K>
void GameTool::DrawOnce(std::map<K, int>& working, std::map<K, int>& result, bool isReset) {
  const int total = CalculateWeight(working);
  const int r = total > 0 ? engine::Random::Range(0, total) : 0;
  int sum = 0;
  for (auto it = working.begin(); it != working.end(); ++it) {
    sum += it->second;
    if (sum > r) {
      ++result[it->first];
      if (!isReset) working.erase(it);
      return;
    }
  }
}
