/*
 * Finds a column's position by exact name and joins the names for messages.
 */
#include "tables/TableSchema.h"

namespace LocalModels {

// Scans in file order, so for duplicate names the first position is returned.
std::optional<std::size_t> TableSchema::ColumnIndex(std::string_view column) const {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == column) return i;
  }
  return std::nullopt;
}

std::string TableSchema::ColumnNames() const {
  std::string names;
  for (const ColumnSchema& column : columns) {
    if (!names.empty()) names += ", ";
    names += column.name;
  }
  return names;
}

}  // namespace LocalModels
