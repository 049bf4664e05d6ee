// Parses JSON that comes from outside the program (saves, assets, messages) so that no text can
// crash or exhaust its reader. Nesting deeper than kMaxDepth is refused by a cheap scan before
// the library builds anything, since later walks over a document (copies, dumps, readers)
// recurse; every exception of the library (a number out of range such as 1e400, bad UTF-8, no
// memory) becomes an error text. Offending values are named in a few words rather than dumped:
// a dump recurses and can be as long as the file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class JsonInput {
 public:
  // Deeper than any file of ours needs (templates nest objects a few dozen levels), shallow
  // enough that a recursive walk of the document stays far from the end of the stack.
  static constexpr std::size_t kMaxDepth = 512;
  // Library messages quote the token they stopped at, which can be as long as the text.
  static constexpr std::size_t kMaxErrorBytes = 300;
  // The most of a string Describe shows.
  static constexpr std::size_t kMaxShownBytes = 40;

  // False with the reason when arrays and objects nest deeper than `maxDepth` (brackets inside
  // strings do not count). One pass over the text, nothing allocated unless it fails.
  static bool WithinDepth(std::string_view text, std::string& error, std::size_t maxDepth = kMaxDepth);

  // False with the reason when the text is not one JSON value within the limits; `out` is then
  // left as it was.
  static bool Parse(std::string_view text, nlohmann::json& out, std::string& error);
  static bool Parse(std::string_view text, nlohmann::ordered_json& out, std::string& error);

  // A few words on a value, never longer than a short line: "an array of 3 values", "an object
  // of 2 members", "the string \"abc\"" (cut after kMaxShownBytes), "the number 1.5", "true", "null".
  static std::string Describe(const nlohmann::json& value);
  static std::string Describe(const nlohmann::ordered_json& value);

  // The number as a float when a float holds it (finite, within float range); none otherwise, so
  // that 1e300 is refused rather than cast with undefined behaviour.
  static std::optional<float> Float(const nlohmann::json& value);
  // The optional member `key` of `doc` into `out`, clamped to [lo, hi] (clamped as a double, so a
  // value beyond a float's range is never cast; one that is not finite becomes lo). An absent
  // member leaves `out` as it is; one that is not a number sets `error` and gives false.
  static bool ClampedFloat(const nlohmann::json& doc, const char* key, float lo, float hi, float& out, std::string& error);
};

}  // namespace engine
