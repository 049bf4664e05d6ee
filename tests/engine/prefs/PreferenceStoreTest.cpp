/*
 * Checks that a string store kept in one JSON file does not lose the player's data on restarts,
 * damaged or unreadable files, oversized values and failed writes. Most tests put a file in a
 * temporary directory, open a store on it, and compare the values, the captured log and the
 * directory's contents. Opening a second store on the same directory shows what really reached the
 * disk. Damaged files are moved aside and saving goes on, while files that cannot be read stay in
 * place and saving is off for that store.
 */
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/TempDir.h"

namespace engine {
namespace {

// The directory is a member of the fixture, which gtest builds anew for each test, so no test sees
// another's files.
class PreferenceStoreTest : public EngineTest {
 protected:
  std::filesystem::path File() const { return dir.path / "prefs.json"; }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) names.push_back(entry.path().filename());
    // Directory iteration has no specified order, so the names are sorted before being compared
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir dir;
};

TEST_F(PreferenceStoreTest, ValuesWithUnicodeAndQuotesSurviveARestart) {
  const std::string tricky = "{\"_dicWeaponData\":{\"3\":{\"Level\":2,\"Id\":3}}} 请选择武器进攻！ \\ \n\t😀";
  {
    PreferenceStore store(dir.path);
    store.SetString("PlayerData", tricky);
    store.SetString("名字", "\"quoted\"");
    store.SetString("gone", "soon");
    store.DeleteKey("gone");
  }
  PreferenceStore reopened(dir.path);
  EXPECT_EQ(reopened.GetString("PlayerData"), tricky);
  EXPECT_EQ(reopened.GetString("名字"), "\"quoted\"");
  EXPECT_FALSE(reopened.HasKey("gone"));
  EXPECT_EQ(reopened.GetString("gone", "fallback"), "fallback");
  EXPECT_EQ(Files(), std::vector<std::string>{"prefs.json"});  // no temporary file left behind

  const nlohmann::json onDisk = nlohmann::json::parse(TempDir::Read(File()));
  // Only the two keys that were not deleted remain.
  EXPECT_EQ(onDisk.size(), 2u);
  EXPECT_EQ(onDisk.at("PlayerData"), tricky);

  reopened.DeleteAll();
  // The reopened store is still alive here, so the deletion must have reached the file without
  // waiting for its destructor.
  EXPECT_FALSE(PreferenceStore(dir.path).HasKey("PlayerData"));
}

TEST_F(PreferenceStoreTest, TextThatIsNotUtf8IsRefusedAndNothingIsWritten) {
  PreferenceStore store(dir.path);
  store.SetString("ok", "1");
  LogCapture log;
  // The byte 0xff never occurs in UTF-8. The key must be refused in memory too, or it would spoil
  // later saves of the good ones.
  store.SetString("bad", std::string("\xff\xfe", 2));
  EXPECT_EQ(log.Count(LogLevel::Error, "UTF-8"), 1);
  EXPECT_FALSE(store.HasKey("bad"));
  EXPECT_EQ(PreferenceStore(dir.path).GetString("ok"), "1");
}

struct CorruptFile {
  const char* title;
  std::string text;
  // Without this gtest would print the raw contents for each parameter, and some are megabytes
  // long.
  friend void PrintTo(const CorruptFile& file, std::ostream* out) { *out << file.title; }
};

class CorruptPreferences : public PreferenceStoreTest, public testing::WithParamInterface<CorruptFile> {};

TEST_P(CorruptPreferences, AreMovedAsideAndTheStoreStartsEmpty) {
  const std::string text = GetParam().text;
  dir.Write("prefs.json", text);
  // Capture starts before the store is made, so an error logged while it loads is counted.
  LogCapture log;
  PreferenceStore store(dir.path);
  EXPECT_EQ(store.GetString("PlayerData", "fresh"), "fresh");
  EXPECT_EQ(log.Count(LogLevel::Error, "prefs.json"), 1);
  EXPECT_EQ(TempDir::Read(dir.path / "prefs.json.corrupt"), text);  // kept whole for a look later
  EXPECT_FALSE(std::filesystem::exists(File()));

  // Once the bad file is out of the way saving works again, and the new file must not disturb the
  // one set aside.
  store.SetString("PlayerData", "new");
  EXPECT_EQ(PreferenceStore(dir.path).GetString("PlayerData"), "new");
  EXPECT_EQ(TempDir::Read(dir.path / "prefs.json.corrupt"), text);
}

// A file counts as corrupt unless it is an object whose values are strings. 1e400 is valid JSON
// syntax but exceeds the largest double, about 1.8e308, so parsing it fails. The binary text
// starts with a NUL and needs its explicit length. The last case is exactly as long as the limit,
// so it is refused by the parser and not for its size. Titles become test names, so they must be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Unreadable, CorruptPreferences,
    testing::Values(CorruptFile{"Truncated", "{\"PlayerData\": \"{\\\"_dic"}, CorruptFile{"Empty", ""},
                    CorruptFile{"NotAnObject", "[\"PlayerData\"]"}, CorruptFile{"NumberValue", "{\"a\": \"x\", \"b\": 1}"},
                    CorruptFile{"NestedValue", "{\"PlayerData\": {\"Level\": 2}}"},
                    CorruptFile{"BrokenUtf8", "{\"a\": \"\xc3\x28\"}"}, CorruptFile{"Binary", std::string("\0\1\2", 3)},
                    CorruptFile{"NumberOutOfRange", "{\"PlayerData\": \"{}\", \"volume\": 1e400}"},
                    CorruptFile{"NestedDeeply", "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}"},
                    CorruptFile{"BracketsUpToTheSizeLimit", std::string(PreferenceStore::kMaxFileBytes, '[')}),
    [](const testing::TestParamInfo<CorruptFile>& param) { return param.param.title; });

