/*
 * Builds JSON text by appending to the caller's string. Strings are quoted and escaped after a
 * UTF-8 check, with a repaired copy made when that check fails. Numbers are formatted in a stack
 * buffer, then adjusted so that they read back as floating point.
 */
#include "platform/JsonText.h"

#include <charconv>
#include <cmath>
#include <iterator>

#include <utf8.h>

namespace platform {
namespace {

void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          const auto code = static_cast<unsigned char>(c);
          out += "\\u00";
          out += kHex[code >> 4];
          out += kHex[code & 0xf];
        } else {
          out += c;
        }
    }
  }
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  if (utf8::find_invalid(text.begin(), text.end()) == text.end()) {
    AppendEscaped(out, text);
  } else {
    std::string repaired;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired));
    AppendEscaped(out, repaired);
  }
  out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
  // JSON has no spelling for infinity or NaN.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char digits[32];
  // The shortest form of a double needs at most 24 characters, so 32 are enough.
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const std::string_view written(digits, static_cast<std::size_t>(end - digits));
  out += written;
  // A whole number still reads back as a floating-point one.
  if (written.find_first_of(".e") == std::string_view::npos) out += ".0";
}

}  // namespace platform
