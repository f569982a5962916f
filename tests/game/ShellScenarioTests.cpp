// Scenarios on the headless backend: the real handlers driven frame by frame, from the menu to the
// "Best score" question and the end of the program.
#include <algorithm>

#include "game/Main.h"
#include "game/Menu.h"
#include "game/Texts.h"
#include "platform/App.h"
#include "tests/game/ShellFixture.h"

namespace shell {
namespace {

// Each scenario starts with the program on its menu and a pending new best of 4200, so quitting
// asks the "Best score" question.
class ShellScenario : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    StartProgram();
    NewBestScore = 1;  // as a game of this run ending above the best score leaves it
    BestScore = 4200;
  }
  // Moves onto the main screen's Quit item and presses it: the question opens.
  void QuitFromTheMenu() {
    // (60, 340) is the main screen's Quit item. The move comes first so the item is hovered when
    // the press arrives, and QuietSounds clears older voices so EffectsPlaying shows only what
    // this press starts.
    B->PushMouseMove(60, 340);
    B->PushMouseDown(60, 340);
    QuietSounds();
    Frame();
    // Mode 2 means the question is being asked. ASSERT stops the calling test if the box never
    // opened.
    ASSERT_EQ(GameMode, 2);
    ASSERT_NE(BestScoreBox, nullptr);
  }
  [[nodiscard]] bool QuestionDrawn() const {
    // This searches the text records gathered since the last ClearRecords for the title line.
    return std::any_of(B->Texts.begin(), B->Texts.end(),
                       [](const TTextRecord& t) { return t.Text == "Best score"; });
  }
  [[nodiscard]] TPoint OkPlace() const {
    // The point is two pixels inside each button's top-left corner, so a press lands within its
    // bounds.
    return {BestScoreBox->OkButton->X + 2, BestScoreBox->OkButton->Y + 2};
  }
  [[nodiscard]] TPoint CancelPlace() const {
    return {BestScoreBox->CancelButton->X + 2, BestScoreBox->CancelButton->Y + 2};
  }
};

TEST_F(ShellScenario, QuitWithANewBestAsksAndEnterSendsTheScore) {
  QuitFromTheMenu();
  EXPECT_EQ(EffectsPlaying(), (std::vector<int32_t>{6, 7})) << "the quit spot's confirm, then the box's open";
  EXPECT_EQ(Form1->DXImageList1.Count(), 64) << "the box's pictures are play pictures";
  EXPECT_TRUE(QuestionDrawn()) << "the box is drawn in the frame after it opened";
  // (400, 300) is the surface centre, so it lies on picture 31 when the box is centred.
  EXPECT_EQ(ScreenAt(400, 300), Shown(31, PlaySalt)) << "centred on the surface";
  EXPECT_EQ(ScreenAt(44, 324), Shown(1, PointerSalt)) << "the pointer stays hot as the menu left it";

  // Character 27 is Escape, which a question box ignores.
  B->PushChar(27);
  Frame();
  EXPECT_EQ(GameMode, 2) << "Escape does not answer";

  // Character 13 is Enter. Records and voices are cleared first, so only what this one frame does
  // gets checked.
  B->PushChar(13);
  B->ClearRecords();
  QuietSounds();
  Frame();
  EXPECT_FALSE(QuestionDrawn()) << "the answer is taken, not drawn";
  EXPECT_EQ(EffectsPlaying(), std::vector<int32_t>{7});
  EXPECT_EQ(GameMode, 3);
  EXPECT_EQ(BestScoreBox, nullptr);
  EXPECT_EQ(RunUploader, 1);
  EXPECT_TRUE(Application().Terminated) << "the form closed in the frame the answer was seen";
  EXPECT_EQ(B->Presents, 1) << "that frame still ends with the pointer and the flip";
  EXPECT_EQ(B->Started, std::vector<std::string>{"Data/Transfer"});
  // The settings file is 40 bytes, with the best score stored little-endian at offsets 28 and 29:
  // 4200 is 0x1068, stored as 0x68 then 0x10.
  const auto file = ReadBytes("Data/Data.qvs");
  ASSERT_EQ(file.size(), 40u);
  EXPECT_EQ(file[28] | (file[29] << 8), 4200);
}

