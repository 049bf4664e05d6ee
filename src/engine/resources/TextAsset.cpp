#include "engine/resources/TextAsset.h"

#include <fstream>
#include <iterator>

namespace engine {

std::shared_ptr<TextAsset> TextAsset::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  auto asset = std::make_shared<TextAsset>();
  asset->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return asset;
}

}  // namespace engine
