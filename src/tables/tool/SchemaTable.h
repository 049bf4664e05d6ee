// A table of schema-read rows loaded from bytes in memory, with the game's reader and its log lines.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tables/LocalModel.h"
#include "tables/TableSchema.h"
#include "tables/tool/SchemaRow.h"

namespace LocalModels {

class SchemaTable : public LocalModel<SchemaRow, int> {
 public:
  // label names the file in log lines.
  SchemaTable(const TableSchema& tableSchema, std::span<const std::uint8_t> bytes, const std::string& label);

  // False when the load stopped early (the rows before the failure are kept).
  bool Complete() const { return complete; }

 protected:
  std::unique_ptr<SchemaRow> GetBuilder() const override;
  int GetBeanKey(const SchemaRow& row) const override;

 private:
  const TableSchema& schema;
  bool complete = false;
};

}  // namespace LocalModels
