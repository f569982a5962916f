#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/App.h"

namespace fs = std::filesystem;

namespace {

class TypedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("starfray-files-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir / "Data");
    fs::current_path(Dir);
  }
  void TearDown() override {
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
  explicit TFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = FOld;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }

 private:
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
};

TEST_F(TypedFileTest, RecordsWrittenAreReadBackAndALongerFileGivesItsFirstRecord) {
  TTypedFile f;
  f.AssignFile("Data\\Data.qvs");
  f.Rewrite(4);
  f.Write("abcd");
  f.Write("efgh");
  f.CloseFile();
  EXPECT_EQ(Get("Data/Data.qvs"), "abcdefgh");

  std::array<char, 4> rec{};
  f.Reset(4);
  f.Read(rec.data());
  f.CloseFile();
  EXPECT_EQ(std::string(rec.data(), 4), "abcd");

  f.Rewrite(4);  // empties the file
  f.CloseFile();
  EXPECT_EQ(Get("Data/Data.qvs"), "");
}

TEST_F(TypedFileTest, AShortReadKeepsTheBytesFoundAndRaises) {
  Put("Data/Data.qvs", std::string("\x0eVorkhanSarveth\x01\x02\x03\x04\x05", 20));
  std::array<uint8_t, 40> rec;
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
  EXPECT_TRUE(raises([&] { f.Reset(40); }, "Data\\Missing.qvs"));
  EXPECT_TRUE(raises([&] { f.ResetReadOnly(40); }, "Data\\Missing.qvs"));
  f.AssignFile("NoFolder\\Data.qvs");
  EXPECT_TRUE(raises([&] { f.Rewrite(40); }, "NoFolder\\Data.qvs"));
  f.AssignFile("NotAFolder\\Data.qvs");
  EXPECT_TRUE(raises([&] { f.Rewrite(40); }, "NotAFolder\\Data.qvs"));
  char rec[40] = {};
  EXPECT_TRUE(raises([&] { f.Read(rec); }, "NotAFolder"));   // not open
  EXPECT_TRUE(raises([&] { f.Write(rec); }, "NotAFolder"));  // not open
  EXPECT_TRUE(raises([&] { f.CloseFile(); }, "NotAFolder"));

  // A device that takes nothing: the write fails.
  f.AssignFile("/dev/full");
  f.Reset(40);
  EXPECT_TRUE(raises([&] { f.Write(rec); }, "/dev/full"));
  f.CloseFile();
}

TEST_F(TypedFileTest, AWriteBeyondTheFileSizeLimitRaises) {
  TTypedFile f;
  f.AssignFile("Data\\Data.qvs");
  f.Rewrite(40);
  char rec[40] = {};
  {
    TFileSizeLimit limit(50);
    f.Write(rec);
    EXPECT_THROW(f.Write(rec), EInOutError);
  }
  f.CloseFile();
}

TEST_F(TypedFileTest, WriteFileAtomicallyReplacesTheWholeContent) {
  Put("Data/Data.qvs", std::string(100, 'o'));
  WriteFileAtomically("Data\\Data.qvs", "new", 3);
  EXPECT_EQ(Get("Data/Data.qvs"), "new");
  WriteFileAtomically("Data\\Fresh.qvs", "", 0);
  EXPECT_EQ(Names("Data"), (std::vector<std::string>{"Data.qvs", "Fresh.qvs"}));
}

TEST_F(TypedFileTest, AFailingAtomicWriteLeavesTheOldFileAndNoTemporary) {
  const std::string old(40, 'o');
  Put("Data/Data.qvs", old);
  const std::string big(4096, 'n');

  {  // the new content does not fit
    TFileSizeLimit limit(1000);
    EXPECT_THROW(WriteFileAtomically("Data\\Data.qvs", big.data(), big.size()), EInOutError);
  }
  EXPECT_EQ(Get("Data/Data.qvs"), old);
  EXPECT_EQ(Names("Data"), std::vector<std::string>{"Data.qvs"});

  // The temporary's name is taken by a folder: it cannot be created.
  const std::string temp = "Data/Data.qvs.tmp" + std::to_string(::getpid());
  fs::create_directory(temp);
  EXPECT_THROW(WriteFileAtomically("Data\\Data.qvs", "x", 1), EInOutError);
  EXPECT_EQ(Get("Data/Data.qvs"), old);
  fs::remove(temp);

  // The target is a folder: the rename fails after the temporary was written.
  fs::create_directory("Data/Folder.qvs");
  EXPECT_THROW(WriteFileAtomically("Data\\Folder.qvs", "x", 1), EInOutError);
  EXPECT_EQ(Names("Data"), (std::vector<std::string>{"Data.qvs", "Folder.qvs"}));

  try {
    WriteFileAtomically("Missing\\Data.qvs", "x", 1);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("Missing\\Data.qvs"), std::string::npos) << e.what();
  }
}

}  // namespace
