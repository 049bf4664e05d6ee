/*
 * Plays sound clips on a fixed set of SDL_mixer channels. Open installs the object as the engine's
 * audio backend even when no device could be opened; Play then returns voice 0, which the other
 * calls ignore. Clips are decoded on first use and kept until the destructor. Play hands out a
 * voice, and ChannelOf turns it back into a channel for Stop, SetVolume and IsPlaying.
 */
#include "platform/SdlMixerAudio.h"

#include <algorithm>
#include <string>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace platform {
namespace {

constexpr int kFrequency = 44100;

// A voice names its channel and that channel's play count, so a stale voice never stops
// the sound that reused its channel.
engine::AudioBackend::Voice MakeVoice(int channel, std::uint32_t generation) {
  // Channel 3 on its fifth play gives 5 * 256 + 4 = 1284. Adding 1 to the channel leaves 0 free to
  // mean no voice.
  return (static_cast<std::uint64_t>(generation) << 8) | static_cast<std::uint64_t>(channel + 1);
}

int MixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

// On success the audio subsystem stays initialised for the destructor to shut down; on failure it
// is closed again, so the next driver starts afresh.
bool TryDriver(const char* driver) {
  if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::Open() {
  std::unique_ptr<SdlMixerAudio> audio(new SdlMixerAudio());
  audio->opened = audio->OpenDevice();
  engine::AudioBackend::Install(audio.get());
  return audio;
}

bool SdlMixerAudio::OpenDevice() {
  Mix_Init(MIX_INIT_OGG);
  // SDL's own choice comes first; the dummy driver lets playback run silently on a machine without
  // a sound device.
  if (!TryDriver(nullptr) && !TryDriver("dummy")) {
    engine::Log::Info(std::string("Audio: no sound device (") + SDL_GetError() + "), sound is muted.");
    return false;
  }
  Mix_AllocateChannels(kChannels);
  engine::Log::Info(std::string("Audio: ") + SDL_GetCurrentAudioDriver() + " driver at " + std::to_string(kFrequency) + " Hz.");
  return true;
}

SdlMixerAudio::~SdlMixerAudio() {
  // Another backend may have been installed since, and that one must stay.
  if (&engine::AudioBackend::Current() == this) engine::AudioBackend::Install(nullptr);
  if (!opened) return;
  // Channels are halted before the chunks they play from are freed, and the chunks go before the
  // mixer closes.
  Mix_HaltChannel(-1);
  for (auto& [id, chunk] : chunks) {
    if (chunk) Mix_FreeChunk(chunk);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudio::Chunk(const engine::AudioClip& clip) {
  // The null entry stays when loading fails, so a broken clip is tried and logged once.
  auto [it, added] = chunks.try_emplace(clip.id, nullptr);
  if (added) {
    // The file is opened and closed here: the mixer leaves it open when decoding fails.
    SDL_RWops* file = SDL_RWFromFile(clip.file.string().c_str(), "rb");
    it->second = file ? Mix_LoadWAV_RW(file, 0) : nullptr;
    if (file) SDL_RWclose(file);
    if (!it->second) engine::Log::Error("Sound " + clip.file.string() + " could not be decoded: " + Mix_GetError());
  }
  return it->second;
}

engine::AudioBackend::Voice SdlMixerAudio::Play(const engine::AudioClip& clip, bool loop, float volume) {
  if (!opened) return 0;
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) return 0;
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) return 0;  // every channel busy: this sound is dropped
  Mix_Volume(channel, MixVolume(volume));
  // Raising the count makes voices from the channel's earlier plays stale.
  return MakeVoice(channel, ++generation[static_cast<size_t>(channel)]);
}

int SdlMixerAudio::ChannelOf(Voice voice) const {
  if (voice == 0) return -1;
  const int channel = static_cast<int>(voice & 0xffu) - 1;
  if (channel < 0 || channel >= kChannels) return -1;
  return generation[static_cast<size_t>(channel)] == static_cast<std::uint32_t>(voice >> 8) ? channel : -1;
}

void SdlMixerAudio::Stop(Voice voice) {
  if (const int channel = ChannelOf(voice); channel >= 0) Mix_HaltChannel(channel);
}

void SdlMixerAudio::SetVolume(Voice voice, float volume) {
  if (const int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

bool SdlMixerAudio::IsPlaying(Voice voice) const {
  const int channel = ChannelOf(voice);
  // A finished sound's voice still matches until its channel is reused, so the mixer has to be
  // asked as well.
  return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace platform
