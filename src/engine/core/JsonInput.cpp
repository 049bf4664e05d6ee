/*
 * Guards the JSON library's parser and turns its values into short texts or range-checked floats.
 * Parse runs WithinDepth over the raw text first and only then lets the library build a document,
 * turning its exceptions into bounded messages. The ParseAs and DescribeAs templates serve both
 * the sorted and the insertion-ordered document types, so the public overloads only forward.
 */
#include "engine/core/JsonInput.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

std::string Bounded(std::string_view text) {
  if (text.size() <= JsonInput::kMaxErrorBytes) return std::string(text);
  return std::string(text.substr(0, JsonInput::kMaxErrorBytes)) + "...";
}

template <class JsonT>
bool ParseAs(std::string_view text, JsonT& out, std::string& error) {
  if (!JsonInput::WithinDepth(text, error)) return false;
  try {
    // Parsed into a local first, so an exception halfway leaves `out` untouched.
    JsonT parsed = JsonT::parse(text);
    out = std::move(parsed);
    return true;
  } catch (const std::bad_alloc&) {
    error = "there is not enough memory to read it";
  } catch (const std::exception& e) {  // the library's own, and any other it lets through
    error = Bounded(e.what());
  }
  return false;
}

std::string Count(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

template <class JsonT>
std::string DescribeAs(const JsonT& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return value.template get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::array: return "an array of " + Count(value.size(), "value", "values");
    case nlohmann::json::value_t::object: return "an object of " + Count(value.size(), "member", "members");
    case nlohmann::json::value_t::string: {
      const auto& text = value.template get_ref<const std::string&>();
      const bool cut = text.size() > JsonInput::kMaxShownBytes;
      const JsonT shown = cut ? text.substr(0, JsonInput::kMaxShownBytes) : text;
      // The cut counts bytes and may split a UTF-8 character; the replace handler substitutes the
      // broken part, where the default one would throw. Dumping also adds the quotes and escapes
      // control characters, which keeps the text on one line.
      return "the string " + shown.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
             (cut ? " (cut, " + std::to_string(text.size()) + " bytes)" : "");
    }
    case nlohmann::json::value_t::binary: return "binary data";
    case nlohmann::json::value_t::discarded: return "nothing";
    default: return "the number " + value.dump();  // a scalar: the dump does not recurse
  }
}

}  // namespace

// Tracks just enough syntax to know which brackets count. With maxDepth 1, the text [[1]] fails at
// byte 1, while ["[["] passes because its inner brackets are in a string.
bool JsonInput::WithinDepth(std::string_view text, std::string& error, std::size_t maxDepth) {
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) {
        // The character after a backslash is skipped, so an escaped quote does not end the string.
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) {
        error = "arrays and objects nest deeper than " + std::to_string(maxDepth) + " levels (at byte " +
                std::to_string(i) + ")";
        return false;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A closer with nothing open is ignored, since the unsigned depth would wrap below zero.
      // Unbalanced or mismatched brackets are left for the parser to refuse.
      --depth;
    }
  }
  return true;
}

bool JsonInput::Parse(std::string_view text, nlohmann::json& out, std::string& error) {
  return ParseAs(text, out, error);
}

bool JsonInput::Parse(std::string_view text, nlohmann::ordered_json& out, std::string& error) {
  return ParseAs(text, out, error);
}

std::string JsonInput::Describe(const nlohmann::json& value) { return DescribeAs(value); }

std::string JsonInput::Describe(const nlohmann::ordered_json& value) { return DescribeAs(value); }

std::optional<float> JsonInput::Float(const nlohmann::json& value) {
  if (!value.is_number()) return std::nullopt;
  const double number = value.get<double>();
  if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
    return std::nullopt;
  }
  return static_cast<float>(number);
}

bool JsonInput::ClampedFloat(const nlohmann::json& doc, const char* key, float lo, float hi, float& out,
                             std::string& error) {
  // The library's find gives end() for a document that is not an object, so that too counts as an
  // absent member.
  const auto it = doc.find(key);
  if (it == doc.end()) return true;
  if (!it->is_number()) {
    error = std::string("\"") + key + "\" is not a number";
    return false;
  }
  const double value = it->get<double>();
  // Needs lo <= hi, as std::clamp requires. With limits 0 and 1, 1e300 becomes 1 and -5 becomes 0.
  out = std::isfinite(value) ? static_cast<float>(std::clamp(value, static_cast<double>(lo), static_cast<double>(hi))) : lo;
  return true;
}

}  // namespace engine
