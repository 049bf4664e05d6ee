// Which occlusion-tested renderers (MeshRenderer::occlusionCulled) a frame draws. Those that
// showed in the last frame are drawn at once, each inside a query that tells the next frame
// whether it still shows. The others wait until the rest of the opaque scene is drawn; then their
// bounding boxes are tested against its depth (nothing written) and those whose box shows are
// drawn in the same frame, so a piece that comes into view is never a frame late. A box is
// never smaller than what it bounds, so a skipped renderer had not one pixel to show.
// Keeps one GL query per renderer seen, reused frame after frame; once a renderer has not been
// drawn for a while its entry, query and all, is kept aside for the next renderer that comes
// along, so pieces that come and go allocate nothing. Needs the renderer's current GL context.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class OcclusionCulling {
 public:
  OcclusionCulling();
  ~OcclusionCulling();
  OcclusionCulling(const OcclusionCulling&) = delete;
  OcclusionCulling& operator=(const OcclusionCulling&) = delete;

  // Takes in what the last frame's queries found; call once at the start of a frame.
  void BeginFrame();
  // True when the renderer is drawn straight away: it showed last frame (or is new).
  bool ShowedLastFrame(std::uint64_t key);
  // Wraps the draw of a renderer that is drawn straight away.
  void BeginDraw(std::uint64_t key);
  void EndDraw();
  // Wraps the box of a renderer that waits; BoxShows then tells (waiting for the GPU; in a
  // browser, which answers only after the frame, an unanswered box counts as showing).
  void BeginBox(std::uint64_t key);
  void EndBox();
  bool BoxShows(std::uint64_t key);
  // Sets aside the entries of renderers not drawn for a while; call at the end of a frame.
  void EndFrame();

  bool Enabled() const { return enabled; }
  void SetEnabled(bool on) { enabled = on; }

 private:
  struct Entry {
    std::uint32_t query = 0;
    bool pending = false;  // a draw's query waits to be read next frame
    bool showed = true;
    std::uint64_t lastFrame = 0;
  };
  Entry& At(std::uint64_t key);

  // Renderers not drawn or tested for this many frames give their entry up.
  static constexpr std::uint64_t kFramesKept = 120;
  // Entries made up front and room for them: every chunk of the largest planet, so a battle
  // neither opens buckets nor makes entries.
  static constexpr std::size_t kEntriesReserved = 1024;

  using Entries = std::unordered_map<std::uint64_t, Entry>;
  Entries entries;
  std::vector<Entries::node_type> spare;  // set-aside entries, their queries kept
  std::uint64_t frame = 0;
  bool enabled = true;
};

}  // namespace engine
