/*
 * Reads a row's values one after another in schema order, with each column's kind choosing the
 * reader; the values carry no names, so position alone ties them to columns.
 */
#include "tables/tool/SchemaRow.h"

namespace LocalModels {

bool SchemaRow::readImpl() {
  values.clear();
  for (const ColumnSchema& column : schema->columns) {
    switch (column.kind) {
      case ColumnKind::Int: values.emplace_back(readInt()); break;
      case ColumnKind::Float: values.emplace_back(readFloat()); break;
      case ColumnKind::Text: values.emplace_back(readLocalString()); break;
    }
  }
  return true;
}

}  // namespace LocalModels
