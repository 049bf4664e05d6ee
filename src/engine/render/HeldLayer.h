// Decides how much of the kept layer a frame must draw again. The layer holds the sky and the
// occlusion-tested pieces of the scene (a planet's chunks), which stay the same from frame to
// frame while the view and the planet do: a still camera over a battle draws them once and then
// only where a strike changed a chunk. Each frame, the pieces about to be drawn are compared with
// those the layer holds (mesh and version, material look, placement): a piece that came, went or
// changed dirties the screen rectangles of its old and new bounding boxes; a mesh that gives way
// to a reduced cut of itself, which looks the same, dirties nothing, and one changed only inside
// a box dirties the rectangle of that box. A changed view, light, sky or frame size dirties
// everything. Parts may overlap: each is drawn again completely. Needs no GL, so tests can check
// its answers; keeps its storage from frame to frame, so a steady battle allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/PlanetInterior.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SceneLighting.h"

namespace engine {

// Whole pixels of the frame, from the bottom left, `x1` and `y1` past the last.
struct ScreenRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int Width() const { return x1 - x0; }
  int Height() const { return y1 - y0; }
  long Area() const { return x1 > x0 && y1 > y0 ? static_cast<long>(x1 - x0) * (y1 - y0) : 0; }
  bool Overlaps(const ScreenRect& other) const {
    return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
  }
  ScreenRect Union(const ScreenRect& other) const;
  ScreenRect Intersection(const ScreenRect& other) const;
  bool operator==(const ScreenRect&) const = default;
};

// What every piece of the layer is drawn with.
struct LayerView {
  glm::mat4 viewProj{1.0f};
  SceneLighting light{};
  glm::vec4 background{0.0f};
  bool stars = false;
  int width = 0;
  int height = 0;
};

class HeldLayer {
 public:
  enum class Redraw {
    Nothing,  // the layer shows this frame as it is
    Parts,    // only Parts() are drawn again
    Whole,
  };
  // At most this many rectangles are drawn again; more are merged into them.
  static constexpr int kMaxParts = 4;

  HeldLayer();
  // Compares the occlusion-tested items of `queue` with what the layer holds and takes them as
  // what it holds from now on.
  Redraw Plan(const LayerView& view, const RenderQueue& queue);
  // The rectangles to draw again when Plan answered Parts.
  std::span<const ScreenRect> Parts() const { return {parts.data(), parts.size()}; }
  // The next Plan answers Whole (the layer's pixels were lost or never drawn).
  void Forget() { held = false; }
  // The pixels a unit box placed by `box` can cover in a frame of `view`'s size; the whole
  // frame when part of it is behind the eye.
  static ScreenRect BoxRect(const glm::mat4& viewProj, const glm::mat4& box, int width, int height);
  // The same for a box from `lo` to `hi` in the space that `world` places.
  static ScreenRect LocalBoxRect(const glm::mat4& viewProj, const glm::mat4& world, const glm::vec3& lo,
                                 const glm::vec3& hi, int width, int height);

 private:
  struct Piece {
    std::uint64_t key = 0;
    std::uint64_t meshId = 0;
    std::uint32_t meshVersion = 0;
    std::uint64_t reducedFrom = 0;  // Mesh::reducedFrom
    std::uint64_t changedFrom = 0;  // Mesh::changedFrom, and where
    glm::vec3 changedMin{0.0f};
    glm::vec3 changedMax{0.0f};
    std::uint64_t materialId = 0;
    // The material's fields the planet shader reads: a material may be changed in place.
    glm::vec4 color{0.0f};
    const void* texture = nullptr;
    std::uint32_t textureVersion = 0;
    glm::vec4 textureScaleOffset{0.0f};
    float triplanarScale = 0.0f;
    bool cullsBackFaces = false;
    glm::vec4 interiorShape{0.0f};
    glm::vec3 interiorTops{0.0f};
    std::array<glm::vec4, PlanetInterior::kMaxLayers> interiorTints{};
    glm::mat4 world{1.0f};
    ScreenRect rect;
    // Where pixels it left in the layer may be: its rectangle, or more while the layer keeps the
    // pixels of a mesh it replaced by a reduced cut without drawing again.
    ScreenRect shown;
    int triangles = 0;
    const Mesh* mesh = nullptr;  // this frame's pieces only: those kept from before may be gone
    bool SameLook(const Piece& other) const;
    // `now` is this piece's mesh replaced by a reduced cut of itself, placed and looking the same.
    bool ReducedInto(const Piece& now) const;
    // `now` is this piece's mesh (or the mesh it is a reduced cut of) changed only inside a box.
    bool ChangedWithinInto(const Piece& now) const;
    // The same look with `now`'s mesh.
    bool AlikeBut(const Piece& now) const;
  };
  static bool SameView(const LayerView& a, const LayerView& b);
  void Gather(const RenderQueue& queue, const LayerView& view);
  void Dirty(const ScreenRect& rect);
  // The triangles a redraw of the parts is given: the clusters, or whole meshes, reaching each.
  long TrianglesReached(const LayerView& view) const;

  // Past this share of the frame's pixels, or of the layer's triangles that the parts reach,
  // drawing everything (occlusion culled as a whole) is no dearer.
  static constexpr double kMostOfFrame = 0.5;
  static constexpr double kMostOfTriangles = 0.75;
  // Two parts become one while their union adds at most this share of the smaller one.
  static constexpr double kMergeGrowth = 0.25;
  static constexpr std::size_t kPiecesReserved = 1024;  // every chunk of the largest planet

  std::vector<Piece> kept;     // what the layer holds, by key
  std::vector<Piece> current;  // this frame's, by key
  std::vector<ScreenRect> parts;
  LayerView keptView;
  bool held = false;
};

}  // namespace engine
