/*
 * Collects helpers that game code calls directly: button and toggle wiring, world to UI
 * projection, text parsing and formatting, camera tests, weighted draws and Bezier curves. The
 * text readers share Split and ParseNumber, so they agree on blanks, signs and empty pieces.
 * Unusable input generally gives a neutral result, in many cases with a logged warning, instead of
 * an exception. Two helpers finish later: DelayEvent runs on a tween and SetCallBack on a
 * CoroutineManager task.
 */
#include "util/GameTool.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Layers.h"
#include "engine/tasks/NextFrame.h"
#include "engine/tween/Tweens.h"
#include "util/ClickSound.h"
#include "util/UiProjection.h"

namespace {

constexpr float kArrivalDistance = 0.05f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;
constexpr int kSecondsPerDay = 86400;
constexpr int kSecondsPerHour = 3600;
// 100-nanosecond ticks from 1 January of year 1 to the Unix epoch.
constexpr long long kUnixEpochTicks = 621355968000000000LL;
constexpr long long kTicksPerSecond = 10000000LL;

// The result is a view into the caller's text, so it must not outlive that text; blank text gives
// an empty view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Accepts the text only if all of it, apart from surrounding blanks, is one number in range: " 12
// " gives 12, while "12a" stops from_chars before the end and gives nullopt.
template <class V>
std::optional<V> ParseNumber(std::string_view text) {
  text = Trim(text);
  // from_chars takes a minus but no plus, so one leading plus is removed: "+5" reads as 5. "+-5"
  // keeps its plus and is therefore rejected rather than read as -5.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  V value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Keeps empty pieces, so positions stay aligned for callers that pair or index them: "1,,2" gives
// "1", "" and "2". Empty text gives one empty piece, so the result is never empty.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(sep, start);
    pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Rounds to three decimals and writes no trailing zeros or exponent: 1.2504 becomes "1.25" and 2
// becomes "2". The largest float needs 39 digits and a sign, which fits the buffer.
std::string RoundedText(float value) {
  double rounded = std::round(static_cast<double>(value) * 1000.0) / 1000.0;
  if (rounded == 0.0) rounded = 0.0;  // no "-0"
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

// Low 32 bits of the local time in 100-nanosecond ticks since year 1.
std::uint32_t LocalTimeTicks() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const long long ticks = duration_cast<duration<long long, std::ratio<1, kTicksPerSecond>>>(now.time_since_epoch()).count() +
                          kUnixEpochTicks + static_cast<long long>(local.tm_gmtoff) * kTicksPerSecond;
  // Keeps the fast-changing low bits, which is enough for a seed; the value wraps about every 429
  // seconds (2^32 ticks).
  return static_cast<std::uint32_t>(ticks);
}

// Repeats each id as often as its weight, so a uniform pick from the pool is a weighted one: ids 7
// and 8 with weights 1 and 3 give 7, 8, 8, 8, and 8 comes up three times in four. An id of zero or
// negative weight is left out. The lists must be equally long, which the caller checks, and the
// pool grows with the sum of the weights.
std::vector<int> WeightedPool(const std::vector<int>& listId, const std::vector<int>& listWeight) {
  std::vector<int> pool;
  for (std::size_t i = 0; i < listId.size(); ++i) {
    for (int n = 0; n < listWeight[i]; ++n) pool.push_back(listId[i]);
  }
  return pool;
}

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

}  // namespace

engine::Button* GameTool::SetBtnFunc(engine::Button* btn, std::function<void()> events) {
  if (btn == nullptr) {
    engine::Log::Warning("GameTool.SetBtnFunc: no button");
    return nullptr;
  }
  // Clearing first makes a repeated call replace the handler instead of stacking a second one. It
  // also drops listeners that other code added to this button.
  btn->onClick.RemoveAllListeners();
  btn->onClick.AddListener([events = std::move(events)] {
    ClickSound::Play("Click");
    if (events) events();
  });
  return btn;
}

engine::Toggle* GameTool::SetToggleFunc(engine::Toggle* tog, std::function<void(bool)> events) {
  if (tog == nullptr) {
    engine::Log::Warning("GameTool.SetToggleFunc: no toggle");
    return nullptr;
  }
  // Replaces earlier listeners as SetBtnFunc does, but plays no sound.
  tog->onValueChanged.RemoveAllListeners();
  tog->onValueChanged.AddListener([events = std::move(events)](bool isOn) {
    if (events) events(isOn);
  });
  return tog;
}

glm::vec3 GameTool::RotateAngle(const glm::vec3& source, const glm::vec3& axis, float angle) {
  // A zero axis has no direction, and normalizing it would divide by zero and fill the result with
  // NaN.
  if (glm::dot(axis, axis) == 0.0f) return source;
  return glm::angleAxis(glm::radians(angle), glm::normalize(axis)) * source;
}

glm::vec3 GameTool::WorldToUI(const glm::vec3& woldPos) {
  // The hook may be unset or may return null; both fall back to the main camera.
  engine::Camera* gameCamera = UiProjection::gameCamera ? UiProjection::gameCamera() : nullptr;
  if (gameCamera == nullptr) gameCamera = engine::Camera::Main();
  if (gameCamera == nullptr) {
    engine::Log::Warning("GameTool.WorldToUI: no game camera");
    return glm::vec3(0.0f);
  }
  const engine::Camera* uiCamera = UiProjection::uiCamera ? UiProjection::uiCamera() : nullptr;
  return WorldToUI(woldPos, *gameCamera, uiCamera, UiProjection::viewCanvasPlaneDistance);
}

glm::vec3 GameTool::WorldToUI(const glm::vec3& woldPos, const engine::Camera& gameCamera,
                              const engine::Camera* uiCamera, float planeDistance) {
  const glm::vec3 screen = gameCamera.WorldToScreenPoint(woldPos);
  // The overlay canvas lays out in screen pixels: without a UI camera the screen point is the UI point.
  const glm::vec3 ui = uiCamera != nullptr ? uiCamera->ScreenToWorldPoint(screen) : screen;
  // Just x and y come from the projection; depth is replaced so that the point lies at the given
  // plane distance.
  return {ui.x, ui.y, planeDistance};
}

// Reads two digits per channel in the order red, green, blue, alpha: "FF8000FF" gives 1, 128/255
// (about 0.5), 0 and 1. A leading # makes the text nine characters long and is refused. Refused
// text gives opaque white.
glm::vec4 GameTool::HexToColor(std::string_view hex) {
  glm::vec4 color(1.0f);
  if (hex.size() != 8) {
    engine::Log::Warning("GameTool.HexToColor: not 8 hex digits: \"" + std::string(hex) + "\"");
    return color;
  }
  for (int channel = 0; channel < 4; ++channel) {
    const int high = HexDigit(hex[static_cast<std::size_t>(channel * 2)]);
    const int low = HexDigit(hex[static_cast<std::size_t>(channel * 2 + 1)]);
    if (high < 0 || low < 0) {
      engine::Log::Warning("GameTool.HexToColor: not 8 hex digits: \"" + std::string(hex) + "\"");
      // A new white, because `color` may already hold channels read before the bad digit.
      return glm::vec4(1.0f);
    }
    color[channel] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return color;
}

void GameTool::InitTrans(engine::Transform* t) {
  if (t == nullptr) return;
  t->SetLocalPosition(glm::vec3(0.0f));
  // glm's constructor takes w first, so this is the identity rotation.
  t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  t->SetLocalScale(glm::vec3(1.0f));
}

// Writes the form StringToVector3 reads, at three decimals: (1, 2.5, -0.0001) becomes "1,2.5,0".
std::string GameTool::Vector3ToString(const glm::vec3& from) {
  return RoundedText(from.x) + "," + RoundedText(from.y) + "," + RoundedText(from.z);
}

// Each component is read by itself, and one that is absent or unreadable stays 0: "1,x,3" gives
// (1, 0, 3) and one warning. Pieces after the third are ignored.
glm::vec3 GameTool::StringToVector3(std::string_view from) {
  const std::vector<std::string_view> pieces = Split(from, ',');
  glm::vec3 result(0.0f);
  for (int i = 0; i < 3; ++i) {
    const auto index = static_cast<std::size_t>(i);
    const std::optional<float> value = index < pieces.size() ? ParseNumber<float>(pieces[index]) : std::nullopt;
    if (!value) {
      engine::Log::Warning("GameTool.StringToVector3: no number " + std::to_string(i) + " in \"" +
                           std::string(from) + "\"");
      continue;
    }
    result[i] = *value;
  }
  return result;
}

// Gives degrees between -180 and 180, positive when the turn from v1 to v2 runs counterclockwise
// around n: from x to y around z is 90. The lengths of v1 and v2 cancel out, but n scales just the
// sine part, so it must have unit length and be perpendicular to both for an exact angle.
float GameTool::AngleSigned(const glm::vec3& v1, const glm::vec3& v2, const glm::vec3& n) {
  return std::atan2(glm::dot(n, glm::cross(v1, v2)), glm::dot(v1, v2)) * kRadToDeg;
}

std::vector<int> GameTool::SplitListInfo(std::string_view info, char sep) {
  std::vector<int> list;
  for (std::string_view piece : Split(info, sep)) {
    // Unreadable pieces are dropped without a warning, so later numbers move up: "1,x,3" gives 1
    // and 3.
    if (const std::optional<int> value = ParseNumber<int>(piece)) list.push_back(*value);
  }
  return list;
}

std::map<int, int> GameTool::SplitDicInfo(std::string_view infoKey, std::string_view infoValue, char sepKey,
                                           char sepValue) {
  const std::vector<std::string_view> keys = Split(infoKey, sepKey);
  const std::vector<std::string_view> values = Split(infoValue, sepValue);
  std::map<int, int> dic;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::optional<int> key = ParseNumber<int>(keys[i]);
    // A key without a value at its index is skipped like an unreadable one.
    const std::optional<int> value = i < values.size() ? ParseNumber<int>(values[i]) : std::nullopt;
    // Assignment lets the last of several equal keys win: keys "1,2,1" with values "5,6,7" give 1
    // to 7 and 2 to 6. Surplus values are ignored.
    if (key && value) dic[*key] = *value;
  }
  return dic;
}

int GameTool::GetRandomSeed() {
  std::random_device source;
  // The upper half of the 32-bit range turns into negative seeds.
  return static_cast<int>(static_cast<std::uint32_t>(source()));
}

void GameTool::PlayNumberRollTween(float /*oldValue*/, int /*newValue*/, float /*time*/, engine::Text* /*lblText*/) {}

std::uint32_t GameTool::GetLayerMask(std::span<const std::string> name) { return engine::Layers::GetMask(name); }

std::uint32_t GameTool::GetLayerMask(std::initializer_list<std::string_view> name) {
  return engine::Layers::GetMask(name);
}

int GameTool::GetLayer(std::string_view name) {
  const int layer = engine::Layers::NameToLayer(name);
  // The negative number is still returned after the warning, so a caller must check it before
  // shifting a bit by it.
  if (layer < 0) engine::Log::Warning("GameTool.GetLayer: no layer \"" + std::string(name) + "\"");
  return layer;
}

bool GameTool::IsInView(const glm::vec3& worldPos, const engine::Camera& camera) {
  const glm::vec3 toPoint = worldPos - camera.transform->Position();
  // A point exactly at the camera has no direction to normalize and counts as not in view.
  if (glm::dot(toPoint, toPoint) == 0.0f) return false;
  // Points behind the camera must go before the viewport test, since perspective division can
  // mirror them into the 0 to 1 range.
  if (glm::dot(camera.transform->Forward(), glm::normalize(toPoint)) <= 0.0f) return false;
  const glm::vec3 viewport = camera.WorldToViewportPoint(worldPos);
  return viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f;
}

bool GameTool::IsVisible(const engine::Camera& camera, std::span<const glm::vec3> worldPositions) {
  if (worldPositions.empty()) return false;
  const glm::vec4 clip = camera.CullingMatrix() * glm::vec4(worldPositions.front(), 1.0f);
  // Compares in clip space, before any division by w. When w is zero or negative the range is
  // empty, so a point behind a perspective camera fails as well.
  const auto inside = [w = clip.w](float c) { return -w < c && c < w; };
  return inside(clip.x) && inside(clip.y) && inside(clip.z);
}

// Measures the box around the vertices in the mesh's own axes, then applies the object's local
// scale. Rotation and the scale of parents are not included, and a negative scale gives a negative
// size on that axis.
glm::vec3 GameTool::GetMeshSize(const engine::MeshRenderer& meshFilter) {
  const engine::Mesh* mesh = meshFilter.mesh.get();
  if (mesh == nullptr || mesh->positions.empty()) return glm::vec3(0.0f);
  glm::vec3 low = mesh->positions.front();
  glm::vec3 high = low;
  for (const glm::vec3& p : mesh->positions) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  return (high - low) * meshFilter.transform->LocalScale();
}

glm::vec3 GameTool::TransformPoint(const glm::vec3& point, const engine::Transform& trans) {
  // Builds the point from the transform's position and axes: (0, 0, 2) lies two Forward vectors
  // from the position.
  return trans.Position() + trans.Right() * point.x + trans.Up() * point.y + trans.Forward() * point.z;
}

// Takes seconds and picks the form by size: 125 gives "02:05", 3725 gives "01:02:05", and 90000
// gives "1天", where the hour beyond the full day is dropped. Negative times show as "00:00".
std::string GameTool::TimeToString(int time) {
  if (time < 0) time = 0;
  char buffer[32];
  if (time >= kSecondsPerDay) return std::to_string(time / kSecondsPerDay) + "天";
  if (time >= kSecondsPerHour) {
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", time / kSecondsPerHour, time % kSecondsPerHour / 60,
                  time % 60);
  } else {
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", time / 60, time % 60);
  }
  return buffer;
}

