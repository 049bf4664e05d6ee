// A sound file (".wav", ".ogg") loaded as a resource ("Sound/Click"). It only names the file:
// the audio backend decodes it on first play, so headless runs never touch a sound device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/resources/Resource.h"

namespace engine {

class AudioClip : public Resource {
 public:
  static constexpr const char* kExtensions[] = {".wav", ".ogg"};
  static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);

  std::filesystem::path file;
  // Unique for the run: backends cache decoded samples by it.
  const std::uint64_t id = NextId();

 private:
  static std::uint64_t NextId();
};

}  // namespace engine
