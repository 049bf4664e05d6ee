#include "engine/render/HeldLayer.h"

#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/AllocationCounter.h"
#include "engine/render/MeshPrimitives.h"

namespace engine {
namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 200;

// Pieces of unit size on a row in front of a camera looking down +Z, as the collector queues
// them: the piece's own instance, then the box over its bounds.
class HeldLayerTest : public ::testing::Test {
 public:  // the cases' changes reach into the scene
  void SetUp() override { Reset(); }
  void Reset() {
    layer = HeldLayer();
    view = LayerView{};
    meshes.clear();
    materials.clear();
    at.clear();
    shown.clear();
    view.viewProj = glm::perspectiveLH(glm::radians(60.0f), 2.0f, 0.1f, 100.0f);
    view.width = kWidth;
    view.height = kHeight;
    for (int i = 0; i < 6; ++i) {
      meshes.push_back(MeshPrimitives::Box());
      materials.push_back(std::make_shared<Material>());
      at.push_back({-5.0f + 2.0f * static_cast<float>(i), 0.0f, 10.0f});
      shown.push_back(true);
    }
    queue.Reserve(64, 64);
  }
  const RenderQueue& Queue() {
    queue.Clear();
    for (std::size_t i = 0; i < meshes.size(); ++i) {
      if (!shown[i]) continue;
      DrawItem item{meshes[i], materials[i], queue.instances.size(), 1, 10.0f};
      item.occlusionKey = 100 + i;
      const glm::mat4 world = glm::translate(glm::mat4(1.0f), at[i]);
      queue.instances.push_back(world);
      item.boxInstance = queue.instances.size();
      queue.instances.push_back(world * BoxOf(*meshes[i]));
      queue.opaque.push_back(item);
    }
    // Another opaque item, not held: never dirties the layer.
    DrawItem weapon{MeshPrimitives::Box(), std::make_shared<Material>(), queue.instances.size(), 1, 5.0f};
    queue.instances.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(static_cast<float>(weaponX), 0.0f, 5.0f)));
    queue.opaque.push_back(weapon);
    return queue;
  }
  // The unit box stretched over a mesh's bounds, as the collector places it.
  static glm::mat4 BoxOf(const Mesh& mesh) {
    return glm::translate(glm::mat4(1.0f), mesh.BoundsCenter()) * glm::scale(glm::mat4(1.0f), mesh.BoundsExtents() * 2.0f);
  }
  ScreenRect RectOf(std::size_t i) const {
    return HeldLayer::BoxRect(view.viewProj, glm::translate(glm::mat4(1.0f), at[i]) * BoxOf(*meshes[i]), kWidth, kHeight);
  }
  // A smaller box standing for a reduced cut of `mesh`.
  static std::shared_ptr<Mesh> ReducedCut(const Mesh& mesh) {
    auto cut = MeshPrimitives::Box();
    for (glm::vec3& p : cut->positions) p *= 0.5f;
    cut->MarkChanged();
    cut->reducedFrom = mesh.Id();
    return cut;
  }
  bool Covered(const ScreenRect& rect) const {
    for (const ScreenRect& part : layer.Parts()) {
      if (part.x0 <= rect.x0 && part.y0 <= rect.y0 && part.x1 >= rect.x1 && part.y1 >= rect.y1) return true;
    }
    return false;
  }

  HeldLayer layer;
  LayerView view;
  RenderQueue queue;
  std::vector<std::shared_ptr<Mesh>> meshes;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<glm::vec3> at;
  std::vector<bool> shown;
  int weaponX = 0;
};

