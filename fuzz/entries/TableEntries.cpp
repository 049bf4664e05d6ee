// The table reader (the tools' schema reader, then the game's typed tables and the data modules
// built on them, through the resource loader) and the CSV table compiler.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "entries/FuzzEntry.h"
#include "entries/ScratchAssets.h"
#include "tables/TableSchemas.h"
#include "tables/data/DataModuleManger.h"
#include "tables/tool/CsvTableCompiler.h"
#include "tables/tool/SchemaTable.h"
#include "tables/tool/TableDumper.h"

namespace crater_fuzz {
namespace {

// The first byte picks the table; the rest is its file.
const LocalModels::TableSchema& PickSchema(FuzzInput input) {
  const auto& schemas = LocalModels::TableSchemas::All();
  return *schemas[input[0] % schemas.size()];
}

}  // namespace

bool FeedTables(FuzzInput input) {
  if (input.empty()) return true;
  const LocalModels::TableSchema& schema = PickSchema(input);
  const FuzzInput file = input.subspan(1);

  LocalModels::SchemaTable rows(schema, file, "fuzz/" + schema.name);
  for (const std::shared_ptr<LocalModels::SchemaRow>& row : rows.GetAllElement()) {
    (void)LocalModels::TableDumper::RowJson(*row);
  }

  ScratchAssets assets;
  assets.Write("Pack/ExcelData/" + schema.name + ".bytes", file);
  DataModuleManger::ResetInstance();
  DataModuleManger::getInstance().RegisterDataModule();
  DataModuleManger::ResetInstance();
  return rows.Complete();
}

bool FeedCsvTables(FuzzInput input) {
  if (input.empty()) return true;
  const LocalModels::TableSchema& schema = PickSchema(input);
  const LocalModels::CsvTableCompiler::Result result = LocalModels::CsvTableCompiler::Compile(schema, AsText(input.subspan(1)));
  if (!result.ok) {
    FuzzCheck(!result.error.empty(), "a refused CSV table comes with no message");
    engine::Log::Error("crater-tables: fuzz/" + schema.name + ".csv: " + result.error);
    return false;
  }
  LocalModels::SchemaTable table(schema, result.bytes, "fuzz/" + schema.name);
  FuzzCheck(table.Complete() && table.GetAllElement().size() == static_cast<std::size_t>(result.rows),
            "a compiled table does not read back row for row");
  return true;
}

}  // namespace crater_fuzz
