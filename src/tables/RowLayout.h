// Binds a row type's columns to its members, in file order, so that reading a row and the
// table's schema come from one list: int columns read with readInt, float columns with
// readFloat, text columns with readLocalString.
#pragma once

#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "tables/TableSchema.h"

namespace LocalModels {

template <class Row>
class RowLayout {
 public:
  using Member = std::variant<int Row::*, float Row::*, std::string Row::*>;
  struct Column {
    const char* name;
    Member member;
  };

  RowLayout(std::string table, std::string key, std::initializer_list<Column> list) : columns(list) {
    schema.name = std::move(table);
    schema.keyColumn = std::move(key);
    for (const Column& column : columns) schema.columns.push_back({column.name, KindOf(column.member)});
  }

  const TableSchema& Schema() const { return schema; }

  void Read(Row& row) const {
    for (const Column& column : columns) {
      std::visit([&row](auto member) { ReadField(row, row.*member); }, column.member);
    }
  }

 private:
  static ColumnKind KindOf(const Member& member) {
    switch (member.index()) {
      case 0: return ColumnKind::Int;
      case 1: return ColumnKind::Float;
      default: return ColumnKind::Text;
    }
  }

  static void ReadField(Row& row, int& value) { value = row.readInt(); }
  static void ReadField(Row& row, float& value) { value = row.readFloat(); }
  static void ReadField(Row& row, std::string& value) { value = row.readLocalString(); }

  std::vector<Column> columns;
  TableSchema schema;
};

}  // namespace LocalModels
