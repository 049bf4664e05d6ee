/*
 * Loads rows from memory through the LocalModel reader, with the schema deciding how rows are
 * built and keyed.
 */
#include "tables/tool/SchemaTable.h"

namespace LocalModels {

SchemaTable::SchemaTable(const TableSchema& tableSchema, std::span<const std::uint8_t> bytes,
                         const std::string& label)
    : schema(tableSchema) {
  complete = ReadElements(bytes, label);
  // Runs even after an incomplete read, so the rows that were kept are arranged too.
  ArrangeElements();
}

std::unique_ptr<SchemaRow> SchemaTable::GetBuilder() const { return std::make_unique<SchemaRow>(schema); }

int SchemaTable::GetBeanKey(const SchemaRow& row) const {
  std::optional<std::size_t> index = schema.ColumnIndex(schema.keyColumn);
  // Key 0 also stands for a missing key column, a missing value or a key that is not an Int.
  if (!index || *index >= row.Values().size()) return 0;
  const int* key = std::get_if<int>(&row.Values()[*index]);
  return key ? *key : 0;
}

}  // namespace LocalModels
