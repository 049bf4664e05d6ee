/*
 * Decides how much of a layer kept from the previous frame must be drawn again: nothing, some
 * rectangles or the whole. Plan has Gather turn the queue's keyed opaque items into pieces sorted
 * by key, then walks them beside the previous frame's pieces and passes the screen areas that
 * differ to Dirty, which keeps a short list of merged rectangles. The result falls back to a whole
 * redraw when the view changed, or when the rectangles cover too much of the frame or reach too
 * many triangles. Each piece carries both the rectangle it covers now and the one where its pixels
 * may still lie in the layer.
 */
#include "engine/render/HeldLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"

namespace engine {
namespace {

bool SameLight(const SceneLighting& a, const SceneLighting& b) {
  return a.direction == b.direction && a.color == b.color && a.ambient == b.ambient && a.fill == b.fill && a.eye == b.eye;
}

}  // namespace

ScreenRect ScreenRect::Union(const ScreenRect& other) const {
  // An empty rectangle adds nothing; without these tests its coordinates would still stretch the
  // union.
  if (Area() == 0) return other;
  if (other.Area() == 0) return *this;
  return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
}

ScreenRect ScreenRect::Intersection(const ScreenRect& other) const {
  // Rectangles with a gap between them give x1 < x0 or y1 < y0; nothing is clamped here.
  return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1), std::min(y1, other.y1)};
}

HeldLayer::HeldLayer() {
  kept.reserve(kPiecesReserved);
  current.reserve(kPiecesReserved);
  // Dirty appends before it checks the limit, so the list briefly holds one part more than
  // kMaxParts.
  parts.reserve(kMaxParts + 1);
}

ScreenRect HeldLayer::BoxRect(const glm::mat4& viewProj, const glm::mat4& box, int width, int height) {
  const ScreenRect whole{0, 0, width, height};
  const glm::mat4 clip = viewProj * box;
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (int corner = 0; corner < 8; ++corner) {
    // The three low bits of the counter pick the sides of a unit cube centred on the origin:
    // corner 5 (binary 101) is (0.5, -0.5, 0.5).
    const glm::vec4 local((corner & 1) - 0.5f, ((corner >> 1) & 1) - 0.5f, ((corner >> 2) & 1) - 0.5f, 1.0f);
    const glm::vec4 c = clip * local;
    // A corner at or behind the eye has no place on the screen: the box may cover any of it.
    if (!(c.w > 1e-6f)) return whole;
    const glm::vec2 ndc = glm::vec2(c) / c.w;
    lo = glm::min(lo, ndc);
    hi = glm::max(hi, ndc);
  }
  // NaN or infinite bounds must not reach the integer casts below, so they too count as the whole
  // screen.
  if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) return whole;
  // A pixel is covered when its centre is inside a triangle; a pixel of margin more keeps the
  // rounding of the box's corners on the safe side.
  auto pixel = [](float ndc, int size) { return (ndc * 0.5f + 0.5f) * static_cast<float>(size); };
  // For a width of 800 and ndc from -0.5 to 0.5, the edges fall at 200 and 600, giving x0 = 199
  // and x1 = 601.
  const float x0 = std::floor(pixel(lo.x, width)) - 1.0f, x1 = std::ceil(pixel(hi.x, width)) + 1.0f;
  const float y0 = std::floor(pixel(lo.y, height)) - 1.0f, y1 = std::ceil(pixel(hi.y, height)) + 1.0f;
  // Clamped while still a float, so a far-off corner cannot overflow the int. A box well off one
  // side gets both edges clamped to the same value, hence no area.
  auto clamp = [](float v, int size) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(size))); };
  return {clamp(x0, width), clamp(y0, height), clamp(x1, width), clamp(y1, height)};
}

ScreenRect HeldLayer::LocalBoxRect(const glm::mat4& viewProj, const glm::mat4& world, const glm::vec3& lo,
                                   const glm::vec3& hi, int width, int height) {
  // Maps the unit cube onto lo..hi in the mesh's own space: with lo = 2 and hi = 6 on an axis, the
  // side at 0.5 lands on 0.5 * 4 + 4 = 6.
  const glm::mat4 box = glm::scale(glm::translate(world, 0.5f * (lo + hi)), hi - lo);
  return BoxRect(viewProj, box, width, height);
}

bool HeldLayer::Piece::SameLook(const Piece& other) const {
  return meshId == other.meshId && meshVersion == other.meshVersion && materialId == other.materialId &&
         color == other.color && texture == other.texture && textureVersion == other.textureVersion &&
         textureScaleOffset == other.textureScaleOffset && triplanarScale == other.triplanarScale &&
         cullsBackFaces == other.cullsBackFaces && interiorShape == other.interiorShape &&
         interiorTops == other.interiorTops && interiorTints == other.interiorTints && world == other.world;
}

