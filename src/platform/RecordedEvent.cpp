/*
 * Converts recorded events to JSON lines and back. Two name tables serve both directions, and the
 * kind of an event decides which members follow the common type, frame, real and game. Writing
 * fills an ordered JSON object and dumps it. Reading finds the kind first, then pulls the members
 * through a Reader that remembers the first fault, and that fault is looked at once, after the
 * last member. The member names in ToJsonLine and ReadBody must therefore stay in step, or written
 * lines are refused on reading.
 */
#include "platform/RecordedEvent.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;
using Kind = RecordedEvent::Kind;
using Cause = RecordedEvent::Cause;

// A kind needs its entry here to survive a round trip: without one it is written as "?", which
// ValueOf does not find, so the line is refused when read. The array size has to grow with the
// list.
constexpr std::array<std::pair<Kind, std::string_view>, 14> kKinds{{
    {Kind::Start, "start"},
    {Kind::MouseMove, "mouse_move"},
    {Kind::MouseDown, "mouse_down"},
    {Kind::MouseUp, "mouse_up"},
    {Kind::MouseWheel, "mouse_wheel"},
    {Kind::FingerDown, "finger_down"},
    {Kind::FingerMove, "finger_move"},
    {Kind::FingerUp, "finger_up"},
    {Kind::KeyDown, "key_down"},
    {Kind::KeyUp, "key_up"},
    {Kind::Resize, "resize"},
    {Kind::Pause, "pause"},
    {Kind::Resume, "resume"},
    {Kind::Quit, "quit"},
}};

constexpr std::array<std::pair<Cause, std::string_view>, 3> kCauses{{
    {Cause::Focus, "focus"},
    {Cause::Minimise, "minimise"},
    {Cause::Background, "background"},
}};

template <class Enum, std::size_t N>
std::string_view NameOf(const std::array<std::pair<Enum, std::string_view>, N>& names, Enum value) {
  for (const auto& [e, name] : names) {
    if (e == value) return name;
  }
  return "?";
}

// The match is exact, including case, so "Mouse_Move" gives nullopt.
template <class Enum, std::size_t N>
std::optional<Enum> ValueOf(const std::array<std::pair<Enum, std::string_view>, N>& names, std::string_view text) {
  for (const auto& [e, name] : names) {
    if (name == text) return e;
  }
  return std::nullopt;
}

// The wheel is left out because its event carries no position; both ReadBody and ToJsonLine give
// it a branch of its own.
bool IsPointer(Kind kind) { return kind == Kind::MouseMove || kind == Kind::MouseDown || kind == Kind::MouseUp; }
bool IsFinger(Kind kind) { return kind == Kind::FingerDown || kind == Kind::FingerMove || kind == Kind::FingerUp; }
bool IsKey(Kind kind) { return kind == Kind::KeyDown || kind == Kind::KeyUp; }
bool IsSize(Kind kind) { return kind == Kind::Start || kind == Kind::Resize; }

// Reads the members of one line, each checked for its type and range; the first fault is kept.
class Reader {
 public:
  // Keeps a reference, so the JSON object must outlive the Reader.
  explicit Reader(const Json& object) : json(object) {}

