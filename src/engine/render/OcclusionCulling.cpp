#include "engine/render/OcclusionCulling.h"

#include <epoxy/gl.h>

namespace engine {

OcclusionCulling::OcclusionCulling() { entries.reserve(kEntriesReserved); }

OcclusionCulling::~OcclusionCulling() {
  for (auto& [key, entry] : entries) glDeleteQueries(1, &entry.query);
}

OcclusionCulling::Entry& OcclusionCulling::At(std::uint64_t key) {
  Entry& entry = entries[key];
  if (entry.query == 0) glGenQueries(1, &entry.query);
  entry.lastFrame = frame;
  return entry;
}

void OcclusionCulling::BeginFrame() {
  ++frame;
  for (auto& [key, entry] : entries) {
    if (!entry.pending) continue;
    // The last frame was finished or swapped: its results are in.
    GLuint any = 1;
    glGetQueryObjectuiv(entry.query, GL_QUERY_RESULT, &any);
    entry.showed = any != 0;
    entry.pending = false;
  }
}

bool OcclusionCulling::ShowedLastFrame(std::uint64_t key) { return !enabled || At(key).showed; }

void OcclusionCulling::BeginDraw(std::uint64_t key) {
  if (!enabled) return;
  Entry& entry = At(key);
  glBeginQuery(GL_ANY_SAMPLES_PASSED, entry.query);
  entry.pending = true;
}

void OcclusionCulling::EndDraw() {
  if (enabled) glEndQuery(GL_ANY_SAMPLES_PASSED);
}

void OcclusionCulling::BeginBox(std::uint64_t key) { glBeginQuery(GL_ANY_SAMPLES_PASSED, At(key).query); }

void OcclusionCulling::EndBox() { glEndQuery(GL_ANY_SAMPLES_PASSED); }

bool OcclusionCulling::BoxShows(std::uint64_t key) {
  Entry& entry = At(key);
  GLuint any = 1;
  glGetQueryObjectuiv(entry.query, GL_QUERY_RESULT, &any);
  // Drawn now when it shows, so it counts as shown for the next frame; a hidden one is tested
  // again then.
  entry.showed = any != 0;
  entry.pending = false;
  return entry.showed;
}

void OcclusionCulling::EndFrame() {
  for (auto it = entries.begin(); it != entries.end();) {
    if (frame - it->second.lastFrame > kFramesKept) {
      glDeleteQueries(1, &it->second.query);
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
