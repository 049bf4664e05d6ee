/*
 * Writes the new contents to a uniquely named sibling of the target and renames it into place once
 * every byte is written, synced and closed. The flag `ok` carries success through these steps: the
 * first failure records its reason, the steps after it are skipped apart from the close, and the
 * temporary file is removed. The directory sync follows the rename and has no say in the result.
 */
#include "engine/prefs/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Reads errno, so it has to follow the failed call directly.
std::string Reason(std::string_view step) { return std::string(step) + ": " + std::strerror(errno); }

// write() may take fewer bytes than offered, so the view shrinks by what was taken: of 10 bytes
// with 4 written, the last 6 go to the next round.
bool WriteAll(int fd, std::string_view contents, std::string& error) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = Reason("write");
      return false;
    }
    contents.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Makes the rename itself durable; best effort, since the new contents are already in place.
void SyncDirectory(const std::filesystem::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string AtomicFile::TemporaryPrefix(const std::filesystem::path& target) {
  return target.filename().string() + ".tmp-";
}

bool AtomicFile::Write(const std::filesystem::path& target, std::string_view contents, std::string& error) {
  const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) {
    error = "create directory " + directory.string() + ": " + ec.message();
    return false;
  }
  // It sits beside the target because rename() cannot cross file systems.
  std::string pattern = (directory / (TemporaryPrefix(target) + "XXXXXX")).string();
  // mkstemp() fills in the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = Reason("create temporary file in " + directory.string());
    return false;
  }
  const std::filesystem::path temporary(name.data());
  bool ok = WriteAll(fd, contents, error);
  if (ok && ::fsync(fd) != 0) {
    error = Reason("sync");
    ok = false;
  }
  // The descriptor is closed after a failure too, but the earlier reason is kept.
  if (::close(fd) != 0 && ok) {
    error = Reason("close");
    ok = false;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    error = Reason("rename");
    ok = false;
  }
  if (!ok) {
    std::filesystem::remove(temporary, ec);
    return false;
  }
  SyncDirectory(directory);
  return true;
}

}  // namespace engine
