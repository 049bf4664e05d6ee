// Drawing salvo cells: every cell inside the grid, distinct unless repetition is asked for, and
// more cells than the grid holds (bad table data) logged and clamped.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/CellUtils.h"

namespace {

struct DrawCase {
  int width;
  int height;
  int count;
  bool repeat;
  size_t expectedSize;
  bool expectWarning;
};

class CellUtilsTest : public testing::TestWithParam<DrawCase> {};

TEST_P(CellUtilsTest, DrawsCellsOfTheGrid) {
  const DrawCase& c = GetParam();
  engine::Random::InitState(7);
  engine::LogCapture log;
  for (int round = 0; round < 20; ++round) {
    const std::vector<CellInfo> cells = CellUtils::GetCellInfo(c.width, c.height, c.count, c.repeat);
    ASSERT_EQ(cells.size(), c.expectedSize);
    std::set<std::pair<int, int>> distinct;
    for (const CellInfo& cell : cells) {
      EXPECT_GE(cell.XIndex(), 0);
      EXPECT_LT(cell.XIndex(), c.width);
      EXPECT_GE(cell.YIndex(), 0);
      EXPECT_LT(cell.YIndex(), c.height);
      distinct.insert({cell.XIndex(), cell.YIndex()});
    }
    if (!c.repeat) {
      EXPECT_EQ(distinct.size(), cells.size());
    }
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning) > 0, c.expectWarning);
}

INSTANTIATE_TEST_SUITE_P(Grids, CellUtilsTest,
                         testing::Values(DrawCase{2, 2, 4, false, 4, false}, DrawCase{3, 2, 6, false, 6, false},
                                         DrawCase{3, 1, 2, false, 2, false}, DrawCase{2, 2, 9, false, 4, true},
                                         DrawCase{2, 2, 9, true, 9, false}, DrawCase{1, 1, 0, false, 0, false},
                                         DrawCase{0, 3, 2, false, 0, true}, DrawCase{-2, 3, 2, false, 0, true},
                                         DrawCase{64, 64, 4096, false, 4096, false},
                                         DrawCase{64, 64, 4097, false, 4096, true},
                                         DrawCase{2, 2, 5000, true, 4096, true},
                                         DrawCase{65, 64, 2, false, 0, true},
                                         DrawCase{100000, 100000, 4, false, 0, true},
                                         DrawCase{100000, 100000, 4, true, 0, true}));

// A grid past the limit is refused before anything the size of the grid is allocated.
TEST(CellUtils, AnOversizedGridIsRefusedWithItsSizeInTheLogLine) {
  engine::LogCapture log;
  EXPECT_TRUE(CellUtils::GetCellInfo(100000, 100000, 4, false).empty());
  EXPECT_TRUE(log.Contains("100000 x 100000 grid has more than " + std::to_string(CellUtils::kMaxCells) + " cells"));
}

// The order of the draw: the cells are listed x outer, y inner; each draw takes the drawn index
// of the cells left, and without repetition removes that cell, the rest keeping their order. The
// engine's generator, seeded alike, gives the indices the model replays.
TEST(CellUtils, EachDrawTakesTheDrawnIndexOfTheCellsLeftInColumnOrder) {
  struct OrderCase {
    int width, height, count;
    bool repeat;
  };
  for (const OrderCase& c : {OrderCase{3, 2, 6, false}, OrderCase{2, 3, 4, false}, OrderCase{4, 1, 3, false},
                             OrderCase{1, 4, 4, false}, OrderCase{2, 2, 6, true}, OrderCase{7, 5, 20, false},
                             OrderCase{64, 64, 4096, false}, OrderCase{3, 100, 300, false}}) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " seed " + std::to_string(seed));
      std::vector<std::pair<int, int>> left;
      for (int x = 0; x < c.width; ++x) {
        for (int y = 0; y < c.height; ++y) left.emplace_back(x, y);
      }
      engine::Random::InitState(seed);
      std::vector<std::pair<int, int>> expected;
      for (int i = 0; i < c.count; ++i) {
        const int index = engine::Random::Range(0, static_cast<int>(left.size()));
        expected.push_back(left[static_cast<size_t>(index)]);
        if (!c.repeat) left.erase(left.begin() + index);
      }
      engine::Random::InitState(seed);
      std::vector<std::pair<int, int>> drawn;
      for (const CellInfo& cell : CellUtils::GetCellInfo(c.width, c.height, c.count, c.repeat)) {
        drawn.emplace_back(cell.XIndex(), cell.YIndex());
      }
      EXPECT_EQ(drawn, expected);
    }
  }
}

TEST(CellUtils, AFullDrawWithoutRepetitionVisitsEveryCellAndTheOrderVaries) {
  engine::Random::InitState(11);
  std::set<std::vector<std::pair<int, int>>> orders;
  for (int round = 0; round < 30; ++round) {
    std::vector<std::pair<int, int>> order;
    for (const CellInfo& cell : CellUtils::GetCellInfo(2, 2, 4, false)) order.emplace_back(cell.XIndex(), cell.YIndex());
    const std::set<std::pair<int, int>> visited(order.begin(), order.end());
    ASSERT_EQ(visited.size(), 4u);
    orders.insert(order);
  }
  EXPECT_GT(orders.size(), 3u);
}

}  // namespace