bool HeldLayer::Piece::AlikeBut(const Piece& now) const {
  // Copying the mesh identity over leaves SameLook to compare everything else, so a field added
  // there is covered here as well.
  Piece alike = *this;
  alike.meshId = now.meshId;
  alike.meshVersion = now.meshVersion;
  return alike.SameLook(now);
}

bool HeldLayer::Piece::ReducedInto(const Piece& now) const {
  return now.reducedFrom != 0 && now.reducedFrom == meshId && AlikeBut(now);
}

bool HeldLayer::Piece::ChangedWithinInto(const Piece& now) const {
  // The second match covers a held piece that was itself reduced from the mesh the new one was
  // changed from. Zero means no source and must not match a piece whose reducedFrom is also zero.
  return now.changedFrom != 0 && (now.changedFrom == meshId || now.changedFrom == reducedFrom) && AlikeBut(now);
}

bool HeldLayer::SameView(const LayerView& a, const LayerView& b) {
  return a.viewProj == b.viewProj && SameLight(a.light, b.light) && a.background == b.background && a.stars == b.stars &&
         a.width == b.width && a.height == b.height;
}

void HeldLayer::Gather(const RenderQueue& queue, const LayerView& view) {
  current.clear();
  for (const DrawItem& item : queue.opaque) {
    // Items without a key cannot be matched between frames and are left out of the comparison.
    if (item.occlusionKey == 0 || !item.mesh || !item.material) continue;
    const Mesh& mesh = *item.mesh;
    const Material& m = *item.material;
    Piece piece;
    piece.key = item.occlusionKey;
    piece.meshId = mesh.Id();
    piece.meshVersion = mesh.version;
    piece.reducedFrom = mesh.reducedFrom;
    piece.changedFrom = mesh.changedFrom;
    piece.changedMin = mesh.changedMin;
    piece.changedMax = mesh.changedMax;
    piece.materialId = m.Id();
    piece.color = m.color;
    piece.texture = m.mainTexture.get();
    piece.textureVersion = m.mainTexture ? m.mainTexture->version : 0;
    piece.textureScaleOffset = glm::vec4(m.GetTextureScale(Material::kMainTex), m.GetTextureOffset(Material::kMainTex));
    piece.triplanarScale = m.triplanarScale;
    piece.cullsBackFaces = m.CullsBackFaces();
    piece.interiorShape = m.interior.Shape();
    piece.interiorTops = m.interior.LayerTops();
    piece.interiorTints = m.interior.Tints();
    // The model matrix and the bounding box are separate entries in the queue's instances; the
    // first places the mesh, the second gives its screen rectangle.
    piece.world = queue.instances[item.firstInstance];
    piece.rect = BoxRect(view.viewProj, queue.instances[item.boxInstance], view.width, view.height);
    piece.shown = piece.rect;
    piece.triangles = mesh.TriangleCount();
    // TrianglesReached follows this raw pointer later in the same Plan call, so the queue has to
    // keep the mesh alive until then.
    piece.mesh = &mesh;
    current.push_back(piece);
  }
  // Plan's side-by-side walk relies on ascending keys.
  std::sort(current.begin(), current.end(), [](const Piece& a, const Piece& b) { return a.key < b.key; });
}

// Rectangles whose union adds little beyond the smaller of them become one (a large part does not
// swallow every small one near it); past kMaxParts, the two whose union grows least merge.
void HeldLayer::Dirty(const ScreenRect& rect) {
  if (rect.Area() == 0) return;
  ScreenRect grown = rect;
  // After a merge the scan starts over, because the larger rectangle may now suit a part it passed
  // before, and the erase has invalidated the iterator. Each merge removes a part, so the loop
  // ends.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = parts.begin(); it != parts.end(); ++it) {
      // Negative when the two overlap: 10x10 squares sharing a 5-wide strip give 150 - 100 - 100 =
      // -50. Side by side they give 0, and with a gap of 10 between them 100.
      const long growth = it->Union(grown).Area() - it->Area() - grown.Area();
      if (static_cast<double>(growth) > kMergeGrowth * static_cast<double>(std::min(it->Area(), grown.Area()))) continue;
      grown = grown.Union(*it);
      parts.erase(it);
      merged = true;
      break;
    }
  }
  parts.push_back(grown);
  if (parts.size() <= static_cast<std::size_t>(kMaxParts)) return;
  std::size_t bestA = 0, bestB = 1;
  long bestGrowth = std::numeric_limits<long>::max();
  for (std::size_t a = 0; a < parts.size(); ++a) {
    for (std::size_t b = a + 1; b < parts.size(); ++b) {
      const long growth = parts[a].Union(parts[b]).Area() - parts[a].Area() - parts[b].Area();
      if (growth < bestGrowth) {
        bestGrowth = growth;
        bestA = a;
        bestB = b;
      }
    }
  }
  const ScreenRect both = parts[bestA].Union(parts[bestB]);
  // bestB is the higher index, so erasing it first leaves bestA pointing at the right part.
  parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(bestB));
  parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(bestA));
  // The union may now suit other parts, so it goes through the merging again. Two parts were
  // removed, so adding one back stays within the limit and the recursion stops there.
  Dirty(both);
}