// Files that exist but cannot be read now may hold the player's progress: they are left as they
// are, and nothing is saved over them.
struct UnreadableFile {
  const char* title;
  bool needsNonRoot;  // root reads files whatever their permissions
  // Puts the unreadable entry at the path it is given, before the store is opened.
  std::function<void(const std::filesystem::path&)> make;
  // Text the log must contain, so that the player's report names the actual cause.
  const char* reason;
  friend void PrintTo(const UnreadableFile& file, std::ostream* out) { *out << file.title; }
};

class UnreadablePreferences : public PreferenceStoreTest, public testing::WithParamInterface<UnreadableFile> {};

TEST_P(UnreadablePreferences, AreLeftAloneAndNothingIsSavedOverThem) {
  const UnreadableFile& file = GetParam();
  if (file.needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "running as root";
  file.make(File());
  // Reading the type needs no read permission on the file itself, so this works in the permission
  // case too.
  const auto before = std::filesystem::status(File()).type();
  LogCapture log;
  PreferenceStore store(dir.path);
  EXPECT_EQ(store.GetString("PlayerData", "fresh"), "fresh");
  EXPECT_EQ(log.Count(LogLevel::Error, "could not be read"), 1);
  EXPECT_TRUE(log.Contains(file.reason));
  EXPECT_TRUE(log.Contains("nothing is saved this run"));
  EXPECT_FALSE(store.SavingOffReason().empty());

  store.SetString("PlayerData", "new");
  // SetString tries to save by itself, so the error is counted before the explicit Save below is
  // made.
  EXPECT_EQ(log.Count(LogLevel::Error, "could not save"), 1);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_EQ(store.GetString("PlayerData"), "new");  // the run goes on with what it has
  EXPECT_EQ(std::filesystem::status(File()).type(), before);
  EXPECT_EQ(Files(), std::vector<std::string>{"prefs.json"});  // not moved aside, nothing beside it
}

INSTANTIATE_TEST_SUITE_P(
    Unreadable, UnreadablePreferences,
    testing::Values(UnreadableFile{"Directory", false,
                                   [](const std::filesystem::path& file) {
                                     std::filesystem::create_directory(file);
                                     std::ofstream(file / "inside") << "kept";
                                   },
                                   "is a directory"},
                    UnreadableFile{"NoReadPermission", true,
                                   [](const std::filesystem::path& file) {
                                     std::ofstream(file) << R"({"PlayerData": "levels"})";
                                     std::filesystem::permissions(file, std::filesystem::perms::none);
                                   },
                                   "Permission denied"}),
    [](const testing::TestParamInfo<UnreadableFile>& param) { return param.param.title; });

// Each round overwrites the file saved by the round before with new bad text, so three starts fill
// backups 1, 2 and 3.
TEST_F(PreferenceStoreTest, EachBadStartKeepsItsFileUnderANameOfItsOwn) {
  const std::string texts[] = {"{\"PlayerData\": 1e400}", "{\"PlayerData\": ", "[]"};
  for (const std::string& text : texts) {
    dir.Write("prefs.json", text);
    LogCapture log;
    PreferenceStore store(dir.path);
    EXPECT_FALSE(store.HasKey("PlayerData"));
    store.SetString("PlayerData", "fresh");
    // The one error is for the bad file; a second would mean that saving "fresh" had failed.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
  PreferenceStore store(dir.path);
  EXPECT_EQ(TempDir::Read(store.CorruptFile(1)), texts[0]);
  EXPECT_EQ(TempDir::Read(store.CorruptFile(2)), texts[1]);
  EXPECT_EQ(TempDir::Read(store.CorruptFile(3)), texts[2]);
  // Numbers appear from the second backup on; the first is plain prefs.json.corrupt.
  EXPECT_EQ(store.CorruptFile(2).filename(), "prefs.json.corrupt.2");
  EXPECT_EQ(store.GetString("PlayerData"), "fresh");
}

TEST_F(PreferenceStoreTest, WhenEveryBackupNameIsTakenTheBadFileStaysAndNothingIsSaved) {
  // This store only supplies the backup names. It is made before the bad file is written, so it
  // cannot move that file aside.
  PreferenceStore names(dir.path);
  for (int n = 1; n <= PreferenceStore::kMaxCorruptKept; ++n) dir.Write(names.CorruptFile(n).filename(), "old");
  dir.Write("prefs.json", "{\"PlayerData\": ");
  LogCapture log;
  PreferenceStore store(dir.path);
  EXPECT_FALSE(store.HasKey("PlayerData"));
  EXPECT_EQ(log.Count(LogLevel::Error, "are taken"), 1);
  EXPECT_TRUE(log.Contains("it is left in place"));
  store.SetString("PlayerData", "fresh");
  EXPECT_EQ(log.Count(LogLevel::Error, "could not save"), 1);
  // With no free name the bad file must survive the attempted save as well, since it is the only
  // copy.
  EXPECT_EQ(TempDir::Read(File()), "{\"PlayerData\": ");
  for (int n = 1; n <= PreferenceStore::kMaxCorruptKept; ++n) EXPECT_EQ(TempDir::Read(names.CorruptFile(n)), "old");
}

// A sparse file: 300 MB long, nothing on disk. Refused by its size, never read.
TEST_F(PreferenceStoreTest, AFileOverTheSizeLimitIsMovedAsideUnread) {
  dir.Write("prefs.json", "");
  // 300 * 1024 * 1024 is the 314572800 expected in the log, and the limit of 4194304 is 4 * 1024 *
  // 1024.
  std::filesystem::resize_file(File(), 300u * 1024 * 1024);
  LogCapture log;
  PreferenceStore store(dir.path);
  EXPECT_FALSE(store.HasKey("PlayerData"));
  EXPECT_EQ(log.Count(LogLevel::Error, "314572800 bytes, over the limit of 4194304 bytes"), 1);
  EXPECT_EQ(std::filesystem::file_size(store.CorruptFile(1)), 300u * 1024 * 1024);
  store.SetString("PlayerData", "fresh");
  EXPECT_EQ(PreferenceStore(dir.path).GetString("PlayerData"), "fresh");
}

TEST_F(PreferenceStoreTest, ASaveOverTheSizeLimitIsRefusedAndTheFileKept) {
  PreferenceStore store(dir.path);
  store.SetString("PlayerData", "old");
  const std::string before = TempDir::Read(File());
  LogCapture log;
  // The value alone fills the limit, so the key, quotes and braces around it push the file over.
  store.SetString("PlayerData", std::string(PreferenceStore::kMaxFileBytes, 'n'));
  EXPECT_EQ(log.Count(LogLevel::Error, "over the limit of 4194304 bytes"), 1);
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_EQ(TempDir::Read(File()), before);
  // Replacing the value brings the contents under the limit, so the next save succeeds and clears
  // the unsaved state.
  store.SetString("PlayerData", "small again");
  EXPECT_FALSE(store.HasUnsavedChanges());
  EXPECT_EQ(PreferenceStore(dir.path).GetString("PlayerData"), "small again");
}

// Lowers the file-size limit so that every write past `bytes` fails, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write fails
    // with EFBIG and the store can handle the error.
    previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered; the hard limit stays as it was, so the destructor may raise
    // the soft one again without privileges.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    // The limit is lifted before the old handler returns, so no write can raise the signal in
    // between.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);
  }
  // A copy would restore the limit a second time, possibly while another instance still relies on
  // it.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved{};
  void (*previousHandler)(int) = nullptr;
};

