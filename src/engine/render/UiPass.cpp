/*
 * Turns a frame's list of quads into batched GL draw calls and keeps the unchanged end of the list
 * in a held picture. Prepare compares the list's keys with the held ones and the last frame's,
 * then has Follow patch the picture or Hold draw it anew; Finish draws the quads ahead of the held
 * ones and lays the picture on top. All three drawing paths go through Build, which fills the
 * shared placed, runs, vertices and indices, and DrawRuns, which uploads and draws them. Build
 * overwrites those vectors, so DrawRuns has to follow it before another Build.
 */
#include "engine/render/UiPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <epoxy/gl.h>

#include "engine/render/BufferFill.h"
#include "engine/render/ShaderSources.h"

namespace engine {
namespace {

constexpr int kFloatsPerVertex = 8;  // position 2, uv 2, colour 4
// The most texels looked at to find a quad samples one colour: a plain panel's middle is well
// within it, and a larger region costs the frame more than it could save.
constexpr int kMaxSolidTexels = 8192;

// The one colour a tinted quad's fragments can sample, if there is one: every texel of its
// texture rectangle and the filter's neighbours alike, none of them beyond the edge (a repeating
// texture wraps there), and with mipmaps only where the texture is not shrunk, so that level 0 is
// the level sampled (the same on a rotated quad only without mipmaps).
bool SolidTexel(const UiQuad& quad, std::uint32_t& texel) {
  if (!quad.texture) {
    texel = 0xffffffffu;  // the cache's plain white
    return true;
  }
  const Texture2D& t = *quad.texture;
  if (!GpuTextureCache::Usable(t)) return false;
  const glm::vec2 size(static_cast<float>(t.width), static_cast<float>(t.height));
  const glm::vec2 low = glm::min(glm::vec2(quad.uv.x, quad.uv.y), glm::vec2(quad.uv.z, quad.uv.w)) * size;
  const glm::vec2 high = glm::max(glm::vec2(quad.uv.x, quad.uv.y), glm::vec2(quad.uv.z, quad.uv.w)) * size;
  // Texels are compared with pixels on both axes: 64 texels across 32 pixels would sample a
  // smaller level, whose texels are not the ones read here.
  if (GpuTextureCache::HasMipmaps(t)) {
    const glm::vec2* c = quad.corners;
    const bool upright = c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x;
    const float widthPx = std::abs(c[1].x - c[0].x), heightPx = std::abs(c[3].y - c[0].y);
    if (!upright || high.x - low.x > widthPx || high.y - low.y > heightPx) return false;
  }
  // Linear filtering blends the texels whose centres lie around the sample point, hence the
  // half-texel shift and the extra one at the end. A rectangle from texel 10 to 20 gives 9 to 20,
  // one neighbour on either side. One starting at the texture's edge gives -1 and is refused
  // below.
  const int x0 = static_cast<int>(std::floor(low.x - 0.5f)), x1 = static_cast<int>(std::floor(high.x - 0.5f)) + 1;
  const int y0 = static_cast<int>(std::floor(low.y - 0.5f)), y1 = static_cast<int>(std::floor(high.y - 0.5f)) + 1;
  if (x0 < 0 || y0 < 0 || x1 >= t.width || y1 >= t.height || (x1 - x0 + 1) * (y1 - y0 + 1) > kMaxSolidTexels) return false;
  const auto at = [&t](int x, int y) {
    std::uint32_t value;
    // Four bytes are read as one value, so a single comparison covers all channels; memcpy avoids
    // any alignment demand on the pixel storage.
    std::memcpy(&value, &t.pixels[(static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4], 4);
    return value;
  };
  texel = at(x0, y0);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (at(x, y) != texel) return false;
    }
  }
  return true;
}

// The tint times a texel, as the image program has it: the sampler turns an 8-bit channel into
// a float by multiplying it by 1/255, and the product is the fragment's colour.
glm::vec4 Tinted(const glm::vec4& tint, std::uint32_t texel) {
  std::uint8_t bytes[4];
  // Copying back to bytes restores the order they have in the texture's memory, whatever the
  // machine's endianness. An alpha byte of 128 under a tint alpha of 0.5 comes out at about 0.251.
  std::memcpy(bytes, &texel, 4);
  const float scale = static_cast<float>(1.0 / 255.0);
  return tint * glm::vec4(static_cast<float>(bytes[0]) * scale, static_cast<float>(bytes[1]) * scale,
                          static_cast<float>(bytes[2]) * scale, static_cast<float>(bytes[3]) * scale);
}

}  // namespace

