#include "engine/render/OcclusionCulling.h"

#include <iterator>
#include <optional>

#include <epoxy/gl.h>

namespace engine {
namespace {

// WebGL2 answers a query only after the page has returned to the browser, never within the
// frame that asked, and waiting for it there would wait forever: the browser reads a result
// only once it is there. The desktop's driver answers when asked (after waiting for the GPU).
#if defined(__EMSCRIPTEN__)
constexpr bool kAnswersWithinFrame = false;
#else
constexpr bool kAnswersWithinFrame = true;
#endif

// The query's result when it has one: true when any sample passed.
std::optional<bool> Answer(GLuint query) {
  if (!kAnswersWithinFrame) {
    GLuint available = GL_FALSE;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT_AVAILABLE, &available);
    if (available == GL_FALSE) return std::nullopt;
  }
  GLuint any = 1;
  glGetQueryObjectuiv(query, GL_QUERY_RESULT, &any);
  return any != 0;
}

}  // namespace

OcclusionCulling::OcclusionCulling() {
  entries.reserve(kEntriesReserved);
  spare.reserve(kEntriesReserved);
  // Entries made up front (their queries on first use), so chunks first seen mid-battle take one.
  for (std::uint64_t key = 1; key <= kEntriesReserved; ++key) entries.emplace(key, Entry{});
  while (!entries.empty()) spare.push_back(entries.extract(entries.begin()));
}

OcclusionCulling::~OcclusionCulling() {
  for (auto& [key, entry] : entries) glDeleteQueries(1, &entry.query);
  for (Entries::node_type& node : spare) glDeleteQueries(1, &node.mapped().query);
}

OcclusionCulling::Entry& OcclusionCulling::At(std::uint64_t key) {
  auto found = entries.find(key);
  if (found == entries.end()) {
    if (spare.empty()) {
      found = entries.emplace(key, Entry{}).first;
    } else {
      Entries::node_type node = std::move(spare.back());
      spare.pop_back();
      node.key() = key;
      node.mapped() = Entry{node.mapped().query};
      found = entries.insert(std::move(node)).position;
    }
  }
  Entry& entry = found->second;
  if (entry.query == 0) glGenQueries(1, &entry.query);
  entry.lastFrame = frame;
  return entry;
}

void OcclusionCulling::BeginFrame() {
  ++frame;
  for (auto& [key, entry] : entries) {
    if (!entry.pending) continue;
    // The last frame was finished or swapped: its results are in (in a browser, when they are
    // not yet, the renderer keeps what it knew and the query is asked again next frame).
    const std::optional<bool> answer = Answer(entry.query);
    if (!answer) continue;
    entry.showed = *answer;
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
  // Drawn now when it shows, so it counts as shown for the next frame; a hidden one is tested
  // again then. A box not answered yet may show: it is drawn, never taken as hidden.
  entry.showed = Answer(entry.query).value_or(true);
  entry.pending = false;
  return entry.showed;
}

void OcclusionCulling::EndFrame() {
  for (auto it = entries.begin(); it != entries.end();) {
    if (frame - it->second.lastFrame > kFramesKept && spare.size() < kEntriesReserved) {
      const auto next = std::next(it);
      spare.push_back(entries.extract(it));
      it = next;
    } else if (frame - it->second.lastFrame > kFramesKept) {
      glDeleteQueries(1, &it->second.query);
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