engine::TweenHandle GameTool::DelayEvent(float time, std::function<void()> action, bool isIndependentUpdate) {
  // The tweened number serves just to make a tween that lasts `time`, whose completion runs the
  // action. It is shared because both lambdas use it after this function has returned.
  auto progress = std::make_shared<float>(0.0f);
  return engine::Tweens::Value([progress] { return *progress; }, [progress](float value) { *progress = value; },
                               1.0f, time)
      .SetUpdate(isIndependentUpdate)
      .OnComplete(std::move(action));
}

YieldTask::CoroutineManager::Task GameTool::SetCallBack(NavMeshAgent* nav, engine::Transform* trans,
                                                       std::function<void()> callBack) {
  // The check first runs a frame later, so the callback never runs inside this call, even if the
  // object has already arrived. Stopping the returned task before arrival drops the callback.
  return YieldTask::CoroutineManager::CreateCoroutine(YieldCheckNavCallBack(nav, trans, std::move(callBack)), true);
}

engine::Sequence GameTool::YieldCheckNavCallBack(engine::Ref<NavMeshAgent> nav, engine::Ref<engine::Transform> trans,
                                                 std::function<void()> callBack) {
  while (true) {
    // Both are looked up again on every pass, because either may be destroyed while the routine
    // waits. The destination is read anew too, so an agent sent elsewhere calls back at its new
    // goal.
    const NavMeshAgent* agent = nav.Get();
    const engine::Transform* object = trans.Get();
    if (agent == nullptr || object == nullptr) {
      engine::Log::Warning("GameTool.YieldCheckNavCallBack: the agent or its object is gone; no callback");
      co_return;
    }
    if (glm::distance(GetPosition(agent->destination), GetPosition(object->Position())) <= kArrivalDistance) break;
    co_await engine::NextFrame{};
  }
  if (callBack) callBack();
}

