// Draws the frame's UI quads over the scene as if in list order: straight-alpha blending, each
// quad clipped to its rectangle with the scissor test. Quads that share texture, clip rectangle
// and kind (tinted texture or glyph coverage) go out in one draw call; a quad joins an earlier
// call of its kind when it overlaps nothing drawn after that call, so the picture stays the one
// list order gives. Each kind has a program of its own: the UI is bound by its fragments on a
// software rasteriser, and a per-fragment choice between the kinds costs every fragment. A
// tinted quad whose fragments can only sample one colour (the plain middle of a sliced panel, a
// plain-colour quad) is drawn as a solid colour without sampling: the same pixels for half the
// work, and solid quads share draw calls whatever their textures. The quads at the end of the
// list that stayed the same over the last two frames are drawn once into a held picture, which
// later frames lay over the scene instead (UiHeldPicture); those before them, such as a veil
// that fades out frame by frame under the views, are drawn as usual. When a few held quads
// change (the meter's digits, a pressed button, a tip), only the pixels they reach are drawn
// into the picture again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/GpuTextureCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/UiHeldPicture.h"

namespace engine {

class UiPass {
 public:
  explicit UiPass(GpuTextureCache& textures);
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  bool IsValid() const { return program.IsValid() && coverageProgram.IsValid() && solidProgram.IsValid(); }
  // Returns the number of draw calls made.
  int Draw(const UiDrawList& list, int width, int height);

  // The same in two steps, for a renderer that keeps the held quads in a picture of the scene
  // under them. Prepare, before the scene is drawn, brings the held picture up to this frame's
  // list; Finish, after it, draws the quads under the held ones and lays the picture, over the
  // whole frame or only inside `within` (the picture's tiles, as Picture().TilesReached gives).
  // The list must stay as it is between the two.
  struct Prepared {
    bool held = false;       // the picture is laid this frame
    bool allHeld = false;    // and holds every quad: none is drawn under it as usual
    bool drawnAnew = false;  // it was drawn whole this frame
    glm::ivec4 changed{0};   // otherwise where it was drawn again (x0, y0, x1, y1), empty if nowhere
    int drawCalls = 0;
  };
  Prepared Prepare(const UiDrawList& list, int width, int height);
  int Finish(int width, int height, const std::vector<glm::ivec4>* within = nullptr);
  UiHeldPicture& Picture() { return held; }
  // Off: every frame draws every quad (for comparing pictures). On by default.
  void SetHolding(bool on);

 private:
  enum class Kind : std::uint8_t { Image, Coverage, Solid };  // Coverage: the texture's red is coverage
  struct Run {
    std::uint32_t texture;  // 0 for solid runs
    Kind kind;
    int scissor[4];
    int firstIndex;
    int indexCount;
    glm::vec4 bounds;  // x0, y0, x1, y1 of everything the run covers
    int firstQuad;     // into placed, chained by Placed::next
    int lastQuad;
  };
  struct Placed {
    const UiQuad* quad;
    glm::vec4 color;  // what the vertices carry: the tint, or for a solid quad the tinted texel
    glm::vec4 bounds;
    int next;
  };
  // What tells a quad from another frame's: everything that goes into its pixels. It keeps its
  // texture, so no other texture can take that texture's place in memory while it is compared.
  struct QuadKey {
    glm::vec2 corners[4];
    glm::vec4 uv;
    glm::vec4 color;
    glm::vec4 clip;
    std::shared_ptr<Texture2D> texture;
    std::uint32_t textureVersion;
    bool alphaTexture;
    bool operator==(const QuadKey&) const = default;
  };
  static QuadKey KeyOf(const UiQuad& quad);
  static glm::ivec4 ScissorOf(const glm::vec4& clip, int width, int height);
  static glm::vec4 BoundsOf(const glm::vec2 (&corners)[4], const glm::ivec4& scissor);
  // Runs for the quads from `first` up to `last`, only inside `within` (x0, y0, x1, y1) if given.
  void Build(const std::vector<UiQuad>& quads, size_t first, size_t last, int width, int height,
             const glm::ivec4* within = nullptr);
  // Brings the held picture up to this frame's quads where only a few changed; returns where the
  // held ones begin in the list, or its size when the picture shows none of them now.
  size_t Follow(const std::vector<UiQuad>& quads, int width, int height, int& calls);
  int DrawRuns(int width, int height);
  // Draws the last `count` quads into the held picture; false when it cannot be made.
  bool Hold(const std::vector<UiQuad>& quads, size_t count, int width, int height, int& calls);
  // The run a new quad may join without changing the picture, or -1.
  int RunToJoin(std::uint32_t texture, Kind kind, const int scissor[4], const glm::vec4& bounds) const;
  void Emit(const UiQuad& quad, const glm::vec4& color);
  ShaderProgram& ProgramFor(Kind kind);

  GpuTextureCache& textures;
  ShaderProgram program;
  ShaderProgram coverageProgram;
  ShaderProgram solidProgram;
  std::uint32_t vao = 0, vbo = 0, ibo = 0;
  std::vector<float> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<Run> runs;
  std::vector<Placed> placed;
  size_t vboCapacity = 0;  // bytes of storage the buffers hold
  size_t iboCapacity = 0;

  // A tail shorter than this is not worth a picture.
  static constexpr size_t kFewestHeld = 8;
  // Changes reaching more of the frame than this drop the picture until the UI settles again.
  static constexpr double kMostRedrawn = 0.25;
  UiHeldPicture held;
  bool holding = true;
  std::vector<QuadKey> keys;      // this frame's quads
  std::vector<QuadKey> lastKeys;  // the last frame's
  std::vector<glm::vec4> touched;
  std::vector<QuadKey> heldKeys;  // the quads the held picture shows, the last of the list
  int heldWidth = 0, heldHeight = 0;
  // Between Prepare and Finish: the list, where its held quads begin, and what changed.
  const std::vector<UiQuad>* prepared = nullptr;
  size_t preparedFirst = 0;
  glm::ivec4 followed{0};  // where Follow drew the picture again
};

}  // namespace engine
