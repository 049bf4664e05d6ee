/*
 * Draws salvo cells by number: GetCellInfo rejects or trims a bad request first, then picks
 * indices in 0 .. cells - 1 and turns each into a column and row. With repetition every pick is
 * independent. Without it, CellsLeft tracks which indices are still free, and each pick asks it
 * for the k-th free one.
 */
#include "game/CellUtils.h"

#include <bit>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

std::string GridText(int widthTotal, int heightTotal) {
  return std::to_string(widthTotal) + " x " + std::to_string(heightTotal);
}

// The cells not drawn yet, in column order (x outer, y inner), as counts in a Fenwick tree: taking
// the k-th of those left costs a logarithm of the grid, not a shift of every cell after it.
class CellsLeft {
 public:
  explicit CellsLeft(int count) : tree(static_cast<size_t>(count) + 1, 1) {
    tree[0] = 0;
    // Builds the tree in one pass by adding each finished node to its parent, i plus its lowest
    // set bit. With 6 cells, node 4 ends up holding 4 and node 6 holding 2.
    for (size_t i = 1; i < tree.size(); ++i) {
      const size_t up = i + (i & (~i + 1));
      if (up < tree.size()) tree[up] += tree[i];
    }
  }

  // Removes and returns the `k`-th (from 0) of the cells left.
  int Take(int k) {
    // Needs 0 <= k < cells left. The descent skips every block holding fewer than `rest` cells, so
    // `position` ends just before the wanted node, which is also its 0-based index. On 6 fresh
    // cells Take(2) returns 2, and a second Take(2) returns 3.
    size_t position = 0;
    int rest = k + 1;
    for (size_t step = std::bit_floor(tree.size() - 1); step > 0; step >>= 1) {
      if (position + step < tree.size() && tree[position + step] < rest) {
        position += step;
        rest -= tree[position];
      }
    }
    for (size_t i = position + 1; i < tree.size(); i += i & (~i + 1)) --tree[i];
    return static_cast<int>(position);
  }

 private:
  std::vector<int> tree;
};

}  // namespace

std::vector<CellInfo> CellUtils::GetCellInfo(int widthTotal, int heightTotal, int cellCount, bool isRepeat) {
  std::vector<CellInfo> drawn;
  if (cellCount <= 0) return drawn;
  // Multiplied in 64 bits because bad table data could overflow an int before the kMaxCells check
  // sees it.
  const std::int64_t cells = widthTotal > 0 && heightTotal > 0
                                 ? static_cast<std::int64_t>(widthTotal) * static_cast<std::int64_t>(heightTotal)
                                 : 0;
  if (cells == 0) {
    engine::Log::Warning("A salvo of " + std::to_string(cellCount) + " asked for cells of an empty " +
                         GridText(widthTotal, heightTotal) + " grid; it fires nothing.");
    return drawn;
  }
  if (cells > kMaxCells) {
    engine::Log::Warning("A salvo's " + GridText(widthTotal, heightTotal) + " grid has more than " +
                         std::to_string(kMaxCells) + " cells; it fires nothing.");
    return drawn;
  }
  const int available = static_cast<int>(cells);
  if (!isRepeat && cellCount > available) {
    engine::Log::Warning("A salvo of " + std::to_string(cellCount) + " does not fit its " +
                         GridText(widthTotal, heightTotal) + " grid; it fires " + std::to_string(available) + ".");
    cellCount = available;
  }
  // Only repeated draws can get here with too many, since distinct ones were already cut to the
  // grid's size.
  if (cellCount > kMaxCells) {
    engine::Log::Warning("A salvo of " + std::to_string(cellCount) + " is more than " + std::to_string(kMaxCells) +
                         " cells; it fires " + std::to_string(kMaxCells) + ".");
    cellCount = kMaxCells;
  }
  // Inverse of column order: with a height of 3, index 7 is column 2, row 1.
  const auto cell = [heightTotal](int index) { return CellInfo(index / heightTotal, index % heightTotal); };
  drawn.reserve(static_cast<size_t>(cellCount));
  if (isRepeat) {
    for (int i = 0; i < cellCount; ++i) drawn.push_back(cell(engine::Random::Range(0, available)));
    return drawn;
  }
  CellsLeft left(available);
  // The range shrinks by one per draw, matching what CellsLeft still holds.
  for (int i = 0; i < cellCount; ++i) drawn.push_back(cell(left.Take(engine::Random::Range(0, available - i))));
  return drawn;
}
