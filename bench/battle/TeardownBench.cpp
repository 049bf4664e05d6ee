// Work that the size of a scene or a table value decides: destroying a scene of 10^6 objects (as
// many roots, or one root's children) and drawing every cell of the largest salvo grid a table may
// give. Each must stay linear in what it handles.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/CellUtils.h"
#include "voxel/BenchSupport.h"

namespace bench {
namespace {

constexpr int kObjects = 1000000;

class Counted : public engine::Component {
 public:
  void OnDestroy() override { ++destroyed; }
  static inline int destroyed = 0;
};

void ClearScene(benchmark::State& state, bool asRoots, const std::string& entry) {
  double ms = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::GameObject* parent = asRoots ? nullptr : engine::GameObject::Create("Parent");
    for (int i = 0; i < kObjects; ++i) {
      engine::GameObject::Create("Object", parent ? parent->transform : nullptr)->AddComponent<Counted>();
    }
    Counted::destroyed = 0;
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    engine::Scene::Current().Clear();
    ms = MillisecondsSince(start);
    if (Counted::destroyed != kObjects) state.SkipWithError("the scene was not destroyed whole");
  }
  Summary(state).Add(entry, "ms (10^6 objects, one component each)", ms);
}

void SceneClearRoots(benchmark::State& state) { ClearScene(state, true, "scene_clear_1e6_roots_ms"); }
BENCHMARK(SceneClearRoots)->Iterations(1)->Unit(benchmark::kMillisecond);

void SceneClearChildren(benchmark::State& state) { ClearScene(state, false, "scene_clear_1e6_children_ms"); }
BENCHMARK(SceneClearChildren)->Iterations(1)->Unit(benchmark::kMillisecond);

void SalvoDrawLargestGrid(benchmark::State& state) {
  double ms = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const std::vector<CellInfo> cells = CellUtils::GetCellInfo(64, 64, CellUtils::kMaxCells, false);
    ms = MillisecondsSince(start);
    benchmark::DoNotOptimize(cells.data());
  }
  Summary(state).Add("salvo_draw_4096_cells_ms", "ms (every cell of a 64 x 64 grid)", ms);
}
BENCHMARK(SalvoDrawLargestGrid)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