TEST_F(ShellScenario, TheQuestionsTextsAndButtonsStandWhereTheyBelong) {
  QuitFromTheMenu();
  const TMessageBox& box = *BestScoreBox;
  ASSERT_GE(box.Lines.size(), 3u);
  EXPECT_EQ(box.Lines[0].Text, "Best score");
  EXPECT_TRUE(box.Lines[0].Bold);
  EXPECT_EQ(box.Lines[1].Text, "");
  EXPECT_EQ(box.Lines[1].Size, 15) << "the gap under the title";
  std::string body;
  for (size_t i = 2; i < box.Lines.size(); ++i) {
    const TLine& line = box.Lines[i];
    body += line.Text;
    EXPECT_FALSE(line.Bold) << i;
    EXPECT_EQ(line.Size, 10) << i;
  }
  EXPECT_EQ(
      body,
      "Congratulations, you have done your best score. Do you want to send it to Quillvane online score "
      "database? If yes, press enter or OK button, otherwise click on Cancel.");
  // Only lines with text are checked, because the gap line carries none.
  for (const TLine& line : box.Lines) {
    if (!line.Text.empty()) {
      EXPECT_EQ(line.Color, 3355392u) << line.Text;
    }
  }
  // OK 85 and Cancel 150 pixels left of the right edge, both 40 above the bottom edge.
  const int32_t right = box.Left + SmallBoxSize.X, bottom = box.Top + SmallBoxSize.Y;
  EXPECT_EQ(box.OkButton->Bounds,
            Rect(right - 85, bottom - 40, right - 85 + OkSize.X, bottom - 40 + OkSize.Y));
  EXPECT_EQ(box.CancelButton->Bounds,
            Rect(right - 150, bottom - 40, right - 150 + CancelSize.X, bottom - 40 + CancelSize.Y));
  EXPECT_EQ(ScreenAt(right - 150, bottom - 40), Shown(30, PlaySalt));
  // One pixel left of Cancel's corner still shows the box background, which proves the button
  // starts exactly at right - 150.
  EXPECT_EQ(ScreenAt(right - 151, bottom - 40), Shown(31, PlaySalt));
}

TEST_F(ShellScenario, AnyButtonOnOkAcceptsAndCancelOverridesTheSendSpot) {
  // ViaSend opens the question from menu screen 4's send spot instead of from Quit. OnCancel
  // presses Cancel rather than OK. Run is the RunUploader value expected after the press, 0 when
  // Cancel overrides the send spot.
  struct Case {
    bool ViaSend;
    bool OnCancel;
    TMouseButton Button;
    uint8_t Run;
  };
  for (const Case& c :
       {Case{false, false, TMouseButton::mbRight, 1}, Case{true, true, TMouseButton::mbLeft, 0},
        Case{true, false, TMouseButton::mbMiddle, 1}, Case{false, false, TMouseButton::mbExtra1, 1},
        Case{true, true, TMouseButton::mbExtra2, 0}}) {
    SCOPED_TRACE(std::to_string(c.ViaSend) + std::to_string(c.OnCancel));
    if (c.ViaSend) {
      // On screen 4, (300, 280) is the send spot, which sets RunUploader to 1 at once, before the
      // question is even answered.
      MenuScreen = 4;
      B->PushMouseDown(300, 280);
      Frame();
      EXPECT_EQ(RunUploader, 1);
    } else {
      QuitFromTheMenu();
    }
    ASSERT_EQ(GameMode, 2);
    Frame();  // drawn once: the buttons can be hit
    const TPoint p = c.OnCancel ? CancelPlace() : OkPlace();
    B->PushMouseMove(p.X, p.Y);
    B->PushMouseUp(p.X, p.Y, c.Button);
    Frame();
    EXPECT_EQ(GameMode, 2) << "moves and releases do not answer";
    B->PushMouseDown(p.X, p.Y, c.Button);
    Frame();
    EXPECT_EQ(GameMode, 3);
    EXPECT_EQ(RunUploader, c.Run);
    EXPECT_EQ(B->Started.size(), size_t(c.Run));
    // Each case gets a fresh fixture by tearing down and setting up inside the loop; gtest's own
    // TearDown then cleans up after the last case.
    TearDown();
    SetUp();
  }
}

TEST_F(ShellScenario, LosingActivationWhileAskingOnlyChangesTheCaption) {
  QuitFromTheMenu();
  // Losing activation only adds "[Pause]" to the caption; the mode stays 2 and the question is
  // drawn again once activation returns.
  B->PushActivate(false);
  Frame();
  EXPECT_EQ(Form1->Caption(), "Vorkhan Sarveth 1.0 [Pause]");
  B->PushActivate(true);
  B->ClearRecords();
  Frame();
  EXPECT_EQ(GameMode, 2);
  EXPECT_TRUE(QuestionDrawn());
  EXPECT_EQ(Form1->Caption(), "Vorkhan Sarveth 1.0");
}

TEST_F(ShellScenario, OptionsRoundTripReachesTheFileAtQuit) {
  // With no new best, Quit closes at once, with no question and no uploader started.
  NewBestScore = 0;
  B->PushMouseMove(200, 260);
  B->PushMouseDown(200, 260);  // Options
  Frame();
  B->PushMouseMove(700, 420);
  // (700, 420) is the Show FPS check box; hovering it leaves the pointer hot.
  B->PushMouseDown(700, 420);  // Show FPS
  Frame();
  EXPECT_EQ(CursorHot, 1);
  EXPECT_EQ(ShowFps, 1);
  B->PushMouseDown(100, 560);  // Back
  Frame();
  EXPECT_EQ(MenuScreen, 0);
  B->PushMouseMove(60, 340);
  B->PushMouseDown(60, 340);  // Quit
  Frame();
  EXPECT_TRUE(Application().Terminated);
  const auto file = ReadBytes("Data/Data.qvs");
  ASSERT_EQ(file.size(), 40u);
  // Offset 36 of the settings file holds the Show FPS flag.
  EXPECT_EQ(file[36], 1);
  EXPECT_TRUE(B->Started.empty());
}

}  // namespace
}  // namespace shell
