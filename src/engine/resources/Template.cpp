#include "engine/resources/Template.h"

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/resources/TemplateParser.h"

namespace engine {

std::shared_ptr<Template> Template::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Template \"" + file.string() + "\": cannot be read");
    return nullptr;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return TemplateParser(file).Parse(text);
}

}  // namespace engine
