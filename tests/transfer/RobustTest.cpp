// The tool's settings file whatever the user puts there: any size, any bytes, a link to an endless
// device. A press then explains itself in one box and sends nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>

#include "Support.h"
#include "transfer/Unit1.h"

namespace transfer::test {
namespace {

namespace fs = std::filesystem;

TEST(RobustSettings, AnySizeOrContentIsAnsweredByOneBoxAndNothingIsSent) {
  TScratchDir dir;
  TLocalServer server(TLocalServer::TReply::Ok);
  const std::string good = SettingsText(server.Host());
  // The fixed seed makes the 3000 junk bytes the same on every run.
  std::mt19937 random(3);
  auto junk = [&](size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(random());
    return s;
  };
  struct Case {
    const char* Name;
    std::string Text;  // the file's content; unused for the link
    bool LinkToZero;
    const char* Mentions;
  };
  // Each message names its reason. The empty file lacks its keys, junk fails on its first line,
  // and the oversized file is refused for its size whatever its lines hold. The link to /dev/zero
  // is refused as not a regular file rather than read.
  const Case cases[] = {
      {"empty", "", false, "is missing"},
      {"binary junk", junk(3000), false, "line 1"},
      {"good lines after a megabyte of comments", std::string(1 << 20, '#') + "\n" + good, false,
       "larger than"},
      {"a link to an endless device", "", true, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path conf = dir.Path() / "Transfer.conf";
    fs::remove(conf);
    if (c.LinkToZero)
      fs::create_symlink("/dev/zero", conf);
    else
      std::ofstream(conf, std::ios::binary) << c.Text;
    WriteScoreFile("Data.qvs", "VorkhanSarveth", 1234);
    TFakeControls controls;
    controls.Edits[0] = "Pilot";
    // The form only gets the path; the settings are read at the press, so the box comes from
    // Button1Click.
    TForm1 form(controls, conf.string());
    form.FormCreate();
    form.Button1Click();
    ASSERT_EQ(controls.Boxes.size(), 1u);
    EXPECT_EQ(controls.Boxes[0].second, "Transfer: Error");
    EXPECT_NE(controls.Boxes[0].first.find(c.Mentions), std::string::npos) << controls.Boxes[0].first;
    EXPECT_TRUE(controls.Memo.empty());
    EXPECT_TRUE(controls.Button1Enabled);
  }
  EXPECT_TRUE(server.Requests().empty());
  // The same file mended: the next press sends.
  fs::remove(dir.Path() / "Transfer.conf");
  std::ofstream(dir.Path() / "Transfer.conf") << good;
  TFakeControls controls;
  controls.Edits[0] = "Pilot";
  TForm1 form(controls, (dir.Path() / "Transfer.conf").string());
  form.FormCreate();
  form.Button1Click();
  EXPECT_TRUE(controls.Boxes.empty());
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(RobustSettings, APipeOrAFolderAsTheSettingsFileIsRefusedAtOnce) {
  TScratchDir dir;
  TLocalServer server(TLocalServer::TReply::Ok);
  WriteScoreFile("Data.qvs", "VorkhanSarveth", 1234);
  const fs::path conf = dir.Path() / "Transfer.conf";
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "named pipe" : "folder");
    fs::remove_all(conf);
    if (pipe)
      ASSERT_EQ(::mkfifo(conf.c_str(), 0644), 0);
    else
      fs::create_directory(conf);
    TFakeControls controls;
    controls.Edits[0] = "Pilot";
    TForm1 form(controls, conf.string());
    form.FormCreate();
    // The press runs on another thread, so a press blocked opening the pipe, which waits for a
    // writer, cannot hang the test.
    auto press = std::async(std::launch::async, [&] { form.Button1Click(); });
    if (press.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // A writer lets the blocked open return, so that the test can end.
      const int fd = ::open(conf.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      // The press must end before the loop goes on, because it uses form and controls by
      // reference.
      press.wait();
      ADD_FAILURE() << "the press waited for a writer";
    }
    ASSERT_EQ(controls.Boxes.size(), 1u);
    // A pipe and a folder get the same exact message naming the path.
    EXPECT_EQ(controls.Boxes[0].first, "Bad settings file \"" + conf.string() + "\", not a regular file");
    EXPECT_TRUE(controls.Memo.empty());
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST(RobustScoreFile, APipeNamedLikeTheScoreFileDoesNotHoldThePress) {
  TScratchDir dir;
  TFakeControls controls;
  TForm1 form(controls, WriteSettings("scores.example.invalid"));
  form.FormCreate();
  // A FIFO takes the top score file's name. The search must pass it over without waiting on it and
  // take the nested file.
  ASSERT_EQ(::mkfifo("Data.qvs", 0644), 0);
  WriteScoreFile("Data/Data.qvs", "VorkhanSarveth", 321);
  EXPECT_TRUE(form.LoadScore()) << "the pipe is passed over like a short file";
  EXPECT_EQ(form.ScoreFileName, "Data\\Data.qvs");
  EXPECT_EQ(form.UploadScore, 321);
}

}  // namespace
}  // namespace transfer::test
