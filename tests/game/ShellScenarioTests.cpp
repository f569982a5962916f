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
    B->PushMouseMove(60, 340);
    B->PushMouseDown(60, 340);
    QuietSounds();
    Frame();
    ASSERT_EQ(GameMode, 2);
    ASSERT_NE(BestScoreBox, nullptr);
  }
  [[nodiscard]] bool QuestionDrawn() const {
    return std::any_of(B->Texts.begin(), B->Texts.end(), [](const TTextRecord& t) { return t.Text == "Best score"; });
  }
  [[nodiscard]] TPoint OkPlace() const { return {BestScoreBox->OkButton->X + 2, BestScoreBox->OkButton->Y + 2}; }
  [[nodiscard]] TPoint CancelPlace() const {
    return {BestScoreBox->CancelButton->X + 2, BestScoreBox->CancelButton->Y + 2};
  }
};

TEST_F(ShellScenario, QuitWithANewBestAsksAndEnterSendsTheScore) {
  QuitFromTheMenu();
  EXPECT_EQ(EffectsPlaying(), (std::vector<int32_t>{6, 7})) << "the quit spot's confirm, then the box's open";
  EXPECT_EQ(Form1->DXImageList1.Count(), 64) << "the box's pictures are play pictures";
  EXPECT_TRUE(QuestionDrawn()) << "the box is drawn in the frame after it opened";
  EXPECT_EQ(ScreenAt(400, 300), Shown(31, PlaySalt)) << "centred on the surface";
  EXPECT_EQ(ScreenAt(44, 324), Shown(1, PointerSalt)) << "the pointer stays hot as the menu left it";

  B->PushChar(27);
  Frame();
  EXPECT_EQ(GameMode, 2) << "Escape does not answer";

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
  const auto file = ReadBytes("Data/Data.qvs");
  ASSERT_EQ(file.size(), 40u);
  EXPECT_EQ(file[28] | (file[29] << 8), 4200);
}

TEST_F(ShellScenario, AnyButtonOnOkAcceptsAndCancelOverridesTheSendSpot) {
  struct Case {
    bool ViaSend;
    bool OnCancel;
    TMouseButton Button;
    uint8_t Run;
  };
  for (const Case& c : {Case{false, false, TMouseButton::mbRight, 1}, Case{true, true, TMouseButton::mbLeft, 0},
                        Case{true, false, TMouseButton::mbMiddle, 1}, Case{false, false, TMouseButton::mbExtra1, 1},
                        Case{true, true, TMouseButton::mbExtra2, 0}}) {
    SCOPED_TRACE(std::to_string(c.ViaSend) + std::to_string(c.OnCancel));
    if (c.ViaSend) {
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
    TearDown();
    SetUp();
  }
}

TEST_F(ShellScenario, LosingActivationWhileAskingOnlyChangesTheCaption) {
  QuitFromTheMenu();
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
  NewBestScore = 0;
  B->PushMouseMove(200, 260);
  B->PushMouseDown(200, 260);  // Options
  Frame();
  B->PushMouseMove(700, 420);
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
  EXPECT_EQ(file[36], 1);
  EXPECT_TRUE(B->Started.empty());
}

}  // namespace
}  // namespace shell
