/*
 * Tests the typed-record file class and the save helpers against a real folder on disk. Each test
 * gets its own empty folder and makes it the current directory, so relative backslash names such
 * as "Data\\Data.qvs" land inside it. TTypedFile is driven in a fixed order: AssignFile, then
 * Rewrite or ResetReadOnly with a record size, then whole-record Read or Write, then CloseFile.
 * Every failure is expected as an EInOutError whose text names the file. TFileSizeLimit, mkfifo,
 * /dev/full, RunAsNobody and forked children that are killed mid-save supply the failure cases for
 * WriteFileSafely and MoveFileAside.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/App.h"
#include "tests/support/AsNobody.h"

namespace fs = std::filesystem;

namespace {

class TypedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and sibling tests apart, and remove_all
    // clears anything a crashed earlier run left under the same name.
    Dir = fs::temp_directory_path() / ("starfray-files-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir / "Data");
    // Relative file names in the tests resolve against the current directory, so this is what
    // places every file inside Dir.
    fs::current_path(Dir);
  }
  void TearDown() override {
    // Leaves Dir before deleting it, so the process is not left standing in a removed directory.
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(Dir);
  }

  static void Put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string Get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every name in the folder, to see that no temporary file is left behind.
  static std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    // Sorted so that comparisons with expected name lists do not depend on the order the directory
    // hands out entries.
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path Dir;
};

// Keeps writes below a size limit for the scope, with the limit's signal ignored so that the
// write fails with an error instead of ending the process.
class TFileSizeLimit {
 public:
  // Only the soft limit changes; the hard limit is copied from FOld. With SIGXFSZ ignored, a write
  // past the limit fails with an error the file code can report instead of killing the test
  // process.
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = FOld;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~TFileSizeLimit() {
    // The limit is restored before the handler, so no write can hit the small limit once the
    // signal is no longer ignored.
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }

 private:
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
};

// Two 4-byte records give the 8 bytes "abcdefgh". Reading back with a record size of 4 yields only
// the first record, even though the file holds more.
TEST_F(TypedFileTest, RecordsWrittenAreReadBackAndALongerFileGivesItsFirstRecord) {
  TTypedFile f;
  f.AssignFile("Data\\Data.qvs");
  f.Rewrite(4);
  f.Write("abcd");
  f.Write("efgh");
  f.CloseFile();
  EXPECT_EQ(Get("Data/Data.qvs"), "abcdefgh");

  std::array<char, 4> rec{};
  f.ResetReadOnly(4);
  f.Read(rec.data());
  f.CloseFile();
  EXPECT_EQ(std::string(rec.data(), 4), "abcd");

  f.Rewrite(4);  // empties the file
  f.CloseFile();
  EXPECT_EQ(Get("Data/Data.qvs"), "");
}

// The file holds 20 bytes but the record is 40, so Read must throw while still copying the 20
// bytes it found: rec[0..19] match the file and rec[20..39] keep the fill.
TEST_F(TypedFileTest, AShortReadKeepsTheBytesFoundAndRaises) {
  Put("Data/Data.qvs", std::string("\x0eVorkhanSarveth\x01\x02\x03\x04\x05", 20));
  std::array<uint8_t, 40> rec;
  // The 0xAA fill marks the bytes the short read must leave untouched.
  rec.fill(0xAA);
  TTypedFile f;
  f.AssignFile("Data\\Data.qvs");
  f.ResetReadOnly(40);
  EXPECT_THROW(f.Read(rec.data()), EInOutError);
  EXPECT_EQ(rec[0], 14);
  EXPECT_EQ(rec[1], 'V');
  EXPECT_EQ(rec[19], 5);
  EXPECT_EQ(rec[20], 0xAA);
  EXPECT_EQ(rec[39], 0xAA);
  f.CloseFile();
}

TEST_F(TypedFileTest, EveryFailedOperationRaisesNamingTheFile) {
  Put("NotAFolder", "x");
  TTypedFile f;
  // The lambda returns true only for an EInOutError whose message contains the name; any other
  // exception escapes and fails the test.
  const auto raises = [](auto op, const std::string& name) {
    try {
      op();
    } catch (const EInOutError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
      return true;
    }
    return false;
  };
  f.AssignFile("Data\\Missing.qvs");
  EXPECT_TRUE(raises([&] { f.ResetReadOnly(40); }, "Data\\Missing.qvs"));
  f.AssignFile("NoFolder\\Data.qvs");
  EXPECT_TRUE(raises([&] { f.Rewrite(40); }, "NoFolder\\Data.qvs"));
  f.AssignFile("NotAFolder\\Data.qvs");
  EXPECT_TRUE(raises([&] { f.Rewrite(40); }, "NotAFolder\\Data.qvs"));
  char rec[40] = {};
  // After the failed Rewrite the file is not open, yet Read, Write and CloseFile must still raise
  // and name the last assigned file.
  EXPECT_TRUE(raises([&] { f.Read(rec); }, "NotAFolder"));   // not open
  EXPECT_TRUE(raises([&] { f.Write(rec); }, "NotAFolder"));  // not open
  EXPECT_TRUE(raises([&] { f.CloseFile(); }, "NotAFolder"));

  // A device that takes nothing: the write fails.
  f.AssignFile("/dev/full");
  // /dev/full accepts the open and fails every write, so Rewrite succeeds and only Write raises.
  f.Rewrite(40);
  EXPECT_TRUE(raises([&] { f.Write(rec); }, "/dev/full"));
  f.CloseFile();
}

TEST_F(TypedFileTest, AWriteBeyondTheFileSizeLimitRaises) {
  TTypedFile f;
  f.AssignFile("Data\\Data.qvs");
  f.Rewrite(40);
  char rec[40] = {};
  {
    // With a 50-byte limit the first 40-byte record fits, and the second, which would reach 80
    // bytes, must fail.
    TFileSizeLimit limit(50);
    f.Write(rec);
    EXPECT_THROW(f.Write(rec), EInOutError);
  }
  f.CloseFile();
}

// A FIFO opened for reading would block until a writer appears, so ResetReadOnly must reject it
// without opening; a directory under the name is rejected the same way.
TEST_F(TypedFileTest, APipeIsRefusedAtOnceInsteadOfHoldingTheRead) {
  ASSERT_EQ(::mkfifo("Data/Data.qvs", 0666), 0);
  TTypedFile f;
  f.AssignFile("Data\\Data.qvs");
  EXPECT_THROW(f.ResetReadOnly(40), EInOutError);
  fs::create_directory("Data/Folder.qvs");
  f.AssignFile("Data\\Folder.qvs");
  EXPECT_THROW(f.ResetReadOnly(40), EInOutError);
}

// A 100-byte file replaced by 3 bytes must keep no trailing 'o's and must keep its 0640 mode. A
// zero-length save still creates Fresh.qvs.
TEST_F(TypedFileTest, WriteFileSafelyReplacesTheWholeContentAndKeepsTheMode) {
  Put("Data/Data.qvs", std::string(100, 'o'));
  fs::permissions("Data/Data.qvs", fs::perms(0640));
  WriteFileSafely("Data\\Data.qvs", "new", 3);
  EXPECT_EQ(Get("Data/Data.qvs"), "new");
  EXPECT_EQ(fs::status("Data/Data.qvs").permissions(), fs::perms(0640));
  WriteFileSafely("Data\\Fresh.qvs", "", 0);
  // A temporary that an interrupted save left is taken again and leaves with the next save.
  Put("Data/Data.qvs.tmp", std::string(500, 's'));
  WriteFileSafely("Data\\Data.qvs", "again", 5);
  EXPECT_EQ(Get("Data/Data.qvs"), "again");
  // Only the two real files remain: the 500-byte leftover Data.qvs.tmp was reused and removed by
  // the save.
  EXPECT_EQ(Names("Data"), (std::vector<std::string>{"Data.qvs", "Fresh.qvs"}));
}

// The save writes through the link into its target, leaves the link in place, keeps the target's
// 0600 mode and leaves no temporary next to the target.
TEST_F(TypedFileTest, ASymbolicLinkIsFollowedAndStaysALink) {
  fs::create_directories("Saves");
  Put("Saves/score.qvs", "old");
  fs::permissions("Saves/score.qvs", fs::perms(0600));
  fs::create_symlink("../Saves/score.qvs", "Data/Data.qvs");
  WriteFileSafely("Data\\Data.qvs", "new", 3);
  EXPECT_TRUE(fs::is_symlink("Data/Data.qvs"));
  EXPECT_EQ(Get("Saves/score.qvs"), "new");
  EXPECT_EQ(fs::status("Saves/score.qvs").permissions(), fs::perms(0600));
  EXPECT_EQ(Names("Saves"), std::vector<std::string>{"score.qvs"});
  // A link whose file is not there yet makes the file.
  fs::create_symlink("../Saves/later.qvs", "Data/Later.qvs");
  WriteFileSafely("Data\\Later.qvs", "x", 1);
  EXPECT_TRUE(fs::is_symlink("Data/Later.qvs"));
  EXPECT_EQ(Get("Saves/later.qvs"), "x");
}

TEST_F(TypedFileTest, FileModesHoldForAnOrdinaryUser) {
  const std::string old(40, 'o');
  Put("Data/ReadOnly.qvs", old);
  fs::permissions("Data/ReadOnly.qvs", fs::perms(0444));
  fs::create_directories("Locked");
  Put("Locked/Data.qvs", old);
  fs::permissions("Locked/Data.qvs", fs::perms(0620));
  // Every check runs inside RunAsNobody, and the test passes only if that call returns true.
  EXPECT_TRUE(synthetic::RunAsNobody(Dir.string(), [&] {
    // A read-only file is never replaced, and stays as it was.
    EXPECT_THROW(WriteFileSafely("Data\\ReadOnly.qvs", "new", 3), EInOutError);
    EXPECT_EQ(Get("Data/ReadOnly.qvs"), old);
    EXPECT_EQ(fs::status("Data/ReadOnly.qvs").permissions(), fs::perms(0444));
    // An empty result means MoveFileAside moved nothing.
    EXPECT_EQ(MoveFileAside("Data\\ReadOnly.qvs", ".bad"), "");
    // A writable file in a folder that takes no new file is written in place, cut to its new size.
    fs::permissions("Locked", fs::perms(0555));
    WriteFileSafely("Locked\\Data.qvs", "new", 3);
    EXPECT_EQ(Get("Locked/Data.qvs"), "new");
    EXPECT_EQ(fs::status("Locked/Data.qvs").permissions(), fs::perms(0620));
    EXPECT_EQ(Names("Locked"), std::vector<std::string>{"Data.qvs"});
    EXPECT_EQ(MoveFileAside("Locked\\Data.qvs", ".bad"), "");
    // No file at all where no file can be made.
    EXPECT_THROW(WriteFileSafely("Locked\\Fresh.qvs", "x", 1), EInOutError);
    // Gives the folder its write permission back so TearDown's remove_all can delete its contents.
    fs::permissions("Locked", fs::perms(0755));
  }));
}

TEST_F(TypedFileTest, AFailedSaveLeavesTheOldFileAndNoTemporary) {
  const std::string old(40, 'o');
  Put("Data/Data.qvs", old);
  const std::string big(4096, 'n');

  {  // the new content does not fit
    // A 4096-byte save under a 1000-byte limit must fail, and the 40-byte original must survive
    // with no temporary beside it.
    TFileSizeLimit limit(1000);
    EXPECT_THROW(WriteFileSafely("Data\\Data.qvs", big.data(), big.size()), EInOutError);
  }
  EXPECT_EQ(Get("Data/Data.qvs"), old);
  EXPECT_EQ(Names("Data"), std::vector<std::string>{"Data.qvs"});

  // Neither a folder nor a pipe under the name is written, and a pipe does not hold the save.
  fs::create_directory("Data/Folder.qvs");
  EXPECT_THROW(WriteFileSafely("Data\\Folder.qvs", "x", 1), EInOutError);
  ASSERT_EQ(::mkfifo("Data/Pipe.qvs", 0666), 0);
  EXPECT_THROW(WriteFileSafely("Data\\Pipe.qvs", "x", 1), EInOutError);
  // The folder and the pipe are still there, and no temporary was created for either.
  EXPECT_EQ(Names("Data"), (std::vector<std::string>{"Data.qvs", "Folder.qvs", "Pipe.qvs"}));

  try {
    WriteFileSafely("Missing\\Data.qvs", "x", 1);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    // The error names the file as the caller wrote it, with its backslash.
    EXPECT_NE(std::string(e.what()).find("Missing\\Data.qvs"), std::string::npos) << e.what();
  }
}

// Each round forks a child that saves records a and b in turn without end, and kills it after 200
// to 1099 microseconds. For example, round 30 waits 200 + (1110 % 900) = 410. After every kill the
// file must be exactly one whole record.
TEST_F(TypedFileTest, SavesKilledHalfwayLeaveAWholeRecordAndNoPileOfTemporaries) {
  const std::string a(40, 'a'), b(40, 'b');
  Put("Data/Data.qvs", a);
  for (int round = 0; round < 200; ++round) {
    // Flushing before fork keeps buffered output from being written a second time by the child.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        for (int i = 0;; ++i) WriteFileSafely("Data\\Data.qvs", (i % 2 ? a : b).data(), 40);
      } catch (...) {
        ::_exit(1);
      }
    }
    ::usleep(useconds_t(200 + (round * 37) % 900));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::string now = Get("Data/Data.qvs");
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
  const std::vector<std::string> names = Names("Data");
  // At most one leftover temporary may remain next to Data.qvs. Since Data.qvs sorts first in the
  // list, front() must be the file itself.
  EXPECT_LE(names.size(), 2u) << names.back();
  EXPECT_EQ(names.front(), "Data.qvs");
}

// The second move finds Data.qvs.bad taken and picks Data.qvs.bad2, so the first copy keeps
// "first". With nothing left, or with only a directory under the name, the call returns "" and
// moves nothing.
TEST_F(TypedFileTest, AFileMovedAsideNeverReplacesOneMovedBefore) {
  Put("Data/Data.qvs", "first");
  EXPECT_EQ(MoveFileAside("Data\\Data.qvs", ".bad"), "Data\\Data.qvs.bad");
  Put("Data/Data.qvs", "second");
  EXPECT_EQ(MoveFileAside("Data\\Data.qvs", ".bad"), "Data\\Data.qvs.bad2");
  EXPECT_EQ(Get("Data/Data.qvs.bad"), "first");
  EXPECT_EQ(Get("Data/Data.qvs.bad2"), "second");
  EXPECT_EQ(MoveFileAside("Data\\Data.qvs", ".bad"), "") << "nothing there";
  fs::create_directory("Data/Data.qvs");
  EXPECT_EQ(MoveFileAside("Data\\Data.qvs", ".bad"), "") << "only a plain file is moved";
  EXPECT_TRUE(fs::is_directory("Data/Data.qvs"));
}

}  // namespace
