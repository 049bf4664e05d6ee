/*
 * Checks that reading a file into text always ends in a status and a message, for ordinary files
 * as well as for paths that are missing, too large, not files or not permitted. A table pairs each
 * way of preparing a path with the expected outcome, and one parameterized test runs every row in
 * a temporary directory of its own. Two further tests need the process itself in a special state:
 * not being root, and having no free file descriptor.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "engine/TempDir.h"
#include "engine/core/FileText.h"

namespace engine {
namespace {

// Small enough that both sides of the boundary are cheap to write: 64 bytes must be read, 65 must
// be refused.
constexpr std::size_t kLimit = 64;

struct FileCase {
  const char* title;
  // A function rather than a path, because the table is built before any test has a directory to
  // put the file in.
  std::function<std::filesystem::path(const TempDir&)> make;  // returns the path to read
  FileText::Status status;
  std::string text;      // when Read
  const char* mentions;  // in the error, when not Read
  // googletest finds this by argument lookup and prints the title where it would otherwise dump
  // the bytes of the struct.
  friend void PrintTo(const FileCase& c, std::ostream* out) { *out << c.title; }
};

// Texts holding NUL bytes are built with an explicit length, since a plain literal would end at
// the first NUL. The rows for the pipe and the device expect a refusal by kind of file: neither
// has a size that could be held against the limit.
const FileCase kFileCases[] = {
    {"Present", [](const TempDir& dir) { return dir.Write("a.json", "{\"a\": 1}"); }, FileText::Status::Read,
     "{\"a\": 1}", ""},
    {"Empty", [](const TempDir& dir) { return dir.Write("a.json", ""); }, FileText::Status::Read, "", ""},
    {"ExactlyAtTheLimit", [](const TempDir& dir) { return dir.Write("a.bytes", std::string(kLimit, 'x')); },
     FileText::Status::Read, std::string(kLimit, 'x'), ""},
    {"BinaryWithNuls", [](const TempDir& dir) { return dir.Write("a.bytes", std::string("\0\1\0", 3)); },
     FileText::Status::Read, std::string("\0\1\0", 3), ""},
    {"Missing", [](const TempDir& dir) { return dir.path / "none.json"; }, FileText::Status::Missing, "",
     "does not exist"},
    {"MissingFolderOnTheWay", [](const TempDir& dir) { return dir.path / "no" / "such" / "a.json"; },
     FileText::Status::Missing, "", "does not exist"},
    {"FileWhereAFolderShouldBe",
     [](const TempDir& dir) { return dir.Write("blocker", "x") / "a.json"; }, FileText::Status::Missing, "",
     "does not exist"},
    {"OneByteOverTheLimit", [](const TempDir& dir) { return dir.Write("a.bytes", std::string(kLimit + 1, 'x')); },
     FileText::Status::TooLarge, "", "65 bytes, over the limit of 64 bytes"},
    {"SparseGigabyte",
     [](const TempDir& dir) {
       const std::filesystem::path file = dir.Write("huge.json", "");
       // Sets the length to 2^30 = 1073741824 bytes, the number the error must quote, without
       // writing the content.
       std::filesystem::resize_file(file, std::uintmax_t{1} << 30);
       return file;
     },
     FileText::Status::TooLarge, "", "1073741824 bytes"},
    {"Directory",
     [](const TempDir& dir) {
       std::filesystem::create_directory(dir.path / "prefs.json");
       return dir.path / "prefs.json";
     },
     FileText::Status::Unreadable, "", "is a directory"},
    // A pipe with no writer: opening must not wait for one.
    {"Pipe",
     [](const TempDir& dir) {
       const std::filesystem::path file = dir.path / "pipe";
       ::mkfifo(file.c_str(), 0600);
       return file;
     },
     FileText::Status::Unreadable, "", "not a regular file"},
    {"EndlessDevice", [](const TempDir&) { return std::filesystem::path("/dev/zero"); }, FileText::Status::Unreadable,
     "", "not a regular file"},
};

class FileTextCases : public testing::TestWithParam<FileCase> {};

TEST_P(FileTextCases, TellWhatHappened) {
  // Lives until the end of the test, so the prepared file is still there when it is read.
  TempDir dir;
  const FileCase& c = GetParam();
  const FileText::Result read = FileText::Read(c.make(dir), kLimit);
  EXPECT_EQ(read.status, c.status) << read.error;
  EXPECT_EQ(read.Ok(), c.status == FileText::Status::Read);
  if (read.Ok()) {
    EXPECT_EQ(read.text, c.text);
    EXPECT_TRUE(read.error.empty());
  } else {
    EXPECT_TRUE(read.text.empty());
    EXPECT_NE(read.error.find(c.mentions), std::string::npos) << read.error;
  }
}

// The title becomes part of the test's name, so titles must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, FileTextCases, testing::ValuesIn(kFileCases),
                         [](const testing::TestParamInfo<FileCase>& param) { return param.param.title; });

TEST(FileText, AFileWithoutReadPermissionIsUnreadableWithTheSystemsReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their permissions";
  TempDir dir;
  const std::filesystem::path file = dir.Write("prefs.json", "{}");
  std::filesystem::permissions(file, std::filesystem::perms::none);
  const FileText::Result read = FileText::Read(file, kLimit);
  EXPECT_EQ(read.status, FileText::Status::Unreadable);
  EXPECT_NE(read.error.find("Permission denied"), std::string::npos) << read.error;
}

// Every descriptor below the limit is in use, so no file can be opened: the process is out of handles.
TEST(FileText, NoFreeFileHandleIsUnreadableNotMissing) {
  TempDir dir;
  const std::filesystem::path file = dir.Write("prefs.json", "{}");
  // open() returns the lowest free descriptor, so every number below this one is taken. Closing it
  // again leaves it as the next to be handed out.
  const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit limited = saved;
  // The limit is one above the highest descriptor allowed. If the lowest free one is 5, a limit of
  // 5 permits 0 to 4, all in use. Only the soft limit is lowered, so the process may raise it
  // again without privileges.
  limited.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limited), 0);
  // Nothing but the read happens under the lowered limit. The result is checked after the old
  // limit is back, so that a failing check cannot leave the rest of the process without
  // descriptors.
  const FileText::Result read = FileText::Read(file, kLimit);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(read.status, FileText::Status::Unreadable);
  EXPECT_NE(read.error.find("Too many open files"), std::string::npos) << read.error;
  // The same file reads well once the limit is restored, so the failure came from the missing
  // handle and not from the file.
  EXPECT_TRUE(FileText::Read(file, kLimit).Ok());
}

}  // namespace
}  // namespace engine
