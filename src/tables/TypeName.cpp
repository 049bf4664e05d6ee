/*
 * Turns a runtime type into a readable class name: demangle first, then replace each "::" with a
 * dot, then optionally cut the namespaces off.
 */
#include "tables/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace {

std::string Demangled(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, so the pointer must release it with std::free,
  // not delete.
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

std::string FullTypeName(const std::type_info& type) {
  std::string name = Demangled(type);
  std::string dotted;
  dotted.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      dotted += '.';
      ++i;
    } else {
      dotted += name[i];
    }
  }
  return dotted;
}

std::string ShortTypeName(const std::type_info& type) {
  std::string name = FullTypeName(type);
  // The last dot outside template arguments ends the namespace part.
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    // For "A.B<C.D>" the dot at index 1 sets start to 2 and the dot inside the brackets is
    // skipped, giving "B<C.D>".
    if (name[i] == '.' && depth == 0) start = i + 1;
  }
  return name.substr(start);
}