// An empty filter accepts every field. Recursion lets the topmost class win: a name declared in a
// class, its parent and its grandparent ends up as the grandparent's field. The map holds plain
// pointers to fields the types own, so it must not outlive them.
GameTool::FieldMap GameTool::GetAllFieldInfo(const engine::ComponentType& type, const FieldFilter& bindingFlags) {
  FieldMap fields;
  for (const auto& field : type.OwnFields()) {
    if (!bindingFlags || bindingFlags(*field)) fields[field->Name()] = field.get();
  }
  if (type.Base() == nullptr) return fields;
  // The base's declarations win over this class's fields of the same name.
  for (const auto& [name, field] : GetAllFieldInfo(*type.Base(), bindingFlags)) fields[name] = field;
  return fields;
}

GameTool::FieldMap GameTool::GetAllPropertieInfo(const engine::ComponentType& type, const FieldFilter& bindingFlags) {
  return GetAllFieldInfo(type, bindingFlags);
}

GameTool::FieldMap GameTool::MissingType(std::string_view what) {
  engine::Log::Warning("GameTool." + std::string(what) + ": the type is not registered");
  return {};
}

std::vector<int> GameTool::GetRandomIdByWeight(const std::vector<int>& listId, const std::vector<int>& listWeight,
                                               int count, bool canRepeat) {
  // Refuses more draws than there are ids, even when repeats are allowed.
  if (count <= 0 || listId.size() != listWeight.size() || listId.size() < static_cast<std::size_t>(count)) return {};
  std::vector<int> pool = WeightedPool(listId, listWeight);
  // Seeds engine::Random on every call, so later draws from it continue from this seed.
  engine::Random::InitState(LocalTimeTicks());
  std::vector<int> result;
  for (int i = 0; i < count; ++i) {
    if (pool.empty()) {
      engine::Log::Warning("GameTool.GetRandomIdByWeight: asked for " + std::to_string(count) + " ids, only " +
                           std::to_string(result.size()) + " have weight left");
      break;
    }
    const int id = pool[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
    result.push_back(id);
    // Removes every copy of the drawn id, while the others keep their relative weights. With ids 7
    // and 8 at weights 1 and 3, drawing 8 leaves just 7. Ids without weight never enter the pool,
    // so it can run dry before `count` is reached.
    if (!canRepeat) std::erase(pool, id);
  }
  return result;
}

// Returns one point, as a list of one, by repeated interpolation: each pass turns n points into n
// - 1 until one is left. For x values 0, 10, 0 at t = 0.5 the passes give 5, 5 and then 5. t is
// not clamped, so a pointNumber above maxNumber runs past the end.
std::vector<glm::vec3> GameTool::BezierCurve(std::span<const glm::vec3> array, int pointNumber, float maxNumber) {
  if (array.empty()) return {};
  // A curve of no steps stays at its start instead of dividing by zero.
  const float t = maxNumber != 0.0f ? static_cast<float>(pointNumber) / maxNumber : 0.0f;
  std::vector<glm::vec3> points(array.begin(), array.end());
  while (points.size() > 1) {
    // Overwriting in place works because points[i + 1] still holds its value from the previous
    // pass when it is read.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) points[i] = Lerp(points[i], points[i + 1], t);
    points.pop_back();
  }
  return points;
}

// Samples one curve over all the points, which generally passes through just the first and last of
// them. A loop is closed by repeating the first point as the last control point. With smoothNum 4,
// an open curve gives 7 points, five samples plus both ends, and a loop gives 5. Two points or
// fewer come back unchanged.
std::vector<glm::vec3> GameTool::OnBezierCurve(std::span<const glm::vec3> array, int smoothNum, bool isLoop) {
  if (array.size() <= 2) return std::vector<glm::vec3>(array.begin(), array.end());
  std::vector<glm::vec3> control(array.begin(), array.end());
  if (isLoop) control.push_back(array.front());
  std::vector<glm::vec3> result;
  if (!isLoop) result.push_back(array.front());
  for (int pointNumber = 0; pointNumber <= smoothNum; ++pointNumber) {
    result.push_back(BezierCurve(control, pointNumber, static_cast<float>(smoothNum)).front());
  }
  if (!isLoop) result.push_back(array.back());
  return result;
}

// Returns the corners of the view's cross-section at `distance`, in the order upper left, upper
// right, lower left, lower right. h and w are half sizes: a field of view of 60 degrees at
// distance 10 gives h of about 5.77, and an aspect of 16:9 makes w about 10.26.
std::array<glm::vec3, 4> GameTool::GetCameraFovPositionByDistance(const engine::Camera& cam, float distance,
                                                                  const engine::Transform& cameraTrans) {
  const float h = std::tan(cam.fieldOfView * 0.5f * kDegToRad) * distance;
  const float w = h * cam.Aspect();
  const glm::vec3 centre = cameraTrans.Position() + cameraTrans.Forward() * distance;
  const glm::vec3 right = cameraTrans.Right() * w;
  const glm::vec3 up = cameraTrans.Up() * h;
  return {centre - right + up, centre + right + up, centre - right - up, centre + right - up};
}
