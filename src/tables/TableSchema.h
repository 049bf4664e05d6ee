// The column list of one table: names and kinds in file order, the key column and the table file
// name. The game's row types and the crater-tables tool read and write files from the same lists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LocalModels {

enum class ColumnKind { Int, Float, Text };

struct ColumnSchema {
  std::string name;
  ColumnKind kind;
};

struct TableSchema {
  std::string name;       // table file name, also the row type's name ("Weapon_Item")
  std::string keyColumn;  // column whose value keys the table's map
  std::vector<ColumnSchema> columns;

  std::optional<std::size_t> ColumnIndex(std::string_view column) const;
  std::string ColumnNames() const;  // "ID, Name, Icon" for messages
};

}  // namespace LocalModels
