/*
 * Decodes in one forward pass: the lead byte gives the expected length, continuation bytes add six
 * bits each, and the value is checked before it is appended. Each turn of the loop consumes at
 * least one byte and appends one code point.
 */
#include "engine/ui/Utf8.h"

namespace engine {
namespace {

// Length of the sequence a lead byte starts, or 0 when it cannot start one.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong pairs, so the overlong test below needs just lengths 3 and
  // 4.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  DecodeUtf8(text, out);
  return out;
}

void DecodeUtf8(std::string_view text, std::u32string& out) {
  out.clear();
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = SequenceLength(lead);
    if (length == 0) {
      out.push_back(kReplacementCharacter);
      ++i;
      continue;
    }
    if (length == 1) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // For C3 A9 the mask is 0x1F, leaving 3; then (3 << 6) | 0x29 gives 0xE9.
    char32_t cp = lead & (0xFF >> (length + 1));
    int taken = 1;
    while (taken < length && i + static_cast<size_t>(taken) < text.size() &&
           IsContinuation(static_cast<unsigned char>(text[i + static_cast<size_t>(taken)]))) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(taken)]) & 0x3F);
      ++taken;
    }
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    const bool invalid = taken < length || overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF;
    out.push_back(invalid ? kReplacementCharacter : cp);
    // A byte that broke the sequence was not taken, so it is read next as a lead.
    i += static_cast<size_t>(taken);
  }
}

}  // namespace engine