  std::optional<double> Number(const char* name, double low, double high) {
    const auto it = json.find(name);
    if (it == json.end() || !it->is_number()) return Fail(std::string("no number \"") + name + "\"");
    const double value = it->get<double>();
    // NaN would pass both comparisons, since each is false for it, hence the separate finiteness
    // test. The limits themselves are accepted.
    if (!std::isfinite(value) || value < low || value > high) return Fail(std::string("\"") + name + "\" is out of range");
    return value;
  }
  std::optional<std::int64_t> Integer(const char* name, std::int64_t low, std::int64_t high) {
    const auto it = json.find(name);
    if (it == json.end() || !it->is_number_integer()) return Fail(std::string("no integer \"") + name + "\"");
    // A value above the largest signed 64-bit integer would turn negative in the conversion below,
    // so it is compared as unsigned first. This relies on `high` not being negative.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(high)) {
      return Fail(std::string("\"") + name + "\" is out of range");
    }
    const std::int64_t value = it->get<std::int64_t>();
    if (value < low || value > high) return Fail(std::string("\"") + name + "\" is out of range");
    return value;
  }
  std::optional<std::string> Text(const char* name, std::size_t maxLength) {
    const auto it = json.find(name);
    if (it == json.end() || !it->is_string()) return Fail(std::string("no text \"") + name + "\"");
    const std::string& value = it->get_ref<const std::string&>();
    // The length is counted in bytes, not characters.
    if (value.empty() || value.size() > maxLength) return Fail(std::string("\"") + name + "\" is empty or too long");
    return value;
  }
  std::optional<bool> Flag(const char* name) {
    const auto it = json.find(name);
    // A missing flag counts as false and is no fault, which matches ToJsonLine writing "repeat"
    // just when it is true.
    if (it == json.end()) return false;
    if (!it->is_boolean()) return Fail(std::string("\"") + name + "\" is not true or false");
    return it->get<bool>();
  }
  std::optional<glm::ivec2> Size(const char* name) {
    const auto it = json.find(name);
    if (it == json.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() ||
        !(*it)[1].is_number_integer()) {
      return Fail(std::string("no size \"") + name + "\" of two integers");
    }
    // An unsigned value too large for int64 comes out negative here and is caught by the test for
    // less than 1.
    const std::int64_t w = (*it)[0].get<std::int64_t>(), h = (*it)[1].get<std::int64_t>();
    constexpr std::int64_t kMax = RecordedEventLimits::kMaxWindowSide;
    // The sides are checked before the area, so the product stays at or below 16384 * 16384 and
    // cannot overflow. Both limits matter: 16384 by 2025 is exactly the allowed 33177600, while
    // 16384 by 2026 is refused although each side is within range.
    if (w < 1 || h < 1 || w > kMax || h > kMax || w * h > RecordedEventLimits::kMaxWindowArea) {
      return Fail(std::string("\"") + name + "\" is out of range");
    }
    return glm::ivec2(static_cast<int>(w), static_cast<int>(h));
  }

  bool Failed() const { return !fault.empty(); }
  const std::string& Fault() const { return fault; }
  // Returns nullopt so that a caller can record the fault and return in one statement, whatever
  // its optional holds. An empty `why` would not register, because Failed() tests the text itself.
  std::nullopt_t Fail(std::string why) {
    if (fault.empty()) fault = std::move(why);
    return std::nullopt;
  }

 private:
  const Json& json;
  std::string fault;
};

// Reads on after a fault, putting a fallback in place of the bad member. Those fallbacks do not
// reach the caller of ParseRecordedEvent, which drops the event once Failed() is true. Quit has no
// members and passes through untouched.
void ReadBody(Reader& in, RecordedEvent& event) {
  constexpr double kMaxPoint = RecordedEventLimits::kMaxWindowSide;
  if (IsPointer(event.kind)) {
    // Negative coordinates are accepted too, so a pointer position outside the window can still be
    // read.
    event.position = {static_cast<float>(in.Number("x", -kMaxPoint, kMaxPoint).value_or(0.0)),
                      static_cast<float>(in.Number("y", -kMaxPoint, kMaxPoint).value_or(0.0))};
    if (event.kind != Kind::MouseMove) event.button = static_cast<int>(in.Integer("button", 1, 5).value_or(1));
  } else if (event.kind == Kind::MouseWheel) {
    constexpr double kMax = RecordedEventLimits::kMaxWheelSteps;
    event.wheel = static_cast<float>(in.Number("dy", -kMax, kMax).value_or(0.0));
  } else if (IsFinger(event.kind)) {
    event.finger = in.Integer("finger", 0, std::numeric_limits<std::int64_t>::max()).value_or(0);
    // Fingers are recorded as fractions of the window, not points, hence the different range from
    // the mouse.
    event.position = {static_cast<float>(in.Number("x", 0.0, 1.0).value_or(0.0)),
                      static_cast<float>(in.Number("y", 0.0, 1.0).value_or(0.0))};
  } else if (IsKey(event.kind)) {
    event.key = in.Text("key", RecordedEventLimits::kMaxKeyName).value_or("");
    event.mod = static_cast<int>(in.Integer("mod", 0, 0xffff).value_or(0));
    event.repeat = in.Flag("repeat").value_or(false);
  } else if (IsSize(event.kind)) {
    event.window = in.Size("window").value_or(glm::ivec2(0));
    event.pixels = in.Size("pixels").value_or(glm::ivec2(0));
    if (event.kind == Kind::Start) {
      event.seed = static_cast<std::uint32_t>(in.Integer("seed", 0, std::numeric_limits<std::uint32_t>::max()).value_or(0));
    }
  } else if (event.kind == Kind::Pause || event.kind == Kind::Resume) {
    const std::optional<std::string> cause = in.Text("cause", 16);
    const std::optional<Cause> value = cause ? ValueOf(kCauses, *cause) : std::nullopt;
    // A missing or overlong cause has already failed in Text; this covers text that was read but
    // is not in kCauses.
    if (cause && !value) in.Fail("no known \"cause\"");
    event.cause = value.value_or(Cause::Focus);
  }
}

}  // namespace

