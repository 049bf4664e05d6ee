/*
 * Derives a weapon's grid and flags once, at construction, so later reads are plain getters. The
 * text is split, parsed and checked as a whole before any grid field changes.
 */
#include "tables/data/WeaponDataItem.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "tables/NumberText.h"

namespace {

using LocalModels::ParseNumber;

// Empty pieces are kept: "2,,0.6" gives "2", "" and "0.6", so a missing number fails to parse
// instead of shifting the others.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    std::size_t comma = text.find(',', start);
    pieces.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) return pieces;
    start = comma + 1;
  }
}

}  // namespace

WeaponDataItem::WeaponDataItem(std::shared_ptr<LocalModels::Bean::Weapon_Item> row)
    : DataItemBase(std::move(row)) {
  const LocalModels::Bean::Weapon_Item& weapon = *DataTemp();
  // An empty text means no grid and logs nothing; the sizes stay zero.
  if (!weapon.CellInfo.empty()) DecodeCellInfo();
  // Only the value 1 sets a flag; 2 or -1 counts as false.
  isLight = weapon.IsLight == 1;
  isPress = weapon.IsPress == 1;
}

void WeaponDataItem::DecodeCellInfo() {
  const LocalModels::Bean::Weapon_Item& weapon = *DataTemp();
  std::vector<std::string_view> pieces = SplitAtCommas(weapon.CellInfo);
  // The count is checked before indexing. Pieces after the third are ignored.
  std::optional<int> width = pieces.size() >= 3 ? ParseNumber<int>(pieces[0]) : std::nullopt;
  std::optional<int> height = pieces.size() >= 3 ? ParseNumber<int>(pieces[1]) : std::nullopt;
  std::optional<float> size = pieces.size() >= 3 ? ParseNumber<float>(pieces[2]) : std::nullopt;
  // Float parsing accepts "inf" and "nan", hence the finite check. Zero is allowed for all three.
  if (!width || !height || !size || *width < 0 || *height < 0 || !std::isfinite(*size) || *size < 0) {
    engine::Log::Error("WeaponDataItem: weapon " + std::to_string(weapon.ID) + " has the CellInfo \"" +
                       weapon.CellInfo +
                       "\", not cells across, cells down and spacing (like 2,2,0.6); it gets no grid");
    return;
  }
  cellWidthTotal = *width;
  cellHeightTotal = *height;
  cellSize = *size;
}
