/*
 * Reads a regular file into a string under a byte limit and reports failure as a status with a
 * reason. Read opens the file, checks its type and size through the descriptor, then reads to the
 * end, growing the buffer when the file proves longer than fstat said. Descriptor owns the handle,
 * so the early returns need no cleanup of their own.
 */
#include "engine/core/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>

namespace engine {
namespace {

std::string SystemReason(int error) { return std::system_category().message(error); }

FileText::Result Failure(FileText::Status status, std::string error) {
  FileText::Result result;
  result.status = status;
  result.error = std::move(error);
  return result;
}

std::string LimitText(std::size_t maxBytes) { return "the limit of " + std::to_string(maxBytes) + " bytes"; }

// Closes the descriptor on every path out of Read.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd; }

 private:
  int fd;
};

}  // namespace

FileText::Result FileText::Read(const std::filesystem::path& file, std::size_t maxBytes) {
  // Non-blocking, so that opening a pipe does not wait for a writer; regular files ignore it.
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.Get() < 0) {
    // Saved at once, since building the message below may change errno.
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return Failure(Status::Missing, "it does not exist");
    return Failure(Status::Unreadable, "it cannot be opened: " + SystemReason(error));
  }
  struct stat info {};
  // Asks about the open descriptor, not the path, so the checks hold for the very file that is
  // read even if the path is replaced meanwhile.
  if (::fstat(fd.Get(), &info) != 0) {
    return Failure(Status::Unreadable, "it cannot be examined: " + SystemReason(errno));
  }
  if (S_ISDIR(info.st_mode)) return Failure(Status::Unreadable, "it is a directory");
  if (!S_ISREG(info.st_mode)) return Failure(Status::Unreadable, "it is not a regular file");
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  if (size > maxBytes) {
    return Failure(Status::TooLarge, "it is " + std::to_string(size) + " bytes, over " + LimitText(maxBytes));
  }

  Result result;
  try {
    // One byte more than the limit tells a file that grew since fstat from one that fits.
    result.text.resize(static_cast<std::size_t>(size) + 1);
    std::size_t filled = 0;
    while (true) {
      // A full buffer means the file outgrew its reported size. With a size and limit of 10 the
      // buffer is 11, and filling it gives TooLarge; with a limit of 100 it grows to 23.
      if (filled == result.text.size()) {
        if (filled > maxBytes) {
          return Failure(Status::TooLarge, "it grew past " + LimitText(maxBytes) + " while it was read");
        }
        result.text.resize(std::min(result.text.size() * 2 + 1, maxBytes + 1));
      }
      const ssize_t got = ::read(fd.Get(), result.text.data() + filled, result.text.size() - filled);
      // A signal interrupted the call before any data arrived, so the same read is repeated.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return Failure(Status::Unreadable, "it cannot be read: " + SystemReason(errno));
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
    }
    // Drops the spare bytes, so the text is exactly what was read even if the file shrank.
    result.text.resize(filled);
  } catch (const std::bad_alloc&) {
    return Failure(Status::Unreadable, "there is not enough memory to read it");
  }
  result.status = Status::Read;
  return result;
}

}  // namespace engine
