/*
 * Plays clips through JavaScript functions that share one state object, Module.craterAudio, with
 * buffers kept by clip id and live voices by voice id. Open creates that state and installs the
 * backend; Play returns a voice id at once, even while the clip is still being decoded. The other
 * calls look the id up, and one whose voice has ended or was stopped is no longer found, so they
 * do nothing.
 */
#include "platform/web/WebAudio.h"

#include <algorithm>

#include <emscripten.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace platform {
namespace {

// False when the page has no Web Audio.
EM_JS(bool, OpenContext, (), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return false;
  const audio = Module.craterAudio = {context: new Context(), buffers: new Map(), voices: new Map(), next: 1, started: 0};
  // Sound may start only from a gesture of the player's.
  const resume = function() { if (audio.context.state !== "running") audio.context.resume(); };
  for (const type of ["touchend", "mousedown", "keydown"]) window.addEventListener(type, resume, true);
  return true;
});

EM_JS(void, CloseContext, (), {
  if (!Module.craterAudio) return;
  Module.craterAudio.context.close();
  delete Module.craterAudio;
});

// A voice id, or 0 when sound cannot start now (no gesture yet) or the file cannot be read.
EM_JS(double, PlayFile, (double clipId, const char* path, bool loop, float volume), {
  const audio = Module.craterAudio;
  if (!audio || audio.context.state !== "running") return 0;
  let buffer = audio.buffers.get(clipId);
  if (buffer === undefined) {
    let bytes;
    try {
      bytes = FS.readFile(UTF8ToString(path));
    } catch (e) {
      // Null marks a clip that cannot be read or decoded, so later plays return 0 without another
      // try; undefined means not tried yet.
      audio.buffers.set(clipId, null);
      return 0;
    }
    // The slice copies just this file's bytes, since the array may be a view into a larger buffer
    // and decodeAudioData detaches the one it is given. A failed decode becomes null instead of a
    // rejected promise.
    buffer = audio.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
        .catch(function() { return null; });
    // Storing the promise right away lets a second play during decoding share the same decode.
    audio.buffers.set(clipId, buffer);
  }
  if (buffer === null) return 0;
  const id = audio.next++;
  const gain = audio.context.createGain();
  gain.gain.value = volume;
  gain.connect(audio.context.destination);
  const voice = {gain: gain, source: null, playing: true};
  audio.voices.set(id, voice);
  Promise.resolve(buffer).then(function(decoded) {
    // This runs after PlayFile has returned, even for a decoded clip, and replaces the stored
    // promise with its result.
    audio.buffers.set(clipId, decoded);
    if (!decoded) { voice.playing = false; audio.voices.delete(id); return; }
    if (!voice.playing) return;  // stopped before it was decoded
    const source = audio.context.createBufferSource();
    source.buffer = decoded;
    source.loop = loop;
    source.connect(gain);
    // Fires when a one-shot runs out and also after stop(); a looping source ends only through
    // stop().
    source.onended = function() { voice.playing = false; audio.voices.delete(id); };
    voice.source = source;
    source.start();
    audio.started++;
  });
  return id;
});

// A voice still being decoded has no source to stop; clearing its playing flag keeps PlayFile's
// callback from starting one.
EM_JS(void, StopVoice, (double id), {
  const audio = Module.craterAudio;
  const voice = audio && audio.voices.get(id);
  if (!voice) return;
  voice.playing = false;
  if (voice.source) voice.source.stop();
  audio.voices.delete(id);
});

// The gain node exists before decoding ends, so a volume set in the meantime already applies when
// the sound starts.
EM_JS(void, SetVoiceVolume, (double id, float volume), {
  const audio = Module.craterAudio;
  const voice = audio && audio.voices.get(id);
  if (voice) voice.gain.gain.value = volume;
});

// True also while the clip is still being decoded, before anything is heard.
EM_JS(bool, VoicePlaying, (double id), {
  const audio = Module.craterAudio;
  const voice = audio && audio.voices.get(id);
  return !!(voice && voice.playing);
});

}  // namespace

std::unique_ptr<WebAudio> WebAudio::Open() {
  std::unique_ptr<WebAudio> audio(new WebAudio());
  if (OpenContext()) {
    engine::Log::Info("Audio: Web Audio, starting at the player's first touch.");
  } else {
    engine::Log::Info("Audio: the page has no Web Audio, sound is muted.");
  }
  engine::AudioBackend::Install(audio.get());
  return audio;
}

WebAudio::~WebAudio() {
  // Uninstalls only itself, so a backend installed later stays in place.
  if (&engine::AudioBackend::Current() == this) engine::AudioBackend::Install(nullptr);
  CloseContext();
}

engine::AudioBackend::Voice WebAudio::Play(const engine::AudioClip& clip, bool loop, float volume) {
  // Ids cross into JavaScript as doubles, which hold whole numbers exactly up to 2^53. A volume of
  // 1.5 is played as 1.
  const double id =
      PlayFile(static_cast<double>(clip.id), clip.file.string().c_str(), loop, std::clamp(volume, 0.0f, 1.0f));
  return static_cast<Voice>(id);
}

void WebAudio::Stop(Voice voice) {
  if (voice != 0) StopVoice(static_cast<double>(voice));
}

void WebAudio::SetVolume(Voice voice, float volume) {
  if (voice != 0) SetVoiceVolume(static_cast<double>(voice), std::clamp(volume, 0.0f, 1.0f));
}

bool WebAudio::IsPlaying(Voice voice) const { return voice != 0 && VoicePlaying(static_cast<double>(voice)); }

}  // namespace platform
