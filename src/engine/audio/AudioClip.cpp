/*
 * Makes clips that carry a path and a run-unique id; LoadFile does not open the file, so a missing
 * one goes unnoticed here.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& path) {
  auto clip = std::make_shared<AudioClip>();
  clip->file = path;
  return clip;
}

std::uint64_t AudioClip::NextId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

}  // namespace engine
