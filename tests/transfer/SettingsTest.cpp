// The settings file: what it accepts, what it refuses, and that a press without it sends nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Support.h"
#include "transfer/Unit1.h"

namespace transfer::test {
namespace {

TEST(Settings, ParsesEveryKeyWithDefaultTimeouts) {
  // Blanks before #, empty lines, CRLF endings and blanks around keys, '=' and values are all
  // accepted. Integers may carry a sign and span the whole 32-bit range.
  const TTransferSettings s = ParseSettings(
      "  # comment\n\n"
      "ScoreHost=scores.example.invalid:8080\r\n"
      "VorkhanSarvethText =   " +
      VorkhanText +
      "  \n"
      "StoneveilText = " +
      StoneveilText +
      "\n"
      "CheckAddend = -2147483648\n"
      "CheckThreshold = +2147483647\n"
      "CheckMultiple = 0\n");
  EXPECT_EQ(s.ScoreHost, "scores.example.invalid:8080");
  EXPECT_EQ(s.VorkhanSarvethText, VorkhanText);
  EXPECT_EQ(s.StoneveilText, StoneveilText);
  EXPECT_EQ(s.CheckAddend, INT32_MIN);
  EXPECT_EQ(s.CheckThreshold, INT32_MAX);
  EXPECT_EQ(s.CheckMultiple, 0);
  // Neither time-out key is given, so both take their defaults of 15 and 60.
  EXPECT_EQ(s.ConnectTimeout, 15);
  EXPECT_EQ(s.RequestTimeout, 60);
}

TEST(Settings, TheShippedSampleIsValid) {
  // The macro names the source tree, so the sample is checked exactly as it ships beside the tool.
  const TTransferSettings s = LoadSettingsFile(STARFRAY_SOURCE_DIR "/transfer/Transfer.conf.sample");
  EXPECT_EQ(s.ConnectTimeout, 15);
  EXPECT_EQ(s.RequestTimeout, 60);
}

TEST(Settings, MalformedFilesAreRefusedWithoutShowingTheTexts) {
  const std::string good = SettingsText("scores.example.invalid");
  // Replaces the first occurrence of `from` in the good text, so each case changes one thing.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    const char* Name;
    std::string Text;
    const char* Mentions;
  };
  // The texts must be exactly 21 and 32 printable ASCII characters. A tab, or a two-byte UTF-8
  // letter that keeps the length at 21, is refused just like a wrong length. 2147483648 is one
  // past INT32_MAX, and a host port must be 1 to 65535.
  const Case cases[] = {
      {"missing key", replace("CheckMultiple = 777\n", ""), "CheckMultiple is missing"},
      {"unknown key", good + "Colour = red\n", "unknown key \"Colour\""},
      {"duplicate key", good + "CheckAddend = 3\n", "CheckAddend is given twice"},
      {"no equals sign", good + "CheckAddend 3\n", "key = value"},
      {"text one short", replace(VorkhanText, VorkhanText.substr(1)), "21 printable"},
      {"text one long", replace(StoneveilText, StoneveilText + "x"), "32 printable"},
      {"control character", replace(VorkhanText, VorkhanText.substr(0, 10) + "\t" + VorkhanText.substr(11)),
       "21 printable"},
      {"non-ASCII byte", replace(VorkhanText, VorkhanText.substr(0, 19) + "\xC3\xA9"), "21 printable"},
      {"integer too big", replace("1000", "2147483648"), "CheckAddend must be"},
      {"integer with junk", replace("50000", "50000x"), "CheckThreshold must be"},
      {"empty integer", replace("777", ""), "CheckMultiple must be"},
      {"host with a path", replace("scores.example.invalid", "scores.example.invalid/x"), "ScoreHost"},
      {"host with a blank", replace("scores.example.invalid", "scores example"), "ScoreHost"},
      {"host port zero", replace("scores.example.invalid", "scores.example.invalid:0"), "ScoreHost"},
      {"host port too big", replace("scores.example.invalid", "scores.example.invalid:65536"), "ScoreHost"},
      {"empty host", replace("scores.example.invalid", ""), "ScoreHost"},
      {"time-out zero", replace("RequestTimeout = 60", "RequestTimeout = 0"), "RequestTimeout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      (void)ParseSettings(c.Text);
      ADD_FAILURE() << "accepted";
    } catch (const ESettingsError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.Mentions), std::string::npos) << what;
      // Neither text's first 10 characters may appear in a message, so a refused file never puts a
      // text in a box.
      EXPECT_EQ(what.find(VorkhanText.substr(0, 10)), std::string::npos) << what;
      EXPECT_EQ(what.find(StoneveilText.substr(0, 10)), std::string::npos) << what;
    }
  }
}

