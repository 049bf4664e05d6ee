/*
 * Keeps a preference file and one localStorage entry in step: Restore writes the stored text to
 * the file, and Copy sends the file's text to storage. Copy skips text equal to kept, the last
 * text read from or written to storage.
 */
#include "platform/web/WebPreferenceMirror.h"

#include <cstdlib>
#include <memory>

#include <emscripten.h>

#include "engine/core/FileText.h"
#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/PreferenceStore.h"

namespace platform {
namespace {

// The kept text (malloc'd, for the caller to free), or null when none is kept or storage is off.
EM_JS(char*, ReadKeptCopy, (const char* key), {
  try {
    const text = window.localStorage.getItem(UTF8ToString(key));
    if (text === null) return 0;
    // Counts bytes, not characters, plus the terminating zero: "é" needs 3.
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  } catch (e) {
    console.warn("Crater: browser storage cannot be read: " + e);
    return 0;
  }
});

// Null when written; otherwise why not (malloc'd).
EM_JS(char*, WriteKeptCopy, (const char* key, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 0;
  } catch (e) {
    const reason = String(e);
    const size = lengthBytesUTF8(reason) + 1;
    const out = _malloc(size);
    stringToUTF8(reason, out, size);
    return out;
  }
});

// Takes ownership of the malloc'd text and frees it after copying; null gives an empty string.
std::string TakeText(char* text) {
  std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
  return owned ? std::string(owned.get()) : std::string();
}

}  // namespace

void WebPreferenceMirror::Restore() {
  char* text = ReadKeptCopy(kStorageKey);
  if (!text) return;
  // Set even if the file write fails, because it records what storage holds.
  kept = TakeText(text);
  std::string error;
  if (!engine::AtomicFile::Write(file, kept, error)) {
    engine::Log::Error("Stored progress could not be restored to " + file.string() + ": " + error);
  }
}

void WebPreferenceMirror::Copy(bool retryRefused) {
  const engine::FileText::Result read = engine::FileText::Read(file, engine::PreferenceStore::kMaxFileBytes);
  // Text that storage refused, for example over its quota, is tried again only when the file
  // changes or retryRefused is set; otherwise each call would repeat the error.
  if (!read.Ok() || read.text == kept || (!retryRefused && read.text == refused)) return;
  if (char* failure = WriteKeptCopy(kStorageKey, read.text.c_str())) {
    engine::Log::Error("Progress could not be kept in the browser (the last kept copy stays): " + TakeText(failure));
    refused = read.text;
    return;
  }
  kept = read.text;
  refused.clear();
}

}  // namespace platform
