/*
 * Converts JSON into plain C++ values under strict type checks, with one Read overload per target
 * type. A reader that fails returns false with a message and leaves its output as it was, because
 * results are assigned last. Vectors and rotations go through ReadFloats, which calls the float
 * overload for each element, so they share its type and range checks.
 */
#include "engine/resources/FieldReader.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

std::string Expected(std::string_view what, const Json& value) {
  return "expected " + std::string(what) + ", got " + FieldReader::Describe(value);
}

// N is deduced from the caller's array, so the required JSON length always matches the buffer. The
// buffer may be partly filled on failure, which is why callers pass a local one. For a vec2, [1,
// "a"] gives: element 1: expected a float, got a string.
template <int N>
bool ReadFloats(const Json& value, float (&out)[N], std::string_view what, std::string& error) {
  if (!value.is_array() || value.size() != N) {
    error = Expected(what, value);
    return false;
  }
  for (int i = 0; i < N; ++i) {
    if (!FieldReader::Read(value[static_cast<size_t>(i)], out[i], error)) {
      error = "element " + std::to_string(i) + ": " + error;
      return false;
    }
  }
  return true;
}

// Returns -1 for anything that is not a hex digit, which the caller tests before combining digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadHexColour(const std::string& text, glm::vec4& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  // Alpha starts at 1, so the six-digit form is opaque.
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // A length of 7 gives three pairs and 9 gives four. For "#ff8000" the pairs are 255, 128 and 0,
  // so the colour is 1, about 0.502, 0, with alpha left at 1.
  for (size_t c = 0; c < (text.size() - 1) / 2; ++c) {
    const int high = HexDigit(text[1 + 2 * c]);
    const int low = HexDigit(text[2 + 2 * c]);
    if (high < 0 || low < 0) return false;
    channels[c] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

}  // namespace

bool FieldReader::Read(const Json& value, bool& out, std::string& error) {
  if (!value.is_boolean()) {
    error = Expected("a bool", value);
    return false;
  }
  out = value.get<bool>();
  return true;
}

bool FieldReader::Read(const Json& value, int& out, std::string& error) {
  if (!value.is_number()) {
    error = Expected("an int", value);
    return false;
  }
  const double number = value.get<double>();
  // Numbers written with a fraction are accepted when it is zero: 2.0 reads as 2, while 2.5 is
  // refused.
  const bool integral = value.is_number_integer() || std::floor(number) == number;
  constexpr double kMin = std::numeric_limits<int>::min();
  constexpr double kMax = std::numeric_limits<int>::max();
  // The range has to be checked before the cast, because converting an out-of-range double to int
  // is undefined behaviour. For example, 3000000000 is an integer in JSON but exceeds kMax.
  if (!integral || number < kMin || number > kMax) {
    error = "expected an int, got " + JsonInput::Describe(value);
    return false;
  }
  out = static_cast<int>(number);  // exact: every int is a double
  return true;
}

bool FieldReader::Read(const Json& value, float& out, std::string& error) {
  if (!value.is_number()) {
    error = Expected("a float", value);
    return false;
  }
  const double number = value.get<double>();
  // Compared as a double, before narrowing: 1e39 is a valid double but lies above the largest
  // float, about 3.4e38. Small values may still lose precision in the cast.
  if (std::abs(number) > std::numeric_limits<float>::max()) {
    error = "float out of range: " + JsonInput::Describe(value);
    return false;
  }
  out = static_cast<float>(number);
  return true;
}

bool FieldReader::Read(const Json& value, std::string& out, std::string& error) {
  if (!value.is_string()) {
    error = Expected("a string", value);
    return false;
  }
  out = value.get<std::string>();
  return true;
}

bool FieldReader::Read(const Json& value, glm::vec2& out, std::string& error) {
  float v[2];
  if (!ReadFloats(value, v, "a vec2 [x, y]", error)) return false;
  out = {v[0], v[1]};
  return true;
}

bool FieldReader::Read(const Json& value, glm::vec3& out, std::string& error) {
  float v[3];
  if (!ReadFloats(value, v, "a vec3 [x, y, z]", error)) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

bool FieldReader::Read(const Json& value, glm::vec4& out, std::string& error) {
  // A string is treated only as a colour, so a malformed one gets the colour message and never
  // reaches the array reader.
  if (value.is_string()) {
    if (ReadHexColour(value.get<std::string>(), out)) return true;
    error = "expected a colour \"#rrggbbaa\", got \"" + value.get<std::string>() + "\"";
    return false;
  }
  float v[4];
  if (!ReadFloats(value, v, "a vec4 [x, y, z, w] or a colour \"#rrggbbaa\"", error)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool FieldReader::Read(const Json& value, glm::quat& out, std::string& error) {
  float v[3];
  if (!ReadFloats(value, v, "euler degrees [x, y, z]", error)) return false;
  // The JSON holds three angles, not four quaternion components; the conversion is left to
  // Transform, so its axis order applies here too.
  out = Transform::EulerToRotation(glm::vec3(v[0], v[1], v[2]));
  return true;
}

bool FieldReader::Elements(const Json& value, std::vector<const Json*>& out, std::string& error) {
  if (!value.is_array()) {
    error = Expected("a list", value);
    return false;
  }
  out.clear();
  // The pointers refer to elements inside value, which spares copying them but means the list is
  // usable only while value lives unchanged.
  for (const Json& element : value) out.push_back(&element);
  return true;
}

bool FieldReader::IsNull(const Json& value) { return value.is_null(); }

std::string FieldReader::Describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return "a number " + value.dump();
    // Signed and unsigned integers both end up here. Numbers include their value, so reading 3 as
    // a bool gives: expected a bool, got an integer 3.
    default: return "an integer " + value.dump();
  }
}

}  // namespace engine
