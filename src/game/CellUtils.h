// Draws the cells of a salvo at random from a widthTotal x heightTotal grid.
#pragma once

#include <vector>

#include "game/CellInfo.h"

class CellUtils {
 public:
  // The most cells a salvo's grid may hold and the most it draws: a larger grid (bad table data)
  // is logged and fires nothing, a larger count with repetition is logged and cut to it.
  static constexpr int kMaxCells = 4096;

  // `cellCount` cells drawn with the engine's random range; without `isRepeat` each cell at most
  // once. Asking for more distinct cells than the grid holds (bad table data) is logged and gives
  // every cell of the grid; an empty grid gives none. Drawing takes time linear in the cells drawn
// (times a logarithm of the grid), and memory only for the grid when cells may not repeat.
  static std::vector<CellInfo> GetCellInfo(int widthTotal, int heightTotal, int cellCount, bool isRepeat);
};