TEST_F(HeldLayerTest, AChangedPieceDirtiesWhereItWasAndWhereItIs) {
  struct Case {
    const char* name;
    std::function<void(HeldLayerTest&)> change;
    std::vector<std::size_t> before;  // pieces whose old rectangle must be drawn again
    std::vector<std::size_t> after;   // and whose new one
  };
  const Case cases[] = {
      {"a piece moves", [](HeldLayerTest& t) { t.at[1].y += 1.5f; }, {1}, {1}},
      {"a piece's mesh is swapped", [](HeldLayerTest& t) { t.meshes[2] = MeshPrimitives::Box(); }, {2}, {2}},
      {"a mesh is edited in place", [](HeldLayerTest& t) { t.meshes[3]->MarkChanged(); }, {3}, {3}},
      {"a material changes colour in place", [](HeldLayerTest& t) { t.materials[4]->color.r = 0.5f; }, {4}, {4}},
      {"a material's texture offset changes",
       [](HeldLayerTest& t) { t.materials[0]->SetTextureOffset(Material::kMainTex, {0.5f, 0.0f}); }, {0}, {0}},
      {"a piece goes", [](HeldLayerTest& t) { t.shown[5] = false; }, {5}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    ASSERT_EQ(layer.Plan(view, Queue()), HeldLayer::Redraw::Whole) << "a new layer has nothing";
    ASSERT_EQ(layer.Plan(view, Queue()), HeldLayer::Redraw::Nothing);
    std::vector<ScreenRect> old;
    for (std::size_t i : c.before) old.push_back(RectOf(i));
    c.change(*this);
    EXPECT_EQ(layer.Plan(view, Queue()), HeldLayer::Redraw::Parts);
    for (const ScreenRect& rect : old) EXPECT_TRUE(Covered(rect)) << "where the piece was";
    for (std::size_t i : c.after) EXPECT_TRUE(Covered(RectOf(i))) << "where the piece is";
    // Only the changed piece: the others' rectangles are not all swept in.
    long area = 0;
    for (const ScreenRect& part : layer.Parts()) area += part.Area();
    EXPECT_LT(area, static_cast<long>(kWidth) * kHeight / 4);
    EXPECT_EQ(layer.Plan(view, Queue()), HeldLayer::Redraw::Nothing) << "the change is held from then on";
  }
}

TEST_F(HeldLayerTest, TheViewOrMostOfTheFrameChangingRedrawsTheWhole) {
  struct Case {
    const char* name;
    std::function<void(HeldLayerTest&)> change;
  };
  const Case cases[] = {
      {"the camera turns",
       [](HeldLayerTest& t) { t.view.viewProj = t.view.viewProj * glm::rotate(glm::mat4(1.0f), 0.01f, {0, 1, 0}); }},
      {"the light moves", [](HeldLayerTest& t) { t.view.light.direction = {0, 1, 0}; }},
      {"the frame's size changes", [](HeldLayerTest& t) { t.view.width = kWidth / 2; }},
      {"the sky is switched off", [](HeldLayerTest& t) { t.view.stars = !t.view.stars; }},
      {"a piece comes up to fill most of the frame", [](HeldLayerTest& t) { t.at[2] = {0.0f, 0.0f, 1.2f}; }},
      {"a piece reaches behind the eye", [](HeldLayerTest& t) { t.at[0].z = 0.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    layer.Plan(view, Queue());
    ASSERT_EQ(layer.Plan(view, Queue()), HeldLayer::Redraw::Nothing);
    c.change(*this);
    EXPECT_EQ(layer.Plan(view, Queue()), HeldLayer::Redraw::Whole);
  }
  layer.Forget();
  EXPECT_EQ(layer.Plan(view, Queue()), HeldLayer::Redraw::Whole) << "a layer whose pixels were lost";
}

TEST_F(HeldLayerTest, ManyScatteredChangesMergeIntoAFewPartsThatCoverThemAll) {
  for (int i = 0; i < 40; ++i) {
    meshes.push_back(MeshPrimitives::Box());
    materials.push_back(std::make_shared<Material>());
    at.push_back({-15.0f + 1.5f * static_cast<float>(i / 2), (i % 2 ? 3.0f : -3.0f), 20.0f});
    shown.push_back(true);
  }
  layer.Plan(view, Queue());
  std::vector<ScreenRect> changed;
  // Five pairs of neighbours along the lower row, far apart: each pair one part, and the two
  // nearest pairs share one to stay within kMaxParts.
  for (std::size_t pair = 0; pair < 5; ++pair) {
    for (std::size_t i : {6 + 8 * pair, 8 + 8 * pair}) {
      meshes[i]->MarkChanged();
      changed.push_back(RectOf(i));
    }
  }
  const HeldLayer::Redraw redraw = layer.Plan(view, Queue());
  ASSERT_EQ(redraw, HeldLayer::Redraw::Parts);
  EXPECT_LE(layer.Parts().size(), static_cast<std::size_t>(HeldLayer::kMaxParts));
  for (const ScreenRect& rect : changed) EXPECT_TRUE(Covered(rect));
  // Not swept into one rectangle over all of them: the gaps between far pieces stay out.
  long area = 0;
  for (const ScreenRect& part : layer.Parts()) area += part.Area();
  ScreenRect all;
  for (const ScreenRect& rect : changed) all = all.Union(rect);
  EXPECT_LT(area, all.Area());
}

// The layer keeps the full mesh's pixels when its reduced cut takes over, and knows they are
// there: the next change clears where the full mesh was, not only where the cut is.
TEST_F(HeldLayerTest, AReducedCutTakingOverDirtiesNothingButItsMeshsPixelsStayKnown) {
  layer.Plan(view, Queue());
  const ScreenRect full = RectOf(1);
  meshes[1] = ReducedCut(*meshes[1]);
  ASSERT_LT(RectOf(1).Area(), full.Area());
  EXPECT_EQ(layer.Plan(view, Queue()), HeldLayer::Redraw::Nothing);
  EXPECT_EQ(layer.Plan(view, Queue()), HeldLayer::Redraw::Nothing);
  meshes[1]->MarkChanged();
  ASSERT_EQ(layer.Plan(view, Queue()), HeldLayer::Redraw::Parts);
  EXPECT_TRUE(Covered(full)) << "the full mesh's pixels were left where they were";

  // A cut of another mesh, or a cut that also moved, is a change.
  auto other = MeshPrimitives::Box();
  meshes[2] = ReducedCut(*other);
  EXPECT_EQ(layer.Plan(view, Queue()), HeldLayer::Redraw::Parts);
  meshes[3] = ReducedCut(*meshes[3]);
  at[3].y += 0.5f;
  EXPECT_EQ(layer.Plan(view, Queue()), HeldLayer::Redraw::Parts);
}

// A mesh changed only inside a box, from the mesh held or the one its held reduced cut came
// from, dirties the rectangle of that box alone, and the pixels it left outside stay known.
TEST_F(HeldLayerTest, AMeshChangedInsideABoxDirtiesOnlyTheBox) {
  auto ChangedCorner = [](const Mesh& from) {
    auto next = MeshPrimitives::Box();
    next->changedFrom = from.Id();
    next->changedMin = glm::vec3(0.3f);
    next->changedMax = glm::vec3(0.5f);
    return next;
  };
  const std::shared_ptr<Mesh> full = meshes[1];
  const ScreenRect whole = RectOf(1);
  meshes[1] = ReducedCut(*full);
  layer.Plan(view, Queue());
  const ScreenRect corner =
      HeldLayer::LocalBoxRect(view.viewProj, glm::translate(glm::mat4(1.0f), at[1]), glm::vec3(0.3f), glm::vec3(0.5f),
                              kWidth, kHeight);
  for (const bool fromTheCut : {false, true}) {
    SCOPED_TRACE(fromTheCut ? "from the reduced cut held" : "from the mesh the held cut came from");
    meshes[1] = ChangedCorner(fromTheCut ? *meshes[1] : *full);
    ASSERT_EQ(layer.Plan(view, Queue()), HeldLayer::Redraw::Parts);
    ASSERT_EQ(layer.Parts().size(), 1u);
    EXPECT_EQ(layer.Parts()[0], corner);
    EXPECT_LT(corner.Area(), whole.Area() / 4);
    // The next whole change clears all the pixels it may have left.
    meshes[1]->MarkChanged();
    ASSERT_EQ(layer.Plan(view, Queue()), HeldLayer::Redraw::Parts);
    EXPECT_TRUE(Covered(whole));
    meshes[1] = ReducedCut(*meshes[1]);
    layer.Plan(view, Queue());
  }
  // Changed from a mesh the layer never held: anything may differ.
  auto stranger = MeshPrimitives::Box();
  meshes[1] = ChangedCorner(*stranger);
  ASSERT_EQ(layer.Plan(view, Queue()), HeldLayer::Redraw::Parts);
  EXPECT_TRUE(Covered(whole));
}

TEST_F(HeldLayerTest, ASteadyFrameAllocatesNothing) {
  layer.Plan(view, Queue());
  layer.Plan(view, Queue());
  meshes[1]->MarkChanged();
  const std::int64_t before = testing::AllocationCount();
  const HeldLayer::Redraw redraw = layer.Plan(view, queue);  // the queue as it was collected
  EXPECT_EQ(testing::AllocationCount() - before, 0);
  EXPECT_EQ(redraw, HeldLayer::Redraw::Parts);
}

}  // namespace
}  // namespace engine
