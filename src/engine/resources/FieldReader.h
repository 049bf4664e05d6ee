// Reads one editor value of a plain kind from template JSON, strictly: the wrong JSON type, a
// wrong array length or an out-of-range number is refused with a message for the load error.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::json;

class FieldReader {
 public:
  static bool Read(const Json& value, bool& out, std::string& error);
  // An integer (an integral number written as 2.0 is taken too) that fits an int.
  static bool Read(const Json& value, int& out, std::string& error);
  static bool Read(const Json& value, float& out, std::string& error);
  static bool Read(const Json& value, std::string& out, std::string& error);
  static bool Read(const Json& value, glm::vec2& out, std::string& error);
  static bool Read(const Json& value, glm::vec3& out, std::string& error);
  // [x, y, z, w], or a colour "#rrggbbaa" / "#rrggbb" (each channel byte / 255, alpha 1 when absent).
  static bool Read(const Json& value, glm::vec4& out, std::string& error);
  // Euler degrees [x, y, z], applied like Transform's euler angles (z, then x, then y).
  static bool Read(const Json& value, glm::quat& out, std::string& error);

  // The elements of a JSON array, in order.
  static bool Elements(const Json& value, std::vector<const Json*>& out, std::string& error);
  static bool IsNull(const Json& value);
  // "a string", "an array", ... for messages.
  static std::string Describe(const Json& value);
};

}  // namespace engine
