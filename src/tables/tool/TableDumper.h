// Prints a table file as JSON lines: one object per row in file order, keys in column order,
// floats in their shortest round-trip form. Reading goes through the game's reader, so its log
// lines are the game's.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "tables/TableSchema.h"
#include "tables/tool/SchemaRow.h"

namespace LocalModels {

class TableDumper {
 public:
  // Returns false when the file did not read to its end (the rows before the failure are printed).
  static bool Dump(const TableSchema& schema, std::span<const std::uint8_t> bytes, const std::string& label,
                   std::ostream& out);
  static std::string RowJson(const SchemaRow& row);
};

}  // namespace LocalModels
