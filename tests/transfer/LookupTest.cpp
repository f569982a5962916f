// Finding, reading and recognising the score file, and the check value.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "Support.h"
#include "transfer/Unit1.h"

namespace transfer::test {
namespace {

namespace fs = std::filesystem;

// FormCreate runs before every test body, so each test starts with a created form whose settings
// name a score host under .invalid, a name that never resolves.
class Lookup : public ::testing::Test {
 protected:
  TScratchDir Dir;
  TFakeControls Controls;
  TForm1 Form{Controls, WriteSettings("scores.example.invalid")};
  void SetUp() override { Form.FormCreate(); }
};

TEST_F(Lookup, SearchOrderOfTheTwoNames) {
  struct Case {
    const char* Name;
    bool Top;           // write "Data.qvs"
    size_t TopSize;     // its length in bytes
    const char* TopId;  // its identifier
    bool Nested;        // write "Data/Data.qvs" (score 222)
    bool Loaded;
    int32_t Score;
    const char* FileName;
    int Boxes;
  };
  // The top file needs at least 40 bytes. With 20 bytes it is passed over for the nested one, and
  // with 64 only its first 40 are read. A 40-byte top file with an unknown identifier ends the
  // search with one box instead of falling back to the nested file.
  const Case cases[] = {
      {"top file wins over the nested one", true, 40, "VorkhanSarveth", true, true, 111, "Data.qvs", 0},
      {"nested file when no top file", false, 40, "", true, true, 222, "Data\\Data.qvs", 0},
      {"short top file passed over silently", true, 20, "VorkhanSarveth", true, true, 222, "Data\\Data.qvs",
       0},
      {"longer top file: first 40 bytes", true, 64, "VorkhanSarveth", true, true, 111, "Data.qvs", 0},
      {"bad top file hides the nested one", true, 40, "Unknown", true, false, 0, "Data.qvs", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both candidates are removed and FileLoaded is cleared, because a form that has loaded a file
    // rereads that file instead of searching again.
    fs::remove("Data.qvs");
    fs::remove_all("Data");
    Form.FileLoaded = false;
    Controls.Boxes.clear();
    if (c.Top) WriteScoreFile("Data.qvs", c.TopId, 111, c.TopSize);
    if (c.Nested) WriteScoreFile("Data/Data.qvs", "VorkhanSarveth", 222);
    EXPECT_EQ(Form.LoadScore(), c.Loaded);
    EXPECT_EQ(Form.FileLoaded, c.Loaded);
    EXPECT_EQ(Form.ScoreFileName, c.FileName);
    EXPECT_EQ(Controls.Boxes.size(), static_cast<size_t>(c.Boxes));
    // No case opens the file dialog, since every case writes the nested file.
    EXPECT_EQ(Controls.DialogsShown, 0);
    if (c.Loaded) {
      EXPECT_EQ(Form.UploadScore, c.Score);
    }
  }
}

TEST_F(Lookup, BadFormatEveryPressAndTheSearchStartsAgain) {
  WriteScoreFile("Data.qvs", "Unknown", 5);
  WriteScoreFile("Data/Data.qvs", "VorkhanSarveth", 9);
  // A good nested file does not rescue a bad top file. Each press shows the same box again and, as
  // nothing loaded, starts the search again, so a mended top file is taken on the next press.
  for (int press = 0; press < 2; ++press) {
    EXPECT_FALSE(Form.LoadScore());
    ASSERT_EQ(Controls.Boxes.size(), static_cast<size_t>(press + 1));
    EXPECT_EQ(Controls.Boxes.back().first, "Cannot read file data, file has bad format or is corrupted!!!");
    EXPECT_EQ(Controls.Boxes.back().second, "Transfer: Error");
  }
  // Once the top file is mended the next press searches and takes it.
  WriteScoreFile("Data.qvs", "VorkhanSarveth", 5);
  EXPECT_TRUE(Form.LoadScore());
  EXPECT_EQ(Form.UploadScore, 5);
}

TEST_F(Lookup, ReadOnlyFileDoesNotCountAsFound) {
  WriteScoreFile("Data.qvs", "VorkhanSarveth", 111);
  WriteScoreFile("Data/Data.qvs", "VorkhanSarveth", 222);
  // Root ignores file modes, so the lookup runs as an ordinary user. The nested score 222 is
  // expected, which means a top file that cannot be written is passed over like a missing one.
  // AsOrdinaryUser also yields false when the user cannot be changed.
  chmod("Data.qvs", 0444);
  EXPECT_TRUE(AsOrdinaryUser(Dir.Path(), [&] {
    return Form.LoadScore() && Form.UploadScore == 222 && Form.ScoreFileName == "Data\\Data.qvs";
  })) << "the read-only top file was taken, or the user could not be changed";
}

TEST_F(Lookup, TheSearchStartsFromTheFolderItIsGiven) {
  // The current directory holds a file of its own, which the search from elsewhere never sees.
  WriteScoreFile("Data.qvs", "VorkhanSarveth", 999);
  const fs::path program = Dir.Path() / "program";
  WriteScoreFile(program / "Data" / "Data.qvs", "VorkhanSarveth", 222);
  // The given folder replaces the current directory as the place both names are tried from, so the
  // 999 file in the current directory is never read.
  Form.SearchFolder = program.string() + "/";
  ASSERT_TRUE(Form.LoadScore());
  EXPECT_EQ(Form.UploadScore, 222);
  EXPECT_EQ(Form.ScoreFileName, "Data\\Data.qvs");

  WriteScoreFile(program / "Data.qvs", "VorkhanSarveth", 111);
  // FileLoaded is cleared after the top file is added; otherwise the press would reread
  // Data\\Data.qvs without searching.
  Form.FileLoaded = false;
  ASSERT_TRUE(Form.LoadScore());
  EXPECT_EQ(Form.UploadScore, 111) << "the top name first, as from the current directory";
  EXPECT_EQ(Form.ScoreFileName, "Data.qvs");
}

TEST_F(Lookup, FileLoadedRereadsTheSameFileWithoutSearching) {
  WriteScoreFile("Data/Data.qvs", "VorkhanSarveth", 222);
  ASSERT_TRUE(Form.LoadScore());
  // A new top file is not looked at; a changed score in the loaded file is.
  WriteScoreFile("Data.qvs", "VorkhanSarveth", 111);
  WriteScoreFile("Data/Data.qvs", "VorkhanSarveth", 333);
  ASSERT_TRUE(Form.LoadScore());
  EXPECT_EQ(Form.UploadScore, 333);
  EXPECT_EQ(Form.ScoreFileName, "Data\\Data.qvs");

  // Gone: the re-read raises, the flag stays, and the press ends in the default error box.
  fs::remove("Data/Data.qvs");
  EXPECT_THROW((void)Form.LoadScore(), EInOutError);
  EXPECT_TRUE(Form.FileLoaded);
  Controls.Edits[0] = "Pilot";
  // The error escapes Button1Click and is handed to Application().HandleException, which gives the
  // box checked below. The status list stays empty and the button ends enabled.
  try {
    Form.Button1Click();
    ADD_FAILURE() << "the press should raise";
  } catch (const std::exception& e) {
    Application().HandleException(Controls, e);
  }
  ASSERT_EQ(Controls.Boxes.size(), 1u);
  EXPECT_EQ(Controls.Boxes[0].first, "File not found");
  EXPECT_EQ(Controls.Boxes[0].second, "Quill transfer 2.2");
  EXPECT_TRUE(Controls.Memo.empty());
  EXPECT_TRUE(Controls.Button1Enabled);
}

TEST_F(Lookup, NotFoundAsksWithTheOpenDialog) {
  const std::string chosen = (Dir.Path() / "elsewhere" / "mine.qvs").string();
  const std::string shortFile = (Dir.Path() / "short.qvs").string();
  WriteScoreFile(chosen, "VorkhanSarveth", 77);
  WriteScoreFile(shortFile, "VorkhanSarveth", 1, 39);
  // Each press that finds neither name shows this box first and then the dialog. Three presses
  // therefore give three boxes and three dialogs, one per queued answer.
  const std::string notFound = "Cannot find file: \"Data.qvs\", try to find it manually!!!";

  // Cancelled: no further message, and the next press asks again.
  Controls.DialogAnswers = {std::nullopt, shortFile, chosen};
  EXPECT_FALSE(Form.LoadScore());
  EXPECT_FALSE(Form.FileLoaded);
  ASSERT_EQ(Controls.Boxes.size(), 1u);
  EXPECT_EQ(Controls.Boxes[0], std::make_pair(notFound, std::string("Transfer: Error")));

  // A chosen file that is too short raises out of the press; nothing counts as loaded.
  EXPECT_THROW((void)Form.LoadScore(), EInOutError);
  EXPECT_FALSE(Form.FileLoaded);

  // The third queued answer is taken, and ScoreFileName keeps the chosen path exactly as the
  // dialog gave it.
  EXPECT_TRUE(Form.LoadScore());
  EXPECT_EQ(Controls.DialogsShown, 3);
  EXPECT_EQ(Controls.Boxes.size(), 3u);
  EXPECT_TRUE(Form.FileLoaded);
  EXPECT_EQ(Form.ScoreFileName, chosen);
  EXPECT_EQ(Form.UploadScore, 77);

  // From now on the chosen file is re-read, with no dialog.
  WriteScoreFile(chosen, "VorkhanSarveth", 78);
  EXPECT_TRUE(Form.LoadScore());
  EXPECT_EQ(Form.UploadScore, 78);
  EXPECT_EQ(Controls.DialogsShown, 3);
}

TEST_F(Lookup, IdentifierComparedByteForByteWithItsLength) {
  struct Case {
    const char* Id;
    std::optional<uint8_t> Length;
    const char* Script;  // nullptr: not recognised
    const std::string* Token;
  };
  // WriteScoreFile stores the identifier with a length byte, which is the identifier's own length
  // when Length is empty. Only the exact, case-sensitive names with that exact length are
  // recognised, and each one sets its own script name and game token.
  const Case cases[] = {
      {"VorkhanSarveth", std::nullopt, "score_vrkm", &VorkhanText},
      {"Stoneveil", std::nullopt, "score_stoneveil", &StoneveilText},
      {"vorkhansarveth", std::nullopt, nullptr, nullptr},
      {"VORKHANSARVETH", std::nullopt, nullptr, nullptr},
      {"VorkhanSarveth", 15, nullptr, nullptr},  // the length byte counts one more
      {"VorkhanSarveth", 13, nullptr, nullptr},
      {"VorkhanSarvethXYZ", 14, "score_vrkm", &VorkhanText},  // bytes behind the length are ignored
      {"", std::nullopt, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // 255 only marks a case with no explicit length in the trace.
    SCOPED_TRACE(std::string(c.Id) + " / " + std::to_string(c.Length.value_or(255)));
    WriteScoreFile("Data.qvs", c.Id, 42, 40, c.Length);
    Controls.Boxes.clear();
    Form.FileLoaded = false;
    Form.ScriptName = "before";
    const bool ok = Form.LoadScore();
    EXPECT_EQ(ok, c.Script != nullptr);
    EXPECT_EQ(Controls.Boxes.size(), ok ? 0u : 1u);
    if (ok) {
      EXPECT_EQ(Form.ScriptName, c.Script);
      EXPECT_EQ(Form.GameToken, *c.Token);
    } else {
      EXPECT_EQ(Form.ScriptName, "before");  // a failed lookup keeps the last values
    }
  }
}

TEST(CheckValue, WrapsAndTakesTheAdditionAtTheThreshold) {
  struct Case {
    int32_t Score, Addend, Threshold, Multiple, Expected;
  };
  // The expected values follow 2 x (Score + Addend), plus Multiple when Score is at most Threshold
  // and minus it otherwise, in wrapping 32-bit arithmetic. Score alone is compared: 50000 is not
  // above 50000, although 50000 + 1000 is. Another example: 2 x INT32_MIN wraps to 0, and adding 1
  // gives 1.
  const Case cases[] = {
      {50000, 1000, 50000, 777, 2 * 51000 + 777},  // equal to the threshold: adds
      {50001, 1000, 50000, 777, 2 * 51001 - 777},  // one more: subtracts
      {-20, 5, 0, 3, 2 * -15 + 3},
      {0, 0, -1, 10, -10},      // signed comparison
      {INT32_MAX, 1, 0, 0, 0},  // 2 x 2^31 wraps to 0
      {INT32_MAX, 0, 0, 0, -2},
      {INT32_MIN, 0, 0, 1, 1},
      {1, 0, 0, INT32_MIN, 2 + INT32_MIN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComputeCheckValue(c.Score, c.Addend, c.Threshold, c.Multiple), c.Expected)
        << c.Score << " " << c.Addend << " " << c.Threshold << " " << c.Multiple;
}

TEST_F(Lookup, ScoresZeroAndNegativePassAndSetTheCheckValue) {
  // LoadScore accepts 0 and negative scores; refusing 0 happens only at the press. With 1000,
  // 50000 and 777, a score of 50000 is at the threshold and adds 777, while 50001 subtracts it.
  for (int32_t score : {0, -350, 50000, 50001}) {
    WriteScoreFile("Data.qvs", "VorkhanSarveth", score);
    ASSERT_TRUE(Form.LoadScore());
    EXPECT_EQ(Form.UploadScore, score);
    EXPECT_EQ(Form.CheckValue, ComputeCheckValue(score, 1000, 50000, 777));
  }
}

TEST_F(Lookup, ProxyBoxTogglesTheProxyEdits) {
  // The proxy edits, Edits[2] for the server and Edits[3] for the port, start disabled and in
  // EditOffColor after FormCreate. Each click flips UseProxy and both edits together.
  EXPECT_FALSE(Form.UseProxy);
  EXPECT_FALSE(Controls.EditEnabled[2]);
  EXPECT_EQ(Controls.EditColors[3], EditOffColor);
  Form.CheckBox1Click();
  EXPECT_TRUE(Form.UseProxy);
  EXPECT_TRUE(Controls.EditEnabled[2] && Controls.EditEnabled[3]);
  EXPECT_EQ(Controls.EditColors[2], EditColor);
  Form.CheckBox1Click();
  EXPECT_FALSE(Form.UseProxy);
  EXPECT_FALSE(Controls.EditEnabled[3]);
  EXPECT_EQ(Controls.EditColors[2], EditOffColor);
}

}  // namespace
}  // namespace transfer::test
