// UTF-8 to code points for text layout. Malformed input (stray continuation bytes, truncated or
// overlong sequences, surrogates, values past U+10FFFF) becomes U+FFFD, one per bad sequence.
#pragma once

#include <string>
#include <string_view>

namespace engine {

constexpr char32_t kReplacementCharacter = 0xFFFD;

std::u32string DecodeUtf8(std::string_view text);
// The same into `out` (replaced), whose storage is kept: a label laid out again allocates nothing.
void DecodeUtf8(std::string_view text, std::u32string& out);

}  // namespace engine
