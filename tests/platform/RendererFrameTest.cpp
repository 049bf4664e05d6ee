#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <epoxy/gl.h>
#include <unistd.h>

#include "GlFrameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshCluster.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace platform {
namespace {

using engine::GameObject;

class RendererFrame : public GlFrameTest {
 protected:
  engine::Camera* MakeCamera(engine::CameraClearFlags clear = engine::CameraClearFlags::Starfield) {
    auto* camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->transform->SetPosition({0, 0, -20});
    camera->clearFlags = clear;
    camera->backgroundColor = {0, 0, 0, 1};
    return camera;
  }
  // A UI node under `parent`, `size` pixels large, its lower-left corner `position` pixels from
  // the parent's.
  static GameObject* UiNode(engine::Transform* parent, glm::vec2 position, glm::vec2 size) {
    GameObject* go = GameObject::CreateWith<engine::RectTransform>("Quad", parent);
    auto* rt = static_cast<engine::RectTransform*>(go->transform);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return go;
  }
  engine::MeshRenderer* Sphere(const glm::vec3& at, float radius, const glm::vec4& color) {
    GameObject* go = GameObject::Create("Sphere");
    go->transform->SetPosition(at);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshPrimitives::Sphere(radius, 32, 16);
    r->sharedMaterial = std::make_shared<engine::Material>();
    r->sharedMaterial->color = color;
    return r;
  }
};

// One quad of a part of its sprite; with `coverage` drawn as a label draws its glyphs (the
// texture's red channel is coverage).
class QuadGraphic : public engine::Graphic {
 public:
  std::shared_ptr<engine::Texture2D> sprite;
  glm::vec4 uv{0, 0, 1, 1};
  bool coverage = false;
  void Populate(engine::UiDrawList& list, const engine::UiNodeState& state) override {
    engine::RectTransform* rt = GetRectTransform();
    AddQuad(list, rt->LocalToWorldMatrix(), rt->GetRect(), uv, DrawColor(state), sprite, state, coverage);
  }
};

TEST_F(RendererFrame, LitSphereIsWhereTheCameraSaysAndLitFromTheLight) {
  engine::Camera* camera = MakeCamera();
  Sphere({4, 1, 0}, 3.0f, {1, 0, 0, 1});
  auto* sun = GameObject::Create("Sun")->AddComponent<engine::Light>();
  sun->transform->SetForward({1, 0, 0});  // light travels towards +X: the sphere's left side is lit
  const auto image = Frame();

  const glm::vec3 centre = camera->WorldToScreenPoint({4, 1, 0});
  const glm::vec3 litSide = camera->WorldToScreenPoint({4 - 2.5f, 1, -1.0f});
  const glm::vec3 darkSide = camera->WorldToScreenPoint({4 + 2.5f, 1, -1.0f});
  const glm::vec4 c = Pixel(*image, static_cast<int>(centre.x), static_cast<int>(centre.y));
  const glm::vec4 lit = Pixel(*image, static_cast<int>(litSide.x), static_cast<int>(litSide.y));
  const glm::vec4 dark = Pixel(*image, static_cast<int>(darkSide.x), static_cast<int>(darkSide.y));
  EXPECT_GT(c.r, 0.3f);
  EXPECT_LT(c.g, 0.05f);
  EXPECT_GT(lit.r, 0.7f);
  EXPECT_LT(dark.r, 0.5f * lit.r);  // sky and the camera's fill only
  EXPECT_GT(dark.r, 0.05f);
  // The corner shows the sky: the background or a star, never the red sphere.
  const glm::vec4 corner = Pixel(*image, 2, 2);
  EXPECT_FALSE(corner.r > 0.2f && corner.g < 0.1f);
  EXPECT_EQ(Platform().GetRenderer().LastFrameStats().instances, 1);
}

TEST_F(RendererFrame, StarfieldIsTheSameEveryRunAndTurnsWithTheCamera) {
  MakeCamera();
  const auto first = Frame();
  const auto again = Frame();
  EXPECT_EQ(first->pixels, again->pixels);
  int stars = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) stars += Pixel(*first, x, y).r > 0.2f ? 1 : 0;
  }
  EXPECT_GT(stars, 5);
  engine::Camera::Main()->transform->SetRotation(glm::angleAxis(0.3f, glm::vec3(0, 1, 0)));
  EXPECT_NE(Frame()->pixels, first->pixels);
}

