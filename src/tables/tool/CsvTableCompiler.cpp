/*
 * Turns CSV text into table bytes in stages, stopping at the first error. Compile drops a byte
 * order mark and checks the encoding, ParseCsv splits the text into records, and Compilation maps
 * the header to the schema and writes the data rows through TableWriter. Cells are written in
 * schema order, so the header's order does not change the output. Bytes are handed out only after
 * every row has been written.
 */
#include "tables/tool/CsvTableCompiler.h"

#include <csv.h>
#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "tables/NumberText.h"
#include "tables/tool/TableWriter.h"

namespace LocalModels {
namespace {

using Record = std::vector<std::string>;

// State the parser callbacks share through their data pointer: current gathers the fields of the
// open record until OnRecordEnd moves it into records.
struct Records {
  std::vector<Record> records;
  Record current;
};

void OnField(void* text, std::size_t length, void* data) {
  // The field is copied because the parser reuses its buffer for the fields that follow.
  static_cast<Records*>(data)->current.emplace_back(static_cast<const char*>(text), length);
}

void OnRecordEnd(int, void* data) {
  Records* records = static_cast<Records*>(data);
  records->records.push_back(std::move(records->current));
  // A moved-from vector has unspecified contents, so it is cleared before the next record's fields
  // arrive.
  records->current.clear();
}

std::optional<std::string> ParseCsv(std::string_view csv, std::vector<Record>& out) {
  csv_parser parser;
  // CSV_STRICT makes misplaced quotes an error, and CSV_STRICT_FINI does the same for a quoted
  // field still open at the end of the text.
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) return "cannot start the CSV parser";
  Records records;
  std::size_t used = csv_parse(&parser, csv.data(), csv.size(), OnField, OnRecordEnd, &records);
  std::optional<std::string> error;
  // The parser returns how many bytes it consumed; fewer than it was given means it stopped at an
  // error.
  if (used != csv.size()) {
    error = "broken CSV near byte " + std::to_string(used) + ": " + csv_strerror(csv_error(&parser));
  } else if (csv_fini(&parser, OnField, OnRecordEnd, &records) != 0) {
    error = std::string("broken CSV at the end of the file: ") + csv_strerror(csv_error(&parser));
  }
  csv_free(&parser);
  out = std::move(records.records);
  return error;
}

class Compilation {
 public:
  Compilation(const TableSchema& tableSchema, std::vector<Record> csvRecords)
      : schema(tableSchema), records(std::move(csvRecords)) {}

  CsvTableCompiler::Result Run() {
    CsvTableCompiler::Result result;
    if (!MapHeader(result.error)) return result;
    // Record 0 is the header. A CSV with nothing but a header compiles to a table of zero rows.
    for (std::size_t row = 1; row < records.size(); ++row) {
      if (!WriteRow(row, result.error)) return result;
    }
    result.ok = true;
    result.bytes = writer.Bytes();
    result.rows = writer.RowCount();
    return result;
  }

 private:
  bool MapHeader(std::string& error) {
    if (records.empty()) {
      error = "the CSV has no header row; it must name the columns " + schema.ColumnNames();
      return false;
    }
    const Record& header = records.front();
    // The header's size is not a valid cell position, so it marks a column as not yet seen; the
    // repeated and missing checks below both test for it. For schema columns ID, Name and the
    // header Name, ID, the map goes from {2, 2} to {1, 0}.
    cellOfColumn.assign(schema.columns.size(), header.size());
    for (std::size_t cell = 0; cell < header.size(); ++cell) {
      std::optional<std::size_t> column = schema.ColumnIndex(header[cell]);
      if (!column) {
        error = "unknown column \"" + header[cell] + "\" in the header; " + schema.name +
                " has the columns " + schema.ColumnNames();
        return false;
      }
      if (cellOfColumn[*column] != header.size()) {
        error = "column \"" + header[cell] + "\" appears twice in the header";
        return false;
      }
      cellOfColumn[*column] = cell;
    }
    for (std::size_t column = 0; column < schema.columns.size(); ++column) {
      if (cellOfColumn[column] == header.size()) {
        error = "missing column \"" + schema.columns[column].name + "\" in the header; " + schema.name +
                " needs the columns " + schema.ColumnNames();
        return false;
      }
    }
    return true;
  }

  bool WriteRow(std::size_t row, std::string& error) {
    const Record& record = records[row];
    // Counts records and not text lines: row 1 is the first record after the header, and a quoted
    // cell with line breaks in it does not shift the number.
    const std::string where = "row " + std::to_string(row);
    // This check also keeps the cell lookup below in range, since the mapped positions come from
    // the header.
    if (record.size() != records.front().size()) {
      error = where + " has " + std::to_string(record.size()) + " cells; the header has " +
              std::to_string(records.front().size());
      return false;
    }
    writer.BeginRow();
    for (std::size_t column = 0; column < schema.columns.size(); ++column) {
      const ColumnSchema& columnSchema = schema.columns[column];
      if (!WriteCell(columnSchema, record[cellOfColumn[column]], error)) {
        // WriteCell reports only the cause, and the place is put in front here, as in: row 3,
        // column Level: "abc" is not a 32-bit integer. The half-written row stays in the writer,
        // but Run returns no bytes after a failure.
        error = where + ", column " + columnSchema.name + ": " + error;
        return false;
      }
    }
    if (!writer.EndRow()) {
      error = where + " takes more than " + std::to_string(TableWriter::kMaxRowBytes) + " bytes";
      return false;
    }
    return true;
  }

  bool WriteCell(const ColumnSchema& column, const std::string& cell, std::string& error) {
    switch (column.kind) {
      case ColumnKind::Int:
        if (std::optional<std::int32_t> value = ParseNumber<std::int32_t>(cell)) {
          writer.WriteInt(*value);
          return true;
        }
        error = "\"" + cell + "\" is not a 32-bit integer";
        return false;
      case ColumnKind::Float:
        // A value that parses as infinity or NaN is refused as well.
        if (std::optional<float> value = ParseNumber<float>(cell); value && std::isfinite(*value)) {
          writer.WriteFloat(*value);
          return true;
        }
        error = "\"" + cell + "\" is not a finite number";
        return false;
      case ColumnKind::Text:
        if (writer.WriteText(cell)) return true;
        error = "the text is " + std::to_string(cell.size()) + " bytes long; at most " +
                std::to_string(TableWriter::kMaxTextBytes) + " fit";
        return false;
    }
    return false;
  }

  // Held by reference, so the schema must outlive the compilation; Compile builds and runs it
  // within one call.
  const TableSchema& schema;
  std::vector<Record> records;
  std::vector<std::size_t> cellOfColumn;  // header position of each schema column
  TableWriter writer;
};

}  // namespace

CsvTableCompiler::Result CsvTableCompiler::Compile(const TableSchema& schema, std::string_view csv) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // Left in place, the mark would become part of the first column's name and the header would not
  // match the schema.
  if (csv.starts_with(kBom)) csv.remove_prefix(kBom.size());
  if (auto invalid = utf8::find_invalid(csv.begin(), csv.end()); invalid != csv.end()) {
    auto line = std::count(csv.begin(), invalid, '\n') + 1;
    return {.error = "the CSV is not UTF-8: invalid byte on line " + std::to_string(line)};
  }
  std::vector<Record> records;
  if (std::optional<std::string> error = ParseCsv(csv, records)) return {.error = *error};
  return Compilation(schema, std::move(records)).Run();
}

}  // namespace LocalModels
