// The schemas of the game's four tables, for tools that read or write table files by name.
#pragma once

#include <string_view>
#include <vector>

#include "tables/TableSchema.h"

namespace LocalModels {

class TableSchemas {
 public:
  static const std::vector<const TableSchema*>& All();
  // The schema whose table name matches, or null.
  static const TableSchema* Find(std::string_view name);
};

}  // namespace LocalModels