// Estimates the cost of drawing the parts one by one: a triangle counts once for each part its
// bounds touch, so a 12-triangle piece without clusters that touches two parts adds 24. Usable
// clusters narrow the count to those whose own boxes touch a part.
long HeldLayer::TrianglesReached(const LayerView& view) const {
  long reached = 0;
  auto partsReaching = [this](const ScreenRect& rect) {
    long count = 0;
    for (const ScreenRect& part : parts) count += part.Overlaps(rect) ? 1 : 0;
    return count;
  };
  for (const Piece& piece : kept) {
    if (partsReaching(piece.rect) == 0) continue;
    const Mesh& mesh = *piece.mesh;
    if (mesh.clusters.empty() || !mesh.ClustersFit()) {
      reached += piece.triangles * partsReaching(piece.rect);
      continue;
    }
    for (const MeshCluster& cluster : mesh.clusters) {
      const ScreenRect rect =
          LocalBoxRect(view.viewProj, piece.world, cluster.boundsMin, cluster.boundsMax, view.width, view.height);
      reached += static_cast<long>(cluster.indexCount / 3) * partsReaching(rect);
    }
  }
  return reached;
}

HeldLayer::Redraw HeldLayer::Plan(const LayerView& view, const RenderQueue& queue) {
  Gather(queue, view);
  parts.clear();
  const bool wasHeld = held && SameView(view, keptView);
  keptView = view;
  held = true;
  // The old list moves to `current`, whose storage the next Gather reuses.
  kept.swap(current);
  if (!wasHeld) return Redraw::Whole;
  // `current` now holds what the layer held until this frame.
  auto before = current.begin();
  auto now = kept.begin();
  // A merge of two sorted lists: the lower key exists on one side only, as a piece that went or
  // came, while equal keys are compared as the same piece.
  while (before != current.end() || now != kept.end()) {
    if (now == kept.end() || (before != current.end() && before->key < now->key)) {
      // Clears where its pixels may lie, which can be wider than its last rectangle.
      Dirty((before++)->shown);
    } else if (before == current.end() || now->key < before->key) {
      Dirty((now++)->rect);
    } else {
      if (before->ReducedInto(*now)) {
        // Not drawn again: the layer keeps the pixels of the mesh it had, wherever they are.
        now->shown = before->shown.Union(now->rect);
      } else if (before->ChangedWithinInto(*now)) {
        // Only where it changed; elsewhere the layer keeps the pixels of the mesh it had.
        Dirty(LocalBoxRect(view.viewProj, now->world, now->changedMin, now->changedMax, view.width, view.height));
        // Old pixels may remain outside the changed box, so the area to clear later has to include
        // both.
        now->shown = before->shown.Union(now->rect);
      } else if (!before->SameLook(*now) || before->rect != now->rect) {
        // The old place has to be cleared and the new one drawn, and the two may not overlap.
        Dirty(before->shown);
        Dirty(now->rect);
      } else {
        // Gather set this to the current rectangle; leftovers from an earlier mesh may reach
        // further and must stay on record.
        now->shown = before->shown;
      }
      ++before;
      ++now;
    }
  }
  if (parts.empty()) return Redraw::Nothing;
  long dirty = 0;
  // Parts that overlap are counted twice, so the sum can overstate the area and tip the choice
  // towards a whole redraw.
  for (const ScreenRect& part : parts) dirty += part.Area();
  const double frame = static_cast<double>(view.width) * static_cast<double>(view.height);
  long all = 0;
  for (const Piece& piece : kept) all += piece.triangles;
  const long reached = TrianglesReached(view);
  if (static_cast<double>(dirty) <= kMostOfFrame * frame &&
      static_cast<double>(reached) <= kMostOfTriangles * static_cast<double>(all)) {
    return Redraw::Parts;
  }
  // A whole redraw leaves no older pixels behind, so the wider areas carried over above no longer
  // apply.
  for (Piece& piece : kept) piece.shown = piece.rect;
  return Redraw::Whole;
}

}  // namespace engine
