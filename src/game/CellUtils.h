// Draws the cells of a salvo at random from a widthTotal x heightTotal grid.
#pragma once

#include <vector>

#include "game/CellInfo.h"

class CellUtils {
 public:
  // `cellCount` cells drawn with the engine's random range; without `isRepeat` each cell at most
  // once. Asking for more distinct cells than the grid holds (bad table data) is logged and gives
  // every cell of the grid; an empty grid gives none.
  static std::vector<CellInfo> GetCellInfo(int widthTotal, int heightTotal, int cellCount, bool isRepeat);
};