TEST_F(RendererFrame, UiQuadCoversItsRectWithItsColourAndClipsAndBlends) {
  MakeCamera(engine::CameraClearFlags::SolidColor);
  GameObject* canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
  canvas->AddComponent<engine::Canvas>();
  GameObject* mask = UiNode(canvas->transform, {0, 0}, {70, 90});
  mask->AddComponent<engine::RectMask2D>();  // the right half of the green quad is clipped away
  UiNode(mask->transform, {40, 20}, {60, 40})->AddComponent<engine::Image>()->color = {0, 1, 0, 1};
  UiNode(canvas->transform, {0, 70}, {30, 20})->AddComponent<engine::Image>()->color = {1, 1, 1, 0.5f};
  const auto image = Frame();
  EXPECT_EQ(Pixel(*image, 41, 21), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(Pixel(*image, 69, 59), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(Pixel(*image, 39, 30).g, 0.0f);
  EXPECT_EQ(Pixel(*image, 71, 30).g, 0.0f);  // clipped
  EXPECT_EQ(Pixel(*image, 55, 61).g, 0.0f);
  EXPECT_NEAR(Pixel(*image, 10, 80).r, 0.5f, 0.01f);  // half white over black
  EXPECT_EQ(Platform().GetRenderer().LastFrameStats().uiDrawCalls, 2);
}

// Buttons side by side alternate their textures (frame, icon, frame, icon...); those that do not
// overlap share draw calls, while a stack keeps its order: what is listed later stays on top.
TEST_F(RendererFrame, UiQuadsOfOneTextureShareADrawUnlessSomethingBetweenThemOverlaps) {
  MakeCamera(engine::CameraClearFlags::SolidColor);
  GameObject* canvas = nullptr;
  const auto red = engine::Texture2D::Create(4, 4, 0xff0000ffu);
  const auto blue = engine::Texture2D::Create(4, 4, 0x0000ffffu);
  auto quad = [&](glm::vec2 position, glm::vec2 size, const std::shared_ptr<engine::Texture2D>& sprite) {
    UiNode(canvas->transform, position, size)->AddComponent<engine::Image>()->sprite = sprite;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<glm::vec2, bool>> quads;  // lower-left corner of a 20x20 quad, red or blue
    glm::ivec2 probe;                               // a pixel and the colour it must show
    bool probeRed;
    int drawCalls;
  };
  const Case cases[] = {
      {"a row of buttons", {{{0, 0}, true}, {{4, 4}, false}, {{30, 0}, true}, {{34, 4}, false}, {{60, 0}, true}, {{64, 4}, false}},
       {66, 6}, false, 2},
      {"a stack", {{{0, 0}, true}, {{5, 5}, false}, {{10, 10}, true}}, {12, 12}, true, 3},
      {"a stack beside a row", {{{0, 0}, true}, {{5, 5}, false}, {{10, 10}, true}, {{60, 0}, false}}, {61, 1}, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (canvas) canvas->SetActive(false);
    canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    for (const auto& [at, isRed] : c.quads) quad(at, {20, 20}, isRed ? red : blue);
    const auto image = Frame();
    const glm::vec4 expected = c.probeRed ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 1);
    EXPECT_EQ(Pixel(*image, c.probe.x, c.probe.y), expected);
    EXPECT_EQ(Platform().GetRenderer().LastFrameStats().uiDrawCalls, c.drawCalls);
  }
}

TEST_F(RendererFrame, HundredWeaponsCostAFewDrawCallsAndEachChunkIsOneDraw) {
  MakeCamera(engine::CameraClearFlags::Starfield)->transform->SetPosition({0, 0, -60});
  auto body = engine::MeshPrimitives::Capsule(0.2f, 1.0f);
  body->coarser.reset();  // every copy drawn by the one mesh, however small it shows
  auto fin = engine::MeshPrimitives::Box({0.6f, 0.05f, 0.2f});
  auto hull = std::make_shared<engine::Material>();
  auto metal = std::make_shared<engine::Material>();
  for (int i = 0; i < 100; ++i) {
    GameObject* weapon = GameObject::Create("Missile");
    weapon->transform->SetPosition({static_cast<float>(i % 10) * 2.0f - 9.0f, static_cast<float>(i / 10) * 2.0f - 9.0f, -10.0f});
    for (const auto& [mesh, material] : {std::pair{body, hull}, std::pair{fin, metal}, std::pair{fin, metal}}) {
      auto* part = GameObject::Create("Part", weapon->transform)->AddComponent<engine::MeshRenderer>();
      part->mesh = mesh;
      part->sharedMaterial = material;
    }
  }
  GameObject* planet = GameObject::Create("Planet");
  auto rock = std::make_shared<engine::Material>();
  rock->shader = engine::ShaderKind::PlanetTriplanar;
  // Chunks of a planet have meshes of their own; half of them lie outside the view.
  std::vector<engine::MeshRenderer*> chunks;
  for (int i = 0; i < 40; ++i) {
    auto* chunk = GameObject::Create("Chunk", planet->transform)->AddComponent<engine::MeshRenderer>();
    const float x = static_cast<float>(i % 20) - 10.0f + (i < 20 ? 0.0f : 400.0f);
    chunk->transform->SetLocalPosition({x, static_cast<float>(i / 20) - 5.0f, 5.0f});
    chunk->mesh = engine::MeshPrimitives::Box({0.9f, 0.9f, 0.9f});
    chunk->sharedMaterial = rock;
    chunks.push_back(chunk);
  }
  Frame();
  const engine::RenderStats& stats = Platform().GetRenderer().LastFrameStats();
  EXPECT_EQ(stats.instances, 300 + 20);  // every part drawn; only the chunks in view
  EXPECT_EQ(stats.sceneDrawCalls, 1 + 2 + 20);  // the sky, two instanced parts, a draw per chunk in view
  EXPECT_EQ(stats.triangles, 100 * (body->TriangleCount() + 2 * fin->TriangleCount()) + 20 * chunks[0]->mesh->TriangleCount());
}

// A mesh in clusters leaves out those whose faces all turn from the eye, and shows the same
// pixels as drawn whole; a material that draws back faces keeps them all.
TEST_F(RendererFrame, ClustersFacingAwayAreLeftOutWithoutChangingThePicture) {
  MakeCamera(engine::CameraClearFlags::SolidColor);
  engine::MeshRenderer* ball = Sphere({0, 0, 0}, 6.0f, {0.8f, 0.6f, 0.2f, 1});
  ball->mesh = engine::MeshPrimitives::Sphere(6.0f, 96, 48);
  ball->mesh->coarser.reset();
  ball->sharedMaterial->culling = engine::FaceCulling::Back;
  const int all = ball->mesh->TriangleCount();
  const auto whole = Frame();
  ASSERT_EQ(Platform().GetRenderer().LastFrameStats().triangles, all);
  engine::MeshCluster::Sort(ball->mesh->positions, ball->mesh->indices, ball->mesh->clusters);
  ball->mesh->MarkChanged();
  const auto clustered = Frame();
  const int drawn = Platform().GetRenderer().LastFrameStats().triangles;
  EXPECT_LT(drawn, all * 3 / 4) << "the far side's clusters are left out";
  EXPECT_GT(drawn, all / 3) << "the near side's are drawn";
  long different = 0;
  for (std::size_t i = 0; i < whole->pixels.size(); ++i) different += clustered->pixels[i] != whole->pixels[i];
  EXPECT_EQ(different, 0) << "bytes differing from the sphere drawn whole";
  ball->sharedMaterial->culling = engine::FaceCulling::Off;
  Frame();
  EXPECT_EQ(Platform().GetRenderer().LastFrameStats().triangles, all);
}

TEST_F(RendererFrame, LineTextureOffsetScrollsAndWraps) {
  MakeCamera(engine::CameraClearFlags::SolidColor);
  auto split = engine::Texture2D::Create(2, 1, 0xff0000ffu);  // red | blue
  split->pixels[4] = 0;
  split->pixels[6] = 255;
  split->filter = engine::TextureFilter::Nearest;
  auto material = std::make_shared<engine::Material>();
  material->shader = engine::ShaderKind::Unlit;
  material->mainTexture = split;
  auto* line = GameObject::Create("Beam")->AddComponent<engine::LineRenderer>();
  line->sharedMaterial = material;
  line->SetWidth(4.0f);
  line->SetPositions({{-20, 0, 0}, {20, 0, 0}});  // wider than the view: u = 0.5 is the centre
  struct Case {
    float offset;
    bool leftRed;
  };
  const Case cases[] = {{0.0f, true}, {0.5f, false}, {1.5f, false}, {-0.5f, false}, {2.0f, true}, {-3.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    material->SetTextureOffset("_MainTex", {c.offset, 0.0f});
    const auto image = Frame();
    const glm::vec4 left = Pixel(*image, kWidth / 2 - 10, kHeight / 2);
    const glm::vec4 right = Pixel(*image, kWidth / 2 + 10, kHeight / 2);
    EXPECT_EQ(left.r > 0.5f, c.leftRed);
    EXPECT_EQ(right.b > 0.5f, c.leftRed);
    EXPECT_EQ(left.b > 0.5f, !c.leftRed);
  }
}

// One texture drawn as an image and as glyph coverage side by side, nothing between them
// overlapping, so that only their kind keeps them apart: each shows its own kind's colour.
TEST_F(RendererFrame, UiImageAndGlyphsOfOneTextureEachDrawAsTheirKind) {
  MakeCamera(engine::CameraClearFlags::SolidColor);
  const auto halfRed = engine::Texture2D::Create(4, 4, 0xff000080u);
  GameObject* canvas = nullptr;
  auto place = [&](const char* name, glm::vec2 position) {
    GameObject* go = GameObject::CreateWith<engine::RectTransform>(name, canvas->transform);
    auto* rt = static_cast<engine::RectTransform*>(go->transform);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta({20, 20});
    return go;
  };
  auto glyphs = [&](glm::vec2 position) {
    auto* g = place("Glyphs", position)->AddComponent<QuadGraphic>();
    g->sprite = halfRed;
    g->coverage = true;
  };
  struct Case {
    const char* name;
    bool glyphsFirst;
  };
  for (const Case& c : {Case{"image, then glyphs", false}, Case{"glyphs, then image", true}}) {
    SCOPED_TRACE(c.name);
    if (canvas) canvas->SetActive(false);
    canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    const int imageX = c.glyphsFirst ? 40 : 0;
    const int glyphsX = c.glyphsFirst ? 0 : 40;
    if (c.glyphsFirst) glyphs({glyphsX, 0});
    place("Image", {imageX, 0})->AddComponent<engine::Image>()->sprite = halfRed;
    if (!c.glyphsFirst) glyphs({glyphsX, 0});
    const auto image = Frame();
    const glm::vec4 imagePixel = Pixel(*image, imageX + 10, 10);
    EXPECT_NEAR(imagePixel.r, 0.5f, 0.01f);  // half-transparent red over black
    EXPECT_EQ(imagePixel.g, 0.0f);
    EXPECT_EQ(Pixel(*image, glyphsX + 10, 10), glm::vec4(1, 1, 1, 1));  // white at full coverage
    EXPECT_EQ(Platform().GetRenderer().LastFrameStats().uiDrawCalls, 2);
  }
}

// The middle of a sprite that is one colour as far as the filter reaches is drawn without
// sampling it: the same pixels as a sampled middle of that colour, and such quads of different
// textures share a draw. A middle whose filter reaches a texel of another colour stays sampled,
// so its edge shows the blend.
TEST_F(RendererFrame, UiQuadsThatSampleOneColourShowTheSamePixelsAsSampledOnes) {
  MakeCamera(engine::CameraClearFlags::SolidColor);
  constexpr std::uint32_t kMiddle = 0xc86432ffu;  // (200, 100, 50, 255)
  // 8x8 texels of white with the middle 4x4 (texels 2 to 5) in kMiddle, or all of them kMiddle.
  auto sprite = [&](bool plain) {
    auto texture = engine::Texture2D::Create(8, 8, plain ? kMiddle : 0xffffffffu);
    const auto middle = engine::Texture2D::Create(1, 1, kMiddle);
    for (int y = 2; y < 6; ++y) {
      for (int x = 2; x < 6; ++x) std::copy_n(middle->pixels.begin(), 4, texture->pixels.begin() + (y * 8 + x) * 4);
    }
    return texture;
  };
  GameObject* canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto middleOf = [&](const std::shared_ptr<engine::Texture2D>& texture, int x) {
    auto* g = UiNode(canvas->transform, {static_cast<float>(x), 0}, {40, 40})->AddComponent<QuadGraphic>();
    g->sprite = texture;
    g->uv = {0.25f, 0.25f, 0.75f, 0.75f};  // texels 2 to 5
    g->color = {0.5f, 1.0f, 1.0f, 0.8f};
  };
  middleOf(sprite(true), 0);
  middleOf(sprite(true), 50);
  Frame();
  EXPECT_EQ(Platform().GetRenderer().LastFrameStats().uiDrawCalls, 1);
  canvas->SetActive(false);
  canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
  canvas->AddComponent<engine::Canvas>();
  middleOf(sprite(true), 0);
  middleOf(sprite(false), 50);
  const auto image = Frame();
  const glm::vec4 solidMiddle = Pixel(*image, 20, 20), solidEdge = Pixel(*image, 0, 20);
  const glm::vec4 sampledMiddle = Pixel(*image, 70, 20), sampledEdge = Pixel(*image, 50, 20);
  EXPECT_EQ(solidMiddle, sampledMiddle);
  EXPECT_EQ(solidEdge, solidMiddle);
  EXPECT_NEAR(solidMiddle.r, 0.5f * 200.0f / 255.0f * 0.8f, 1.0f / 255.0f);  // tinted, blended over black
  EXPECT_NEAR(solidMiddle.b, 50.0f / 255.0f * 0.8f, 1.0f / 255.0f);
  EXPECT_GT(sampledEdge.b, sampledMiddle.b);  // the white neighbour bleeds in
}

// A UI that stays the same is drawn once into a held picture and then laid over the scene in
// one call, while a veil under it that fades frame by frame is drawn as usual. Whatever changes
// shows in the frame it changes in, and every frame looks as the UI drawn afresh does.
TEST_F(RendererFrame, AUiThatStaysTheSameIsLaidFromItsHeldPictureAndLooksAsDrawnAfresh) {
  MakeCamera(engine::CameraClearFlags::SolidColor)->backgroundColor = {0.2f, 0.3f, 0.6f, 1.0f};
  // So near the camera that the UI's quads, drawn at the middle of the depth range, lie behind it.
  Sphere({0, 0, -19}, 0.55f, {1, 0.8f, 0.4f, 1});
  GameObject* canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto checker = engine::Texture2D::Create(4, 4, 0xffffffffu);
  for (int i = 0; i < 16; i += 2) checker->pixels[static_cast<size_t>(i + (i / 4) % 2) * 4 + 1] = 0;
  auto quad = [&](glm::vec2 position, glm::vec2 size, glm::vec4 color, std::shared_ptr<engine::Texture2D> sprite) {
    auto* g = UiNode(canvas->transform, position, size)->AddComponent<QuadGraphic>();
    g->sprite = std::move(sprite);
    g->color = color;
    return g;
  };
  QuadGraphic* veil = quad({0, 0}, {kWidth, kHeight}, {1, 1, 1, 0.3f}, nullptr);
  QuadGraphic* middle = nullptr;
  for (int i = 0; i < 12; ++i) {
    const glm::vec2 at(static_cast<float>(5 + 11 * i), static_cast<float>(5 + 5 * (i % 4)));
    QuadGraphic* g = quad(at, {18, 30}, {1.0f, 0.1f * static_cast<float>(i), 0.5f, i % 3 == 0 ? 1.0f : 0.6f},
                          i % 2 == 0 ? checker : nullptr);
    if (i == 7) middle = g;
  }
  engine::Renderer& renderer = Platform().GetRenderer();
  // As in a window: the held layer drawn across the frame, its depth with it.
  renderer.SetHeldLayer(true);
  renderer.SetHeldLayerDrawnAcross(true);
  auto largestDifference = [](const engine::Texture2D& a, const engine::Texture2D& b) {
    int largest = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
      largest = std::max(largest, std::abs(static_cast<int>(a.pixels[i]) - static_cast<int>(b.pixels[i])));
    }
    return largest;
  };
  const std::array<float, 4> veiling{0.3f, 0.25f, 0.2f, 0.15f};
  std::vector<std::shared_ptr<engine::Texture2D>> afresh;
  renderer.SetUiHeld(false);
  for (const float alpha : veiling) {
    veil->color.a = alpha;
    afresh.push_back(Frame());
  }
  middle->color = {0, 1, 0, 1};
  const auto changedAfresh = Frame();
  middle->gameObject->SetActive(false);
  const auto withoutAfresh = Frame();
  middle->gameObject->SetActive(true);
  middle->color = {1, 0.7f, 0.5f, 0.6f};
  renderer.SetUiHeld(true);

  // The first frame draws it all; the second, nothing having changed, draws it into the picture.
  veil->color.a = veiling[0];
  Frame();
  Frame();
  auto image = Frame();
  EXPECT_EQ(renderer.LastFrameStats().uiDrawCalls, 1);
  EXPECT_LE(largestDifference(*image, *afresh[0]), 1);
  // Once the veil changes it is drawn under the picture of the rest.
  for (size_t i = 1; i < veiling.size(); ++i) {
    veil->color.a = veiling[i];
    image = Frame();
    if (i > 1) {
      EXPECT_EQ(renderer.LastFrameStats().uiDrawCalls, 2) << i;
    }
    EXPECT_LE(largestDifference(*image, *afresh[i]), 1) << i;
  }
  // A quad changed in the middle, then gone, then back: each shows in its own frame, and the
  // picture is brought up to date where it changed, so the next frame lays it at once again.
  middle->color = {0, 1, 0, 1};
  image = Frame();
  EXPECT_EQ(Pixel(*image, 91, 35), glm::vec4(0, 1, 0, 1));
  EXPECT_LE(largestDifference(*image, *changedAfresh), 1);
  const std::array<std::pair<bool, const engine::Texture2D*>, 3> steps{
      {{true, changedAfresh.get()}, {false, withoutAfresh.get()}, {true, changedAfresh.get()}}};
  for (size_t i = 0; i < steps.size(); ++i) {
    middle->gameObject->SetActive(steps[i].first);
    EXPECT_LE(largestDifference(*Frame(), *steps[i].second), 1) << i;
    image = Frame();
    EXPECT_EQ(renderer.LastFrameStats().uiDrawCalls, 2) << i;
    EXPECT_LE(largestDifference(*image, *steps[i].second), 1) << i;
  }
  renderer.SetHeldLayerDrawnAcross(false);
  renderer.SetHeldLayer(false);
}

// Over a held layer copied straight into the frame, a UI that stays the same is laid once into
// a picture of the layer under it, and each frame starts from that: only the UI's tiles that
// a weapon, a burst or a rock drawn over the layer may reach are laid again. Whatever moves
// under the UI or changes in it, every frame looks as the frame drawn afresh does.
TEST_F(RendererFrame, AUiLaidOnceOverTheHeldLayerLooksAsDrawnAfreshWhateverMovesUnderIt) {
  MakeCamera(engine::CameraClearFlags::SolidColor)->backgroundColor = {0.2f, 0.3f, 0.6f, 1.0f};
  engine::MeshRenderer* held = Sphere({-3, -2, 0}, 2.5f, {0.9f, 0.6f, 0.3f, 1});
  held->occlusionCulled = true;  // a piece of the layer, as a planet chunk is
  engine::MeshRenderer* heldAbove = Sphere({4, 4, 0}, 1.5f, {0.5f, 0.5f, 0.9f, 1});  // far from the UI
  heldAbove->occlusionCulled = true;
  engine::MeshRenderer* weapon = Sphere({-5, 4, -6}, 0.6f, {1, 1, 0, 1});
  GameObject* canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto quad = [&](glm::vec2 position, glm::vec2 size, glm::vec4 color) {
    auto* g = UiNode(canvas->transform, position, size)->AddComponent<QuadGraphic>();
    g->color = color;
    return g;
  };
  // A see-through panel along the bottom with buttons on it, and one in a corner.
  quad({2, 2}, {120, 24}, {0.1f, 0.1f, 0.3f, 0.6f});
  QuadGraphic* button = nullptr;
  for (int i = 0; i < 9; ++i) {
    QuadGraphic* g = quad({6.0f + 12.0f * static_cast<float>(i), 4}, {9, 20}, {1, 0.1f * static_cast<float>(i), 0.5f, 0.8f});
    if (i == 4) button = g;
  }
  quad({140, 70}, {16, 16}, {1, 1, 1, 0.5f});
  engine::Renderer& renderer = Platform().GetRenderer();
  const auto largestDifference = [](const engine::Texture2D& a, const engine::Texture2D& b) {
    int largest = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
      largest = std::max(largest, std::abs(static_cast<int>(a.pixels[i]) - static_cast<int>(b.pixels[i])));
    }
    return largest;
  };
  struct Step {
    const char* name;
    std::function<void()> change;
    std::optional<bool> relaysSome;  // some of the UI is laid again (if it matters)
  };
  const Step steps[] = {
      {"nothing changes, the weapon far from the UI", [] {}, false},
      {"the weapon moves under the panel", [&] { weapon->transform->SetPosition({-4, -7.5f, -6}); }, true},
      {"and along it", [&] { weapon->transform->SetPosition({2, -7.5f, -6}); }, true},
      {"and behind the held piece, which hides it", [&] { weapon->transform->SetPosition({-3, -2, 4}); }, std::nullopt},
      {"the held piece moves and the weapon stays behind it",
       [&] {
         held->transform->SetPosition({2, 1, 0});
         weapon->transform->SetPosition({2, 1, 4});
       },
       std::nullopt},
      {"and away again", [&] { weapon->transform->SetPosition({-5, 4, -6}); }, false},
      {"the held piece under the panel changes colour", [&] { held->sharedMaterial->color = {0.3f, 0.9f, 0.4f, 1}; }, false},
      {"a held piece far from the UI changes colour", [&] { heldAbove->sharedMaterial->color = {0.9f, 0.2f, 0.2f, 1}; },
       false},
      {"a button changes colour", [&] { button->color = {0, 1, 0, 1}; }, false},
      {"a button goes", [&] { button->gameObject->SetActive(false); }, false},
      {"and comes back", [&] { button->gameObject->SetActive(true); }, false},
  };
  const auto start = [&, weaponAt = weapon->transform->Position(), heldAt = held->transform->Position(),
                      heldColor = held->sharedMaterial->color,
                      aboveColor = heldAbove->sharedMaterial->color, buttonColor = button->color] {
    weapon->transform->SetPosition(weaponAt);
    held->transform->SetPosition(heldAt);
    held->sharedMaterial->color = heldColor;
    heldAbove->sharedMaterial->color = aboveColor;
    button->color = buttonColor;
    button->gameObject->SetActive(true);
  };
  // Every step drawn afresh, then the same steps again from the start as the held layer and UI
  // draw them, frame after frame.
  renderer.SetHeldLayer(false);
  renderer.SetUiHeld(false);
  std::vector<std::shared_ptr<engine::Texture2D>> afresh;
  for (const Step& step : steps) {
    step.change();
    afresh.push_back(Frame());
  }
  start();
  renderer.SetHeldLayer(true);
  renderer.SetUiHeld(true);
  Frame();
  Frame();  // the UI settles into its picture
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].name);
    steps[i].change();
    EXPECT_LE(largestDifference(*Frame(), *afresh[i]), 1);
    const engine::RenderStats stats = renderer.LastFrameStats();
    EXPECT_TRUE(stats.startedFromBase);
    if (steps[i].relaysSome) {
      EXPECT_EQ(stats.uiPixelsRelaid > 0, *steps[i].relaysSome) << stats.uiPixelsRelaid;
    }
    // The frame after it, where nothing changed, starts from the base as it was brought up to date.
    EXPECT_LE(largestDifference(*Frame(), *afresh[i]), 1);
  }
  renderer.SetHeldLayer(false);
}