// The vertex array records the attribute layout, with its source buffer, and the index buffer
// binding, so DrawRuns gets all of them back by binding vao alone. The attributes start at bytes
// 0, 8 and 16 of a 32-byte vertex, in the order Emit writes them.
UiPass::UiPass(GpuTextureCache& textureCache)
    : textures(textureCache),
      program("ui", ShaderSources::kUiVertex, ShaderSources::kUiFragment),
      coverageProgram("ui coverage", ShaderSources::kUiVertex, ShaderSources::kUiCoverageFragment),
      solidProgram("ui solid", ShaderSources::kUiVertex, ShaderSources::kUiSolidFragment) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  const int sizes[3] = {2, 2, 4};
  size_t offset = 0;
  for (GLuint a = 0; a < 3; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    offset += static_cast<size_t>(sizes[a]) * sizeof(float);
  }
  glBindVertexArray(0);
}

UiPass::~UiPass() {
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
}

namespace {

// Boxes that only share an edge do not overlap: 0 to 10 and 10 to 20 are apart. The bounds passed
// in already carry a pixel of margin.
bool Overlap(const glm::vec4& a, const glm::vec4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

}  // namespace

// Searches from the newest run back. Joining a run draws the quad earlier than its place in the
// list, so it must overlap nothing in the runs passed over. The match is tested before the overlap
// because quads inside one run keep their list order and may cover each other. The run's whole box
// is a cheap first test; only when it overlaps are the quads in it checked one by one.
int UiPass::RunToJoin(std::uint32_t texture, Kind kind, const int scissor[4], const glm::vec4& bounds) const {
  for (int r = static_cast<int>(runs.size()) - 1; r >= 0; --r) {
    const Run& run = runs[static_cast<size_t>(r)];
    if (run.texture == texture && run.kind == kind && std::equal(scissor, scissor + 4, run.scissor)) return r;
    if (!Overlap(run.bounds, bounds)) continue;
    for (int q = run.firstQuad; q >= 0; q = placed[static_cast<size_t>(q)].next) {
      if (Overlap(placed[static_cast<size_t>(q)].bounds, bounds)) return -1;
    }
  }
  return -1;
}

ShaderProgram& UiPass::ProgramFor(Kind kind) {
  switch (kind) {
    case Kind::Coverage:
      return coverageProgram;
    case Kind::Solid:
      return solidProgram;
    case Kind::Image:
      break;
  }
  return program;
}

// Indices count from the start of the shared vertex buffer, so the second quad emitted uses 4, 5,
// 6 and 4, 6, 7. The colour is passed separately because a solid quad carries its tinted texel
// instead of the quad's own tint.
void UiPass::Emit(const UiQuad& quad, const glm::vec4& color) {
  const auto base = static_cast<std::uint32_t>(vertices.size() / kFloatsPerVertex);
  const glm::vec2 uvs[4] = {{quad.uv.x, quad.uv.y}, {quad.uv.z, quad.uv.y}, {quad.uv.z, quad.uv.w}, {quad.uv.x, quad.uv.w}};
  for (int i = 0; i < 4; ++i) {
    vertices.insert(vertices.end(), {quad.corners[i].x, quad.corners[i].y, uvs[i].x, uvs[i].y, color.r, color.g, color.b, color.a});
  }
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The texture's version is part of the key, so a quad whose texture keeps its address but changes
// version counts as changed. A quad without a texture gets version 0.
UiPass::QuadKey UiPass::KeyOf(const UiQuad& quad) {
  return QuadKey{{quad.corners[0], quad.corners[1], quad.corners[2], quad.corners[3]},
                 quad.uv,
                 quad.color,
                 quad.clip,
                 quad.texture,
                 quad.texture ? quad.texture->version : 0u,
                 quad.alphaTexture};
}

// Returns edges, not a size, cut to the frame and rounded outwards: a clip of (10.4, -3, 50.2,
// 900) in an 800 by 600 frame gives (10, 0, 51, 600). A clip wholly outside the frame gives edges
// that cross, which callers must treat as empty.
glm::ivec4 UiPass::ScissorOf(const glm::vec4& clip, int width, int height) {
  return {static_cast<int>(std::floor(std::max(clip.x, 0.0f))), static_cast<int>(std::floor(std::max(clip.y, 0.0f))),
          static_cast<int>(std::ceil(std::min(clip.z, static_cast<float>(width)))),
          static_cast<int>(std::ceil(std::min(clip.w, static_cast<float>(height))))};
}

// What a quad can touch: its corners' box inside its scissor, a pixel wider for filtering.
glm::vec4 UiPass::BoundsOf(const glm::vec2 (&corners)[4], const glm::ivec4& scissor) {
  glm::vec2 low = corners[0], high = corners[0];
  for (const glm::vec2& corner : corners) {
    low = glm::min(low, corner);
    high = glm::max(high, corner);
  }
  // An empty scissor, or corners outside it, leaves low at or past high; callers take that as
  // touching nothing.
  return {std::max(low.x - 1.0f, static_cast<float>(scissor.x)), std::max(low.y - 1.0f, static_cast<float>(scissor.y)),
          std::min(high.x + 1.0f, static_cast<float>(scissor.z)), std::min(high.y + 1.0f, static_cast<float>(scissor.w))};
}

// Works in two passes because a run's quads may be scattered through the list, while one draw call
// needs their indices side by side. The first pass chains visible quads into runs, the second
// emits them run by run.
void UiPass::Build(const std::vector<UiQuad>& quads, size_t first, size_t last, int width, int height,
                   const glm::ivec4* within) {
  vertices.clear();
  indices.clear();
  runs.clear();
  placed.clear();
  for (size_t i = first; i < last; ++i) {
    const UiQuad& quad = quads[i];
    glm::ivec4 clipped = ScissorOf(quad.clip, width, height);
    // When part of the held picture is redrawn, only that part was cleared; a quad drawn outside
    // it would blend a second time over itself.
    if (within) {
      clipped = {std::max(clipped.x, within->x), std::max(clipped.y, within->y), std::min(clipped.z, within->z),
                 std::min(clipped.w, within->w)};
    }
    const int x0 = clipped.x, y0 = clipped.y, x1 = clipped.z, y1 = clipped.w;
    if (x1 <= x0 || y1 <= y0 || quad.color.a <= 0.0f) continue;
    const glm::vec4 bounds = BoundsOf(quad.corners, clipped);
    if (bounds.x >= bounds.z || bounds.y >= bounds.w) continue;
    Kind kind = quad.alphaTexture ? Kind::Coverage : Kind::Image;
    glm::vec4 color = quad.color;
    std::uint32_t texel = 0;
    if (kind == Kind::Image && SolidTexel(quad, texel)) {
      kind = Kind::Solid;
      color = Tinted(quad.color, texel);
      if (color.a <= 0.0f) continue;  // blends to what is already there
    }
    // Texture 0 for solid quads lets those from different textures match in RunToJoin and share a
    // run.
    const std::uint32_t texture = kind == Kind::Solid ? 0 : textures.Get(quad.texture);
    const int scissor[4] = {x0, y0, x1 - x0, y1 - y0};
    const int index = static_cast<int>(placed.size());
    // The quad is stored before the search but linked to no run yet, so RunToJoin cannot compare
    // it with itself.
    placed.push_back(Placed{&quad, color, bounds, -1});
    const int join = RunToJoin(texture, kind, scissor, bounds);
    if (join < 0) {
      runs.push_back(Run{texture, kind, {scissor[0], scissor[1], scissor[2], scissor[3]}, 0, 0, bounds, index, index});
      continue;
    }
    Run& run = runs[static_cast<size_t>(join)];
    // Appending at the chain's end keeps list order within the run, which the overlap rule in
    // RunToJoin relies on.
    placed[static_cast<size_t>(run.lastQuad)].next = index;
    run.lastQuad = index;
    run.bounds = {std::min(run.bounds.x, bounds.x), std::min(run.bounds.y, bounds.y), std::max(run.bounds.z, bounds.z),
                  std::max(run.bounds.w, bounds.w)};
  }
  for (Run& run : runs) {
    run.firstIndex = static_cast<int>(indices.size());
    for (int q = run.firstQuad; q >= 0; q = placed[static_cast<size_t>(q)].next) {
      Emit(*placed[static_cast<size_t>(q)].quad, placed[static_cast<size_t>(q)].color);
    }
    run.indexCount = static_cast<int>(indices.size()) - run.firstIndex;
  }
}

// Dropping the keys makes the next Prepare treat the picture as showing nothing, so Finish draws
// the whole list.
void UiPass::SetHolding(bool on) {
  holding = on;
  if (!on) heldKeys.clear();
}

int UiPass::Draw(const UiDrawList& list, int width, int height) {
  // Kept in a statement of its own because the operands of + may be evaluated in either order, and
  // Finish needs what Prepare leaves behind.
  const int calls = Prepare(list, width, height).drawCalls;
  return calls + Finish(width, height);
}

UiPass::Prepared UiPass::Prepare(const UiDrawList& list, int width, int height) {
  // Cleared first, so that after an early return Finish draws nothing instead of using an old
  // list.
  prepared = nullptr;
  if (!IsValid() || width <= 0 || height <= 0) return {};
  const std::vector<UiQuad>& quads = list.Quads();
  const size_t count = quads.size();
  keys.clear();
  for (const UiQuad& quad : quads) keys.push_back(KeyOf(quad));
  int calls = 0;
  bool drawnAnew = false;
  followed = glm::ivec4(0);
  // The held picture was drawn for another frame size, and its pixels no longer line up with this
  // one.
  if (width != heldWidth || height != heldHeight) heldKeys.clear();
  // Follow reads this frame's quads from keys, so it has to run before the swap below. A result
  // equal to count means nothing is held.
  size_t first = heldKeys.empty() ? count : Follow(quads, width, height, calls);
  // The tail of the list that is what it was last frame.
  size_t same = 0;
  while (same < count && same < lastKeys.size() && keys[count - 1 - same] == lastKeys[lastKeys.size() - 1 - same]) {
    ++same;
  }
  // From here lastKeys holds this frame's quads, which is where heldKeys is taken from below; keys
  // keeps the old storage for reuse.
  keys.swap(lastKeys);
  // Held again when more has stayed the same than it shows, and most of the list has.
  if (holding && same >= (count - first) + kFewestHeld && 2 * same >= count) {
    // The old picture is given up before Hold draws over it, so a failure leaves the whole list to
    // be drawn as usual.
    first = count;
    heldKeys.clear();
    if (Hold(quads, same, width, height, calls)) {
      first = count - same;
      heldKeys.assign(lastKeys.end() - static_cast<std::ptrdiff_t>(same), lastKeys.end());
      drawnAnew = true;
    }
  }
  prepared = &quads;
  preparedFirst = first;
  const bool shown = first < count;
  return Prepared{shown, shown && first == 0, shown && drawnAnew, shown && !drawnAnew ? followed : glm::ivec4(0), calls};
}

int UiPass::Finish(int width, int height, const std::vector<glm::ivec4>* within) {
  if (!prepared) return 0;
  const std::vector<UiQuad>& quads = *prepared;
  // A second Finish without a Prepare then returns 0 and does not blend the picture over the scene
  // twice.
  prepared = nullptr;
  // The held quads are the end of the list, so drawing the earlier ones first and laying the
  // picture afterwards keeps list order.
  Build(quads, 0, preparedFirst, width, height);
  int calls = DrawRuns(width, height);
  if (preparedFirst < quads.size()) calls += within ? held.LayWithin(*within) : held.Lay();
  return calls;
}

// The held quads are found again in this frame's list by their first one; what lies between the
// longest run that begins as they did and the longest that ends as they did has changed. Every
// pixel its quads, old and new, can touch is drawn again from all the quads that reach it.
size_t UiPass::Follow(const std::vector<UiQuad>& quads, int width, int height, int& calls) {
  // Needs heldKeys not to be empty. With A B C D E held and a frame of X A B F D E, suffix is 2 (D
  // E), first is 1 (A) and prefix is 2 (A B), so only the reach of old C and new F is redrawn.
  const size_t count = keys.size(), heldCount = heldKeys.size();
  size_t suffix = 0;
  while (suffix < count && suffix < heldCount && keys[count - 1 - suffix] == heldKeys[heldCount - 1 - suffix]) ++suffix;
  // Only quads ahead of the held ones differ, so the picture is right as it is and just begins at
  // another index.
  if (suffix == heldCount) return count - heldCount;
  size_t first = 0;
  while (first < count - suffix && !(keys[first] == heldKeys[0])) ++first;
  if (first == count - suffix) {
    heldKeys.clear();
    return count;
  }
  size_t prefix = 0;
  // Both limits stop short of the suffix, so no quad is counted at both ends when equal quads
  // repeat.
  while (first + prefix < count - suffix && prefix < heldCount - suffix && keys[first + prefix] == heldKeys[prefix]) {
    ++prefix;
  }
  // Starts inside out, so the first box reached replaces it; if none is reached the area below is
  // 0 and only the keys are updated.
  glm::vec4 dirty(static_cast<float>(width), static_cast<float>(height), 0.0f, 0.0f);
  auto reach = [&](const QuadKey& key) {
    const glm::vec4 b = BoundsOf(key.corners, ScissorOf(key.clip, width, height));
    if (b.x >= b.z || b.y >= b.w) return;
    dirty = {std::min(dirty.x, b.x), std::min(dirty.y, b.y), std::max(dirty.z, b.z), std::max(dirty.w, b.w)};
  };
  for (size_t i = prefix; i < heldCount - suffix; ++i) reach(heldKeys[i]);
  for (size_t i = first + prefix; i < count - suffix; ++i) reach(keys[i]);
  const glm::ivec4 part(static_cast<int>(std::floor(dirty.x)), static_cast<int>(std::floor(dirty.y)),
                        static_cast<int>(std::ceil(dirty.z)), static_cast<int>(std::ceil(dirty.w)));
  const long area = part.z > part.x && part.w > part.y ? static_cast<long>(part.z - part.x) * (part.w - part.y) : 0;
  // In a 1920 by 1080 frame the limit is 518400 pixels.
  if (static_cast<double>(area) > kMostRedrawn * static_cast<double>(width) * static_cast<double>(height)) {
    heldKeys.clear();
    return count;
  }
  if (area > 0) {
    if (!held.BeginDrawing(width, height, &part)) {
      heldKeys.clear();
      return count;
    }
    Build(quads, first, count, width, height, &part);
    calls += DrawRuns(width, height);
    followed = part;
    touched.clear();
    // These boxes come from the keys and not from placed, which Build cut to the redrawn part;
    // EndDrawing needs the reach of all the held quads, including those outside it.
    for (size_t i = first; i < count; ++i) {
      const glm::vec4 b = BoundsOf(keys[i].corners, ScissorOf(keys[i].clip, width, height));
      if (b.x < b.z && b.y < b.w && keys[i].color.a > 0.0f) touched.push_back(b);
    }
    held.EndDrawing(touched);
  }
  heldKeys.assign(keys.begin() + static_cast<std::ptrdiff_t>(first), keys.end());
  return first;
}

// The size is recorded only on success, for Prepare to compare with the next frame's.
bool UiPass::Hold(const std::vector<UiQuad>& quads, size_t count, int width, int height, int& calls) {
  if (!held.BeginDrawing(width, height)) return false;
  Build(quads, quads.size() - count, quads.size(), width, height);
  calls += DrawRuns(width, height);
  touched.clear();
  for (const Placed& quad : placed) touched.push_back(quad.bounds);
  held.EndDrawing(touched);
  heldWidth = width;
  heldHeight = height;
  return true;
}

int UiPass::DrawRuns(int width, int height) {
  if (runs.empty()) return 0;
  // The image program comes last, so it is the one in use when the loop ends and bound can start
  // as Image; another order would draw the first image run with the wrong program.
  for (ShaderProgram* p : {&coverageProgram, &solidProgram, &program}) {
    glUseProgram(p->Id());
    glUniform2f(p->Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    if (p != &solidProgram) glUniform1i(p->Uniform("uTexture"), 0);
  }
  Kind bound = Kind::Image;
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  BufferFill::Fill(GL_ARRAY_BUFFER, vertices.data(), vertices.size() * sizeof(float), vboCapacity, true);
  BufferFill::Fill(GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size() * sizeof(std::uint32_t), iboCapacity, true);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own source factor so that the held picture gathers true coverage: a quad of
  // alpha 0.5 over empty pixels stores 0.5, where the colour's factor would store 0.25, and a
  // second one brings it to 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  glActiveTexture(GL_TEXTURE0);
  for (const Run& run : runs) {
    if (run.kind != bound) {
      bound = run.kind;
      glUseProgram(ProgramFor(bound).Id());
    }
    glScissor(run.scissor[0], run.scissor[1], run.scissor[2], run.scissor[3]);
    if (run.kind != Kind::Solid) glBindTexture(GL_TEXTURE_2D, run.texture);
    // The last argument is a byte offset into the bound index buffer: a run whose firstIndex is 12
    // starts at byte 48.
    glDrawElements(GL_TRIANGLES, run.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(run.firstIndex) * sizeof(std::uint32_t)));
  }
  glBindVertexArray(0);
  return static_cast<int>(runs.size());
}

}  // namespace engine