TEST_F(PreferenceStoreTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  PreferenceStore store(dir.path);
  store.SetString("PlayerData", "old");
  const std::string before = TempDir::Read(File());
  {
    // The limit covers the whole process, so it is held only for this block and is gone before the
    // files are checked.
    FileSizeLimit limit(8);
    LogCapture log;
    store.SetString("PlayerData", std::string(4096, 'n'));
    EXPECT_EQ(log.Count(LogLevel::Error, "could not save"), 1);
    EXPECT_FALSE(store.Save());
  }
  EXPECT_EQ(TempDir::Read(File()), before);
  EXPECT_EQ(Files(), std::vector<std::string>{"prefs.json"});
  EXPECT_EQ(PreferenceStore(dir.path).GetString("PlayerData"), "old");

  // The change is still held and reaches the file once writing works again.
  EXPECT_EQ(store.GetString("PlayerData"), std::string(4096, 'n'));
  // No new SetString is needed: the value that failed to save is still pending and Save writes it.
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(PreferenceStore(dir.path).GetString("PlayerData"), std::string(4096, 'n'));
}

TEST_F(PreferenceStoreTest, ADirectoryThatCannotBeMadeIsLoggedNotFatal) {
  dir.Write("blocker", "a file where a folder should be");
  // The parent of this path is a regular file, so the directory cannot be created. Capture starts
  // after the constructor, so only what SetString logs is counted.
  PreferenceStore store(dir.path / "blocker" / "crater");
  LogCapture log;
  store.SetString("k", "v");
  EXPECT_EQ(log.Count(LogLevel::Error, "could not save"), 1);
  EXPECT_EQ(store.GetString("k"), "v");
}