TEST(Settings, AByteOrderMarkBeforeTheFirstKeyIsSkipped) {
  const std::string good = SettingsText("scores.example.invalid");
  EXPECT_EQ(ParseSettings("\xEF\xBB\xBF" + good).VorkhanSarvethText, VorkhanText);
  // The mark is skipped before a full file and also when a ScoreHost line directly follows it.
  EXPECT_EQ(ParseSettings("\xEF\xBB\xBF"
                          "ScoreHost = h.example\n" +
                          good.substr(good.find("Vorkhan")))
                .ScoreHost,
            "h.example");
  // Only at the very start: elsewhere the mark is part of a line.
  EXPECT_THROW((void)ParseSettings(good + "\xEF\xBB\xBF"
                                          "CheckAddend = 1\n"),
               ESettingsError);
}

TEST(Settings, AnUnknownKeyIsShownAsAShortPrintableExcerptAndNeverAValue) {
  const std::string good = SettingsText("scores.example.invalid");
  const std::string forty(40, 'K');
  const std::pair<std::string, std::string> cases[] = {
      {"Colour = red", "unknown key \"Colour\""},
      {forty + " = 1", "unknown key \"" + forty + "\""},
      {forty + "X = 1", "unknown key \"" + forty + "...\""},
      {std::string(60000, 'K') + " = 1", "unknown key \"" + forty + "...\""},
      {"Key: " + VorkhanText, "unknown key \"Key:...\""},  // the text holds "="
      {"Ke\x01y\xC3\xA9\xFF\"\\ = 1", "unknown key \"Ke\\x01y\\xC3\\xA9\\xFF\\x22\\x5C\""},
      {"\t" + forty + forty + "\tx = 1", "unknown key \"" + forty + "...\""},
  };
  for (const auto& [line, shown] : cases) {
    SCOPED_TRACE(shown);
    try {
      (void)ParseSettings(good + line + "\n");
      ADD_FAILURE() << "accepted";
    } catch (const ESettingsError& e) {
      EXPECT_EQ(std::string(e.what()), "line 10: " + shown);
    }
  }
}

TEST(Settings, APressWithoutAGoodFileShowsWhyAndSendsNothing) {
  TScratchDir dir;
  TLocalServer server(TLocalServer::TReply::Ok);
  WriteScoreFile("Data.qvs", "VorkhanSarveth", 1234);
  const std::string path = (dir.Path() / "Transfer.conf").string();
  TFakeControls controls;
  controls.Edits[0] = "Pilot";
  TForm1 form(controls, path);
  form.FormCreate();

  // The settings are read at every press, before the score lookup, so a missing file gives one box
  // naming the path.
  form.Button1Click();  // no file at all
  ASSERT_EQ(controls.Boxes.size(), 1u);
  EXPECT_NE(controls.Boxes[0].first.find(path), std::string::npos);
  EXPECT_EQ(controls.Boxes[0].second, "Transfer: Error");

  std::ofstream(path) << SettingsText(server.Host()) << "StoneveilText = short\n";
  form.Button1Click();
  ASSERT_EQ(controls.Boxes.size(), 2u);
  EXPECT_NE(controls.Boxes[1].first.find("line 10"), std::string::npos) << controls.Boxes[1].first;
  EXPECT_TRUE(controls.Memo.empty());
  EXPECT_FALSE(form.FileLoaded);  // the lookup did not run
  EXPECT_TRUE(server.Requests().empty());

  // Mended without a restart: the next press sends.
  std::ofstream(path, std::ios::trunc) << SettingsText(server.Host());
  form.Button1Click();
  // The rewritten file is read on this press, so the same form now sends one request and ends with
  // the closing line.
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(controls.Memo.back(), "Thank you for using Quillvane Transfer");
}

}  // namespace
}  // namespace transfer::test
