// crater-tables: compiles the game's CSV tables into table files and prints table files as JSON lines.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/FileText.h"
#include "tables/TableSchemas.h"
#include "tables/tool/CsvTableCompiler.h"
#include "tables/tool/TableDumper.h"

namespace {

using LocalModels::TableSchema;
using LocalModels::TableSchemas;

// Returns 1, so a caller can report and leave in one statement with return Fail(...); FindSchema
// uses it just for the message.
int Fail(const std::string& message) {
  std::cerr << "crater-tables: " << message << '\n';
  return 1;
}

// Our tables take kilobytes; these bound what one run reads into memory.
constexpr std::size_t kMaxCsvBytes = 64 * 1024 * 1024;
constexpr std::size_t kMaxTableFileBytes = 64 * 1024 * 1024;

std::string SchemaNames() {
  std::string names;
  for (const TableSchema* schema : TableSchemas::All()) names += (names.empty() ? "" : ", ") + schema->name;
  return names;
}

// Prints the error itself on an unknown name and returns null, so Build and Dump add no message
// and exit with 2; their other failures exit with 1.
const TableSchema* FindSchema(const std::string& name) {
  const TableSchema* schema = TableSchemas::Find(name);
  if (!schema) Fail("unknown schema \"" + name + "\"; the schemas are " + SchemaNames());
  return schema;
}

// Writes beside the target and renames, so a failed run never leaves half a table behind.
bool WriteFileAtomically(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  // The error from creating directories is not looked at here: without the directory the stream
  // below fails to open, and the flush check returns false.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  temp += ".tmp";
  {
    // The block ends the stream's life, so the file is closed before it is renamed. Flushing
    // inside it pushes out buffered bytes while a failed write can still be seen.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

// Nothing is written until the whole CSV has compiled, so a bad table leaves an existing output
// file as it was.
int Build(const std::string& schemaName, const std::string& csvPath, const std::string& outPath) {
  const TableSchema* schema = FindSchema(schemaName);
  if (!schema) return 2;
  const engine::FileText::Result csv = engine::FileText::Read(csvPath, kMaxCsvBytes);
  if (!csv.Ok()) return Fail("cannot read " + csvPath + ": " + csv.error);
  LocalModels::CsvTableCompiler::Result result = LocalModels::CsvTableCompiler::Compile(*schema, csv.text);
  if (!result.ok) return Fail(csvPath + ": " + result.error);
  if (!WriteFileAtomically(outPath, result.bytes)) return Fail("cannot write " + outPath);
  return 0;
}

int Dump(const std::string& filePath, const std::string& schemaName) {
  const TableSchema* schema = FindSchema(schemaName);
  if (!schema) return 2;
  const engine::FileText::Result file = engine::FileText::Read(filePath, kMaxTableFileBytes);
  if (!file.Ok()) return Fail("cannot read " + filePath + ": " + file.error);
  // The reader returns chars and the dumper takes unsigned bytes; the conversion keeps the bit
  // pattern, so a char of -1 becomes 255.
  std::vector<std::uint8_t> bytes(file.text.begin(), file.text.end());
  bool complete = LocalModels::TableDumper::Dump(*schema, bytes, filePath, std::cout);
  std::cout.flush();
  return complete ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Compiles the game's CSV tables into table files and prints table files as JSON lines."};
  // Exactly one subcommand must be given, which is why main can treat anything but build as dump.
  app.require_subcommand(1);

  // Parsing writes into these strings through references, so they must outlive it. Both
  // subcommands can share schema because one run parses just one of them.
  std::string schema, csv, out, file;
  CLI::App* build = app.add_subcommand("build", "Compile a CSV table into a table file");
  build->add_option("SCHEMA", schema, "Table schema (" + SchemaNames() + ")")->required();
  build->add_option("CSV", csv, "UTF-8 CSV whose header names the schema's columns")->required();
  build->add_option("OUT", out, "Table file to write")->required();

  CLI::App* dump = app.add_subcommand("dump", "Print a table file as one JSON object per row");
  dump->add_option("FILE", file, "Table file to read")->required();
  dump->add_option("--schema", schema, "Table schema (" + SchemaNames() + ")")->required();

  // Returns from main by itself on a parse error or a help request.
  CLI11_PARSE(app, argc, argv);
  if (build->parsed()) return Build(schema, csv, out);
  return Dump(file, schema);
}
