// Appends JSON values to a text the caller keeps, so writing a line allocates only when the
// text outgrows its storage. Strings come out as a JSON library would write them with
// non-ASCII characters kept (invalid UTF-8 becomes U+FFFD); numbers in shortest round-trip form.
#pragma once

#include <string>
#include <string_view>

namespace platform {

void AppendJsonString(std::string& out, std::string_view text);
void AppendJsonNumber(std::string& out, double value);

}  // namespace platform
