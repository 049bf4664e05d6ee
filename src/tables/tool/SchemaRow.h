// A row of any table read by its schema alone, for tools that handle every table the same way.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "tables/LocalBean.h"
#include "tables/TableSchema.h"

namespace LocalModels {

class SchemaRow : public LocalBean {
 public:
  using Value = std::variant<int, float, std::string>;

  explicit SchemaRow(const TableSchema& rowSchema) : schema(&rowSchema) {}

  const TableSchema& Schema() const { return *schema; }
  // One value per column, in column order.
  const std::vector<Value>& Values() const { return values; }

  std::string GetFilename() const override { return schema->name; }
  std::unique_ptr<LocalBean> createBean() const override { return std::make_unique<SchemaRow>(*schema); }

 protected:
  bool readImpl() override;

 private:
  const TableSchema* schema;
  std::vector<Value> values;
};

}  // namespace LocalModels