TEST_F(PreferenceStoreTest, LeftoversOfAnInterruptedSaveAreIgnoredAndRemoved) {
  PreferenceStore(dir.path).SetString("PlayerData", "complete");
  // The name has the prefix of the store's own temporary files, which is how a leftover is told
  // from other files in the directory.
  const std::string leftover = AtomicFile::TemporaryPrefix(File()) + "a1b2c3";
  dir.Write(leftover, "{\"PlayerData\": \"half");
  PreferenceStore store(dir.path);
  EXPECT_EQ(store.GetString("PlayerData"), "complete");
  EXPECT_EQ(Files(), std::vector<std::string>{"prefs.json"});
}

TEST_F(PreferenceStoreTest, PlayerPrefsUseTheApplicationsDataDirectoryByDefault) {
  // The old application is destroyed first; otherwise make_unique would build the new one while
  // the old still existed.
  app.reset();
  Application::Options options;
  options.dataDir = dir.path / "data";
  app = std::make_unique<Application>(options);
  // An empty path selects the application's data directory, as the read through a separate store
  // below confirms.
  PlayerPrefs::SetDirectory({});
  PlayerPrefs::SetString("PlayerData", "{}");
  EXPECT_TRUE(PlayerPrefs::HasKey("PlayerData"));
  EXPECT_EQ(PreferenceStore(dir.path / "data").GetString("PlayerData"), "{}");

  // Changing the directory must also drop the values already loaded, or PlayerData would still be
  // found.
  PlayerPrefs::SetDirectory(dir.path / "chosen");
  EXPECT_FALSE(PlayerPrefs::HasKey("PlayerData"));
  PlayerPrefs::SetString("a", "b");
  EXPECT_TRUE(std::filesystem::exists(dir.path / "chosen" / "prefs.json"));
  PlayerPrefs::DeleteAll();
  EXPECT_EQ(PlayerPrefs::GetString("a", "none"), "none");
  EXPECT_TRUE(PlayerPrefs::Save());
  // PlayerPrefs is used through static calls, so the chosen directory would otherwise carry over
  // into later tests in the same process.
  PlayerPrefs::SetDirectory({});
}

}  // namespace
}  // namespace engine
