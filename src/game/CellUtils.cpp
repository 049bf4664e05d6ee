#include "game/CellUtils.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

std::vector<CellInfo> AllCells(int widthTotal, int heightTotal) {
  std::vector<CellInfo> cells;
  for (int x = 0; x < widthTotal; ++x) {
    for (int y = 0; y < heightTotal; ++y) cells.emplace_back(x, y);
  }
  return cells;
}

std::string GridText(int widthTotal, int heightTotal) {
  return std::to_string(widthTotal) + " x " + std::to_string(heightTotal);
}

}  // namespace

std::vector<CellInfo> CellUtils::GetCellInfo(int widthTotal, int heightTotal, int cellCount, bool isRepeat) {
  std::vector<CellInfo> cells = AllCells(widthTotal, heightTotal);
  std::vector<CellInfo> drawn;
  if (cellCount <= 0) return drawn;
  if (cells.empty()) {
    engine::Log::Warning("A salvo of " + std::to_string(cellCount) + " asked for cells of an empty " +
                         GridText(widthTotal, heightTotal) + " grid; it fires nothing.");
    return drawn;
  }
  const int available = static_cast<int>(cells.size());
  if (!isRepeat && cellCount > available) {
    engine::Log::Warning("A salvo of " + std::to_string(cellCount) + " does not fit its " +
                         GridText(widthTotal, heightTotal) + " grid; it fires " + std::to_string(available) + ".");
    cellCount = available;
  }
  drawn.reserve(static_cast<size_t>(cellCount));
  for (int i = 0; i < cellCount; ++i) {
    const int index = engine::Random::Range(0, static_cast<int>(cells.size()));
    drawn.push_back(cells[static_cast<size_t>(index)]);
    if (!isRepeat) cells.erase(cells.begin() + index);
  }
  return drawn;
}
