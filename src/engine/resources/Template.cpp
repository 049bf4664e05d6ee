#include "engine/resources/Template.h"

#include <new>

#include <nlohmann/json.hpp>

#include "engine/core/FileText.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/resources/TemplateParser.h"

namespace engine {
namespace {

// Our largest template takes 16 KB; a larger file is refused unread.
constexpr std::size_t kMaxTemplateFileBytes = 4 * 1024 * 1024;

}  // namespace

std::shared_ptr<Template> Template::LoadFile(const std::filesystem::path& file) {
  const FileText::Result read = FileText::Read(file, kMaxTemplateFileBytes);
  if (!read.Ok()) {
    Log::Error("Template \"" + file.string() + "\": cannot be read: " + read.error);
    return nullptr;
  }
  // The parser and its field readers walk the document recursively.
  std::string error;
  if (!JsonInput::WithinDepth(read.text, error)) {
    Log::Error("Template \"" + file.string() + "\": not valid JSON: " + error);
    return nullptr;
  }
  // Whatever the JSON library throws on this file (a number out of range, no memory) ends here.
  try {
    return TemplateParser(file).Parse(read.text);
  } catch (const nlohmann::json::exception& e) {
    Log::Error("Template \"" + file.string() + "\": not valid JSON: " +
               std::string(e.what()).substr(0, JsonInput::kMaxErrorBytes));
  } catch (const std::bad_alloc&) {
    Log::Error("Template \"" + file.string() + "\": there is not enough memory to read it");
  }
  return nullptr;
}

}  // namespace engine
