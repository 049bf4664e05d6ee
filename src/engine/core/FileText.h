// Reads a whole file that comes from outside the program (a save, an asset, a table) into memory.
// A file over the caller's byte limit is refused before it is read, so a huge or endless file
// costs nothing; and the outcome tells apart a file that is not there, one that cannot be read
// now (permissions, a directory, an I/O error, no free file handles) and one that is too large,
// because callers treat them differently: a save that cannot be read must be left alone, a save
// that is too large may be set aside. Never throws; errors carry the system's reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class FileText {
 public:
  enum class Status { Read, Missing, Unreadable, TooLarge };

  struct Result {
    Status status = Status::Missing;
    std::string text;   // the whole file when Read
    std::string error;  // why not, in a few words ending with the system's reason; empty when Read
    bool Ok() const { return status == Status::Read; }
  };

  // Only regular files are read: a directory, a pipe or a device is Unreadable (a pipe is never
  // waited on). A missing folder on the way counts as Missing.
  static Result Read(const std::filesystem::path& file, std::size_t maxBytes);
};

}  // namespace engine