TEST_F(RendererFrame, LeavesTheGlStateAsItFoundIt) {
  MakeCamera();
  Sphere({0, 0, 0}, 2.0f, {1, 1, 1, 0.5f})->sharedMaterial->shader = engine::ShaderKind::Transparent;
  engine::UiQuad quad;
  quad.corners[1] = {10, 0};
  quad.corners[2] = {10, 10};
  quad.corners[3] = {0, 10};
  quad.clip = {0, 0, 5, 5};
  engine::UiDrawList::Frame().Add(quad);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBlendFunc(GL_ONE, GL_ZERO);
  glViewport(3, 4, 50, 60);
  glUseProgram(0);
  Step();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLint program = -1, src = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_BLEND_SRC_RGB, &src);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(src, GL_ONE);
  EXPECT_EQ(program, 0);
  EXPECT_EQ(viewport[0], 3);
  EXPECT_EQ(viewport[3], 60);
  glDisable(GL_CULL_FACE);
}

TEST_F(RendererFrame, ScreenshotWritesTheRequestedFrameAndQuits) {
  MakeCamera(engine::CameraClearFlags::SolidColor)->backgroundColor = {0, 0, 1, 1};
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / ("crater-shot-" + std::to_string(::getpid())) / "shot.png";
  std::filesystem::remove(file);
  Platform().RequestScreenshot(file, engine::Time::FrameCount() + 2);
  Step();
  EXPECT_FALSE(std::filesystem::exists(file));
  Step();
  ASSERT_TRUE(Platform().ScreenshotWritten());
  EXPECT_TRUE(app->QuitRequested());
  const auto png = engine::Texture2D::LoadFile(file);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->width, kWidth);
  EXPECT_EQ(png->height, kHeight);
  EXPECT_EQ(Pixel(*png, 0, 0), glm::vec4(0, 0, 1, 1));
}

TEST_F(RendererFrame, CapturesWriteEachRequestedFrameAndTheRunGoesOn) {
  engine::Camera* camera = MakeCamera(engine::CameraClearFlags::SolidColor);
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("crater-captures-" + std::to_string(::getpid()));
  const struct {
    const char* name;
    glm::vec4 colour;
  } shots[] = {{"red.png", {1, 0, 0, 1}}, {"green.png", {0, 1, 0, 1}}};
  for (const auto& shot : shots) {
    std::filesystem::remove(dir / shot.name);
    camera->backgroundColor = shot.colour;
    Platform().CaptureNextFrame(dir / shot.name);
    Step();
    ASSERT_TRUE(Platform().ScreenshotWritten()) << shot.name;
  }
  EXPECT_FALSE(app->QuitRequested());
  // A later frame writes nothing more over the last capture.
  camera->backgroundColor = {0, 0, 1, 1};
  Step();
  for (const auto& shot : shots) {
    const auto png = engine::Texture2D::LoadFile(dir / shot.name);
    ASSERT_NE(png, nullptr) << shot.name;
    EXPECT_EQ(Pixel(*png, 0, 0), shot.colour) << shot.name;
  }
}

}  // namespace
}  // namespace platform