// Members come out in the order they are assigned, because Json is the ordered variant. Values are
// written without range checks, so an event outside RecordedEventLimits still makes a line, but
// one that ParseRecordedEvent refuses.
std::string ToJsonLine(const RecordedEvent& event) {
  Json line;
  line["type"] = NameOf(kKinds, event.kind);
  line["frame"] = event.frame;
  line["real"] = event.real;
  line["game"] = event.game;
  if (IsPointer(event.kind) || IsFinger(event.kind)) {
    if (IsFinger(event.kind)) line["finger"] = event.finger;
    // The float widens to double, so 0.1f is written as 0.10000000149011612; narrowing it again on
    // reading gives the same float.
    line["x"] = event.position.x;
    line["y"] = event.position.y;
    if (event.kind == Kind::MouseDown || event.kind == Kind::MouseUp) line["button"] = event.button;
  } else if (event.kind == Kind::MouseWheel) {
    line["dy"] = event.wheel;
  } else if (IsKey(event.kind)) {
    line["key"] = event.key;
    line["mod"] = event.mod;
    if (event.repeat) line["repeat"] = true;
  } else if (IsSize(event.kind)) {
    if (event.kind == Kind::Start) line["seed"] = event.seed;
    // A braced list of two integers becomes a JSON array, the form Reader::Size expects.
    line["window"] = {event.window.x, event.window.y};
    line["pixels"] = {event.pixels.x, event.pixels.y};
  } else if (event.kind == Kind::Pause || event.kind == Kind::Resume) {
    line["cause"] = NameOf(kCauses, event.cause);
  }
  // Invalid UTF-8 in a key name must not stop the recording.
  return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Fails in three stages: the text is not an object, the type is unknown, or a member is faulty.
// `reason` is set just on failure, so after a success it still holds whatever the caller had in
// it.
std::optional<RecordedEvent> ParseRecordedEvent(std::string_view line, std::string& reason) {
  Json json;
  std::string error;
  if (!engine::JsonInput::Parse(line, json, error) || !json.is_object()) {
    reason = "not a JSON object";
    return std::nullopt;
  }
  const auto type = json.find("type");
  const std::optional<Kind> kind =
      type != json.end() && type->is_string() ? ValueOf(kKinds, type->get_ref<const std::string&>()) : std::nullopt;
  if (!kind) {
    reason = "no known \"type\"";
    return std::nullopt;
  }
  Reader in(json);
  RecordedEvent event;
  event.kind = *kind;
  // These three are required for every kind. They are read before the body, so a fault in them is
  // the one reported.
  event.frame = static_cast<int>(in.Integer("frame", 0, std::numeric_limits<int>::max()).value_or(0));
  event.real = in.Number("real", 0.0, RecordedEventLimits::kMaxSeconds).value_or(0.0);
  event.game = in.Number("game", 0.0, std::numeric_limits<double>::max()).value_or(0.0);
  ReadBody(in, event);
  if (in.Failed()) {
    reason = in.Fault();
    return std::nullopt;
  }
  return event;
}

}  // namespace platform
