// Compiles a UTF-8 CSV table into the binary table layout. The header row names the schema's
// columns in any order; every problem (unknown, missing or repeated columns, a cell that is not
// of its column's kind, broken quoting) is reported as one message naming the row and column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/TableSchema.h"

namespace LocalModels {

class CsvTableCompiler {
 public:
  struct Result {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    int rows = 0;
    std::string error;
  };

  static Result Compile(const TableSchema& schema, std::string_view csv);
};

}  // namespace LocalModels
