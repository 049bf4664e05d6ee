/*
 * Loads the bytes into a SchemaTable and prints its rows, one JSON object a line. The objects are
 * joined by hand because the JSON library's default object type would sort the keys and lose the
 * column order.
 */
#include "tables/tool/TableDumper.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "tables/tool/SchemaTable.h"

namespace LocalModels {
namespace {

std::string JsonText(const std::string& text) {
  // The library adds the quotes and escapes line breaks, so a row stays on one line. Non-ASCII
  // text is kept as it is, and invalid UTF-8 is replaced instead of throwing.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string JsonFloat(float value) {
  // JSON has no NaN or infinity; a table file can still hold them.
  if (!std::isfinite(value)) return "null";
  char buffer[32];
  // Without a precision this gives the shortest text that reads back as the same float, whatever
  // the locale: 0.1f prints as 0.1.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

struct ValueJson {
  std::string operator()(int value) const { return std::to_string(value); }
  std::string operator()(float value) const { return JsonFloat(value); }
  std::string operator()(const std::string& value) const { return JsonText(value); }
};

}  // namespace

bool TableDumper::Dump(const TableSchema& schema, std::span<const std::uint8_t> bytes,
                       const std::string& label, std::ostream& out) {
  SchemaTable table(schema, bytes, label);
  for (const std::shared_ptr<SchemaRow>& row : table.GetAllElement()) out << RowJson(*row) << '\n';
  return table.Complete();
}

std::string TableDumper::RowJson(const SchemaRow& row) {
  std::string json = "{";
  const std::vector<ColumnSchema>& columns = row.Schema().columns;
  // Bounded by both lists, so a row that has not been read, and so has no values, prints as {}.
  for (std::size_t i = 0; i < columns.size() && i < row.Values().size(); ++i) {
    if (i > 0) json += ',';
    json += JsonText(columns[i].name) + ':' + std::visit(ValueJson{}, row.Values()[i]);
  }
  return json + '}';
}

}  // namespace LocalModels
