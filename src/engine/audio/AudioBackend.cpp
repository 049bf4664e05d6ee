/*
 * Holds one process-wide pointer to the installed backend and falls back to a shared silent one
 * while that pointer is null.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/SilentAudioBackend.h"

namespace engine {
namespace {

AudioBackend*& Installed() {
  static AudioBackend* installed = nullptr;
  return installed;
}

}  // namespace

AudioBackend& AudioBackend::Current() {
  static SilentAudioBackend silent;
  return Installed() ? *Installed() : silent;
}

void AudioBackend::Install(AudioBackend* backend) { Installed() = backend; }

}  // namespace engine
