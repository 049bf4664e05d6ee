/*
 * Reads a whole file into a byte asset; a file that cannot be read is logged with its path and the
 * reason, and yields null.
 */
#include "engine/resources/TextAsset.h"

#include "engine/core/FileText.h"
#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<TextAsset> TextAsset::LoadFile(const std::filesystem::path& file) {
  const FileText::Result read = FileText::Read(file, kMaxFileBytes);
  if (!read.Ok()) {
    Log::Error("Text asset \"" + file.string() + "\": cannot be read: " + read.error);
    return nullptr;
  }
  auto asset = std::make_shared<TextAsset>();
  asset->bytes.assign(read.text.begin(), read.text.end());
  return asset;
}

}  // namespace engine
