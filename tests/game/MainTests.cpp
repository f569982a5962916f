// The main form: start-up, the frame tick and its time measurement, input routing, activation,
// quitting and shut-down.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/Main.h"
#include "game/Menu.h"
#include "game/Texts.h"
#include "platform/App.h"
#include "tests/game/ShellFixture.h"

namespace shell {
namespace {

using MainTest = ShellTest;

TEST_F(MainTest, StartUpPreparesTheFormAndEntersTheMenu) {
  // These flags and the score are set first so start-up visibly zeroes all five.
  CursorHot = NewBestScore = RunUploader = ShipChoice = 1;
  Score = 55;
  StartProgram();
  EXPECT_TRUE(Form1->BorderNone);
  EXPECT_FALSE(B->CursorShown);
  EXPECT_TRUE(Form1->DXDraw1.Options.Contains(doFullScreen));
  // The mode asked for is 800 by 600, full screen, waiting for the vertical blank.
  EXPECT_TRUE(B->LastMode.FullScreen && B->LastMode.WaitVBlank);
  EXPECT_EQ((TPoint{B->LastMode.Width, B->LastMode.Height}), (TPoint{800, 600}));
  // Nine effect sounds, one music entry, and only the menu pictures loaded at this point.
  EXPECT_EQ(Form1->DXWaveList1.Count(), 9);
  EXPECT_EQ(Form1->DXWaveList2.Count(), 1);
  EXPECT_EQ(Form1->DXImageList1.Count(), 12) << "the menu pictures";
  EXPECT_EQ(Application().Title, "Vorkhan Sarveth 1.0");
  EXPECT_EQ(Form1->Caption(), "Vorkhan Sarveth");
  // Start-up ends in the main menu, GameMode 1 and MenuScreen 0, with MenuHover at 5.
  EXPECT_EQ(GameMode, 1);
  EXPECT_EQ(MenuScreen, 0);
  EXPECT_EQ(MenuHover, 5);
  // All five are compared as one array so a failure shows every value together.
  EXPECT_EQ((std::array<int32_t, 5>{CursorHot, NewBestScore, RunUploader, ShipChoice, Score}),
            (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
  // The desktop is measured before the surface takes the screen over.
  EXPECT_EQ(CursorClipRect, Rect(112, 84, 912, 684));
  EXPECT_TRUE(B->CursorConfined);
  // The surface can draw, the timer runs and no box was shown.
  EXPECT_TRUE(Form1->DXDraw1.CanDraw());
  EXPECT_TRUE(Form1->DXTimer1.Enabled);
  EXPECT_TRUE(B->Boxes.empty());
  EXPECT_FALSE(Application().Terminated);
  Frame();
  EXPECT_EQ(Form1->Caption(), "Vorkhan Sarveth 1.0") << "the window came up active";
}

TEST_F(MainTest, PointerRectangleHalvesTowardZero) {
  B->SetScreenSize({639, 480});
  StartProgram();
  // CursorClipRect is an 800 by 600 rectangle centred on the screen, its corner the halved
  // difference of the sizes: for 639 by 480, (639 − 800) / 2 = −161 / 2 truncates to −80 where
  // flooring would give −81, (480 − 600) / 2 = −60, and adding 800 and 600 gives 720 and 540.
  EXPECT_EQ(CursorClipRect, Rect(-80, -60, 720, 540));
}

TEST_F(MainTest, StartUpThatCannotFinishShowsOneBoxAndEndsWithAFailureStatus) {
  struct Case {
    std::string Name;
    std::string Missing;  // archive to remove
    bool RefuseDisplay;
    bool PointerPictures;
    std::string Named;  // what the message must name
  };
  // Removal uses forward slashes, while the message is expected to name the path with backslashes.
  const std::vector<Case> cases = {
      {"no effects", "Data/Sound.dxw", false, true, "Data\\Sound.dxw"},
      {"no music", "Data/Music.dxw", false, true, "Data\\Music.dxw"},
      {"no menu pictures", "Data/MGraphics.dxg", false, true, "Data\\MGraphics.dxg"},
      {"display refused", "", true, true, "display"},
      {"no pointer pictures", "", false, false, "pointer pictures"},
  };
  // Each case in a fresh game folder of its own, the fixture's own one included.
  TearDown();
  // The fixture is torn down before the loop and set up again at the start of each case, so every
  // case has a fresh folder; the SetUp after the loop leaves a set-up fixture for the framework's
  // own TearDown after the test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    // Cases without a missing file leave every archive in place and fail instead through the
    // display or the pointer pictures.
    if (!c.Missing.empty()) std::filesystem::remove(c.Missing);
    B->SetRefuseDisplay(c.RefuseDisplay);
    StartProgram(c.PointerPictures);
    ASSERT_EQ(B->Boxes.size(), 1u);
    EXPECT_EQ(B->Boxes[0].Caption, "Vorkhan Sarveth: Error");
    // The whole message is printed on failure so its text can be read.
    EXPECT_NE(B->Boxes[0].Text.find(c.Named), std::string::npos) << B->Boxes[0].Text;
    // Each failure ends with exit code 1, the application terminated, the pointer freed and shown,
    // the surface closed and no Data/Data.qvs written.
    EXPECT_EQ(Form1->ExitCode, 1);
    EXPECT_TRUE(Application().Terminated);
    EXPECT_FALSE(B->CursorConfined);
    EXPECT_TRUE(B->CursorShown);
    EXPECT_FALSE(Form1->DXDraw1.CanDraw());
    EXPECT_FALSE(FileExists("Data/Data.qvs"));
    TearDown();
  }
  SetUp();
}

TEST_F(MainTest, WithoutASoundDeviceTheGameRunsSilently) {
  // With no audio device the program still starts, the Options click still opens MenuScreen 1, and
  // no sound and no box appear.
  B->SetNoAudio(true);
  StartProgram();
  ASSERT_EQ(GameMode, 1);
  B->PushMouseDown(200, 260);  // Options
  Frame();
  EXPECT_EQ(MenuScreen, 1);
  EXPECT_TRUE(B->Sounds.empty());
  EXPECT_TRUE(B->Boxes.empty());
}

TEST_F(MainTest, FirstFrameSetsFpsToOneAndFramesASixtiethApartCountSixtyOne) {
  StartProgram();
  // The difference between the machine's count and the program's own GetTickCount is the machine's
  // count at start, so the ticks below are set relative to the program's start.
  const uint32_t start = B->GetTickCount() - GetTickCount();  // the machine's count at the program's start
  B->SetTickCount(start + 5000);
  // The first update covers all 5000 ms since start: FrameTime 5.0 and Fps 1.
  Form1->UpdateFrameTime();
  EXPECT_EQ(Fps, 1);
  EXPECT_FLOAT_EQ(FrameTime, 5.0f) << "the first frame covers the whole time since the program started";
  for (int i = 1; i <= 61; ++i) {
    // Frame i is put (i × 1000 + 30) / 60 ms later, a sixtieth of a second each rounded to the
    // nearest ms: i 60 lands at exactly 6000, i 61 at 6017, since 61030 / 60 = 1017.
    B->SetTickCount(start + 5000 + uint32_t((i * 1000 + 30) / 60));
    Form1->UpdateFrameTime();
    // At exactly one second after the first frame the count is not yet closed, so Fps still reads
    // 1.
    if (i == 60) {
      EXPECT_EQ(Fps, 1) << "exactly one second has not closed the window";
    }
  }
  // The frame at 6017 closes the second: Fps becomes 61, and FrameCount starts again from 0.
  EXPECT_EQ(Fps, 61);
  EXPECT_EQ(FrameCount, 0.0f);
  EXPECT_EQ(FrameTime, float(5.017f - 5.0f)) << "the difference of two single-precision second counts";
}

TEST_F(MainTest, FrameTimeIsMeasuredOnlyWhileTheSurfaceCanBeDrawn) {
  StartProgram();
  Frame();
  const int32_t presents = B->Presents;
  // Finalize stops the timer; a tick called by hand 3000 ms later presents nothing and leaves
  // FrameTime as it was.
  Form1->DXDraw1.Finalize();
  EXPECT_FALSE(Form1->DXTimer1.Enabled);
  const float frameTime = FrameTime;
  B->AdvanceTicks(3000);
  Form1->DXTimer1Timer(1);
  EXPECT_EQ(B->Presents, presents);
  EXPECT_EQ(FrameTime, frameTime);
  Form1->DXDraw1.Initialize();
  Frame(20);
  EXPECT_EQ(B->Presents, presents + 1);
  // The first present after Initialize measures the whole gap since the last measured frame, 3.02
  // s in all.
  EXPECT_FLOAT_EQ(FrameTime, 3.02f) << "the first frame after a stretch without frames covers it";
}

TEST_F(MainTest, PointerPictureIsDrawnOnTopWithItsCornerSixteenPixelsUpAndLeft) {
  StartProgram();
  // In GameMode 1 and 3 alike the pointer picture's top-left corner is 16 pixels up and left of
  // the mouse: a move to (300, 400) puts it at (284, 384), and the pixels just left of and above
  // that corner differ.
  for (const uint8_t mode : {1, 3}) {
    GameMode = mode;
    B->PushMouseMove(300, 400);
    Frame();
    const TColor normal = Shown(0, PointerSalt);
    EXPECT_EQ(ScreenAt(284, 384), normal) << int(mode);
    EXPECT_EQ(ScreenAt(284 + PointerSize.X - 1, 384 + PointerSize.Y - 1), normal);
    EXPECT_NE(ScreenAt(283, 384), normal);
    EXPECT_NE(ScreenAt(284, 383), normal);
    // CursorPos follows the move.
    EXPECT_EQ(CursorPos, (TPoint{300, 400}));
  }
  // The loop ends in GameMode 3, where the rest of the screen stays 0.
  EXPECT_EQ(ScreenAt(10, 10), 0u) << "closing draws nothing but the pointer";
  GameMode = 1;
  CursorHot = 1;
  B->PushMouseMove(600, 100);  // no spot: the move itself clears CursorHot on the main screen
  Frame();
  EXPECT_EQ(ScreenAt(584, 84), Shown(0, PointerSalt));
  MenuScreen = 2;
  B->PushMouseMove(40, 560);  // the info screen's back spot
  Frame();
  // On the info screen's back spot the pointer is drawn with picture 1, and the pixel just right
  // of it shows picture 10 of the menu.
  EXPECT_EQ(ScreenAt(24, 544), Shown(1, PointerSalt));
  EXPECT_EQ(ScreenAt(24 + PointerSize.X, 544), Shown(10, MenuSalt));
}

TEST_F(MainTest, InputGoesToTheModeThatOwnsIt) {
  StartProgram();
  // Main menu: keys are ignored, presses and moves reach the menu.
  B->PushChar(13);
  B->PushMouseMove(60, 190);
  Frame();
  EXPECT_EQ(MenuHover, 2);
  EXPECT_EQ(CursorHot, 1);
  // Closing: nothing reaches anyone.
  GameMode = 3;
  B->PushMouseMove(700, 500);
  B->PushMouseDown(60, 190);
  Frame();
  EXPECT_EQ(MenuHover, 2);
  EXPECT_EQ(MenuScreen, 0);
  // The "Best score" box: keys and presses reach it, moves do not reach the menu.
  GameMode = 1;
  NewBestScore = 1;
  // With a new best score, RequestQuit opens the best-score box in GameMode 2; a move no longer
  // reaches the menu and 'x' does not finish the box, while Enter does and moves to GameMode 3.
  RequestQuit();
  ASSERT_EQ(GameMode, 2);
  B->PushMouseMove(700, 500);
  B->PushChar('x');
  Frame();
  EXPECT_EQ(MenuHover, 2);
  EXPECT_FALSE(BestScoreBox->IsDone());
  B->PushChar(13);
  Frame();
  EXPECT_EQ(GameMode, 3);
}

TEST_F(MainTest, KeyTableBindsUpToThreeKeysPerInputState) {
  StartProgram();
  struct Case {
    uint16_t Key;
    TDXInputState State;
  };
  // Each state has up to three keys; F2 is checked against state isButton1 + 8.
  const std::vector<Case> cases = {
      {'W', isUp},
      {VK_UP, isUp},
      {VK_NUMPAD8, isUp},
      {'S', isDown},
      {VK_DOWN, isDown},
      {VK_NUMPAD2, isDown},
      {'A', isLeft},
      {VK_LEFT, isLeft},
      {VK_NUMPAD4, isLeft},
      {'D', isRight},
      {VK_RIGHT, isRight},
      {VK_NUMPAD6, isRight},
      {'Z', isButton1},
      {VK_SPACE, isButton1},
      {'X', isButton2},
      {VK_RETURN, isButton2},
      {VK_F2, TDXInputState(isButton1 + 8)},
  };
  for (const Case& c : cases) {
    B->PushKeyDown(c.Key);
    Frame();
    Form1->DXInput1.Update();
    // Every state is checked, so a key that also set a second state would fail; the key up and the
    // frame after it clear the state before the next key.
    for (int s = 0; s < isStateCount; ++s)
      EXPECT_EQ(Form1->DXInput1.States.Contains(TDXInputState(s)), s == c.State) << c.Key << " state " << s;
    B->PushKeyUp(c.Key);
    Frame();
  }
}

TEST_F(MainTest, LosingActivationWithVSyncOnOnlyChangesTheCaption) {
  StartProgram();
  // With VSyncOn, losing activation only appends " [Pause]" to the caption; GameMode stays 1 and
  // no frame is presented until activation returns, when the caption is restored and one present
  // follows.
  B->PushActivate(false);
  Frame();
  EXPECT_EQ(Form1->Caption(), "Vorkhan Sarveth 1.0 [Pause]");
  EXPECT_EQ(GameMode, 1);
  const int32_t presents = B->Presents;
  Frame();
  EXPECT_EQ(B->Presents, presents) << "no frames while inactive";
  B->PushActivate(true);
  Frame();
  EXPECT_EQ(Form1->Caption(), "Vorkhan Sarveth 1.0");
  EXPECT_EQ(B->Presents, presents + 1);
  EXPECT_TRUE(B->Boxes.empty());
}

TEST_F(MainTest, LosingActivationWithVSyncOffEndsAtOnceWithoutSaving) {
  StartProgram();
  B->PushMouseDown(200, 260);  // Options
  // The second press switches VSyncOn off on the Options screen.
  B->PushMouseDown(700, 380);  // VSyncOn off
  Frame();
  ASSERT_EQ(VSyncOn, 0);
  B->PushActivate(false);
  B->PushMouseDown(40, 560);  // never dispatched
  // The frame that sees the lost activation shows one box and terminates with exit code 0 before
  // the queued press is dispatched: MenuScreen stays 1, the pointer stays confined, nothing is
  // saved and the caption keeps its text.
  Frame();
  ASSERT_EQ(B->Boxes.size(), 1u);
  EXPECT_EQ(B->Boxes[0].Text, "Cannot minimalize, if \"VSynch\" is disabled!!!");
  EXPECT_EQ(B->Boxes[0].Caption, "Vorkhan Sarveth: Error");
  EXPECT_EQ(B->Boxes[0].Icon, TBoxIcon::None) << "the box is asked for with MB_OK alone";
  EXPECT_TRUE(Application().Terminated);
  EXPECT_EQ(Form1->ExitCode, 0);
  EXPECT_FALSE(FileExists("Data/Data.qvs"));
  EXPECT_TRUE(B->CursorConfined);
  EXPECT_EQ(Form1->Caption(), "Vorkhan Sarveth 1.0") << "the caption is not changed";
  EXPECT_EQ(MenuScreen, 1);
}

TEST_F(MainTest, QuitWithoutANewBestClosesAtOnceAndStartsTheToolOnlyWhenAsked) {
  // The same teardown pattern as the start-up failures: a fresh fixture for each value of
  // RunUploader and a final SetUp for the framework's TearDown.
  TearDown();
  for (const uint8_t run : {0, 1}) {
    SCOPED_TRACE(int(run));
    SetUp();
    StartProgram();
    RunUploader = run;
    B->PushMouseDown(50, 340);  // Quit
    // Quitting with no new best ends in the same frame: the application terminates, a 40-byte
    // Data/Data.qvs is written, the pointer is freed and the exit code is 0; Data/Transfer is
    // started only when RunUploader is 1.
    Frame();
    EXPECT_TRUE(Application().Terminated);
    EXPECT_EQ(ReadBytes("Data/Data.qvs").size(), 40u);
    EXPECT_FALSE(B->CursorConfined);
    EXPECT_EQ(B->Started, run ? std::vector<std::string>{"Data/Transfer"} : std::vector<std::string>{});
    EXPECT_EQ(Form1->ExitCode, 0);
    TearDown();
  }
  SetUp();
}

TEST_F(MainTest, ALibraryThatEndsTheProcessWithExitLeavesTheFormAlone) {
  // Xlib calls exit() when its display goes away: the form's teardown would stop that display.
  struct TDisplayWatch : THeadlessBackend {
    // Exiting arms StopDisplay: once it is set, a call ends the process at once with code 3
    // through std::_Exit, which runs no exit handlers.
    bool Exiting = false;
    void StopDisplay() override {
      if (Exiting) std::_Exit(3);
      THeadlessBackend::StopDisplay();
    }
  };
  // EXPECT_EXIT runs the block in a child process. Exiting is armed only if the surface could
  // draw, then std::exit runs the process's exit handlers; the child must end with 0, so a
  // teardown that reached StopDisplay would show as 3 and a start that left the surface closed as
  // 4. The empty pattern accepts any error output.
  EXPECT_EXIT(
      {
        auto backend = std::make_unique<TDisplayWatch>();
        TDisplayWatch& watch = *backend;
        SetBackend(std::move(backend));
        StartProgram();
        watch.Exiting = Form1->DXDraw1.CanDraw();
        std::exit(watch.Exiting ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace shell
