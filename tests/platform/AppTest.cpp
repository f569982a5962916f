/*
 * Tests the application layer over the headless backend B, which queues input, counts ticks and
 * records boxes, captions, cursor state and started programs. Each ProcessMessages call delivers
 * the queued events in order, with keys going to the form and mouse events to its MouseTarget
 * surface, and then gives each enabled timer one frame. Handler and frame errors become message
 * boxes captioned with Application().Title, and the loop continues. The remaining tests cover
 * activation notices to timers, lag counting across the 32-bit wrap, Run, screen size, and the
 * mapping of backslash names onto the program folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/App.h"
#include "platform/backend/Headless.h"

namespace {

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Application() is shared by every test, so a Quit or Close in one test must not leave the
    // next one already terminated.
    Application().Terminated = false;
    Application().Title = "Test title";
  }
  void TearDown() override { Application().Terminated = false; }

  THeadlessBackend& B = UseHeadlessBackend();
};

// The form and its surface, with every handler writing a line to Log.
struct TRecordingForm {
  TDXForm Form;
  TDXDraw Draw;
  std::vector<std::string> Log;
  TRecordingForm() {
    // Without MouseTarget the surface's mouse handlers would not hear the form's mouse events.
    Form.MouseTarget = &Draw;
    Form.OnKeyPress = [this](char& c) { Log.push_back("key " + std::to_string(int(c))); };
    Form.OnClose = [this] { Log.push_back("close"); };
    Draw.OnMouseDown = [this](TMouseButton b, TShiftState s, int32_t x, int32_t y) {
      Log.push_back("down " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y) +
                    (s.ssRight ? " right" : ""));
    };
    Draw.OnMouseUp = [this](TMouseButton b, TShiftState, int32_t x, int32_t y) {
      Log.push_back("up " + std::to_string(int(b)) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    Draw.OnMouseMove = [this](TShiftState, int32_t x, int32_t y) {
      Log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
  }
};

// Characters reach OnKeyPress ('a' logs as 97), mouse events reach the surface with mbRight logged
// as 1, a held key logs nothing, and the timer's frame comes after all events. Creating a form
// also makes it the MainForm.
TEST_F(AppTest, EventsReachTheFormAndItsSurfaceInOrderBeforeTheFrame) {
  TRecordingForm f;
  TDXTimer timer;
  timer.OnTimer = [&](int32_t) { f.Log.push_back("frame"); };
  B.PushChar('a');
  B.PushMouseDown(10, 20, TMouseButton::mbRight);
  B.PushMouseMove(30, 40);
  B.PushMouseUp(31, 41, TMouseButton::mbRight);
  B.PushChar(13);
  B.PushKeyDown('W');  // held keys are state, not form events
  Application().ProcessMessages();
  EXPECT_EQ(f.Log, (std::vector<std::string>{"key 97", "down 1 10,20 right", "move 30,40", "up 1 31,41",
                                             "key 13", "frame"}));
  EXPECT_EQ(Application().MainForm, &f.Form);
}

TEST_F(AppTest, QuitClosesTheFormAndNothingRunsAfterIt) {
  TRecordingForm f;
  TDXTimer timer;
  timer.OnTimer = [&](int32_t) { f.Log.push_back("frame"); };
  B.Push(TEvent{});  // Quit
  B.PushChar('x');
  Application().ProcessMessages();
  // Quit calls OnClose and sets Terminated; the queued 'x' and the frame are never handled.
  EXPECT_EQ(f.Log, std::vector<std::string>{"close"});
  EXPECT_TRUE(Application().Terminated);
}

TEST_F(AppTest, TimersHearOfEveryActivationChangeEvenWhenDisabled) {
  TDXTimer timer;
  timer.Enabled = false;
  std::vector<std::string> log;
  timer.OnActivate = [&] { log.push_back("activate"); };
  // A disabled timer gets no frame but still gets both notices. By the time OnDeactivate runs,
  // ApplicationActive already reports 0.
  timer.OnDeactivate = [&] { log.push_back("deactivate " + std::to_string(B.ApplicationActive())); };
  timer.OnTimer = [&](int32_t) { log.push_back("frame"); };
  B.PushActivate(false);
  B.PushActivate(true);
  Application().ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"deactivate 0", "activate"}));
}

TEST_F(AppTest, TheMainFormsWindowComesUpActiveAndTheTimersHearOfItOnce) {
  std::vector<std::string> log;
  TDXTimer timer;
  timer.OnActivate = [&] { log.push_back("activate"); };
  timer.OnDeactivate = [&] { log.push_back("deactivate"); };
  timer.OnTimer = [&](int32_t) { log.push_back("frame"); };
  Application().ProcessMessages();
  // With no form there is no window, so the first call gives only a frame and no activation.
  EXPECT_EQ(log, std::vector<std::string>{"frame"}) << "no form, no window";
  log.clear();
  {
    TDXForm form;
    Application().ProcessMessages();
    Application().ProcessMessages();
    // Creating a form gives exactly one activation notice before the first frame, and none on
    // later calls.
    EXPECT_EQ(log, (std::vector<std::string>{"activate", "frame", "frame"}));
  }
  // A form whose application has already reported a change hears of no other.
  log.clear();
  TDXForm form;
  B.PushActivate(false);
  Application().ProcessMessages();
  B.PushActivate(true);
  Application().ProcessMessages();
  // Here the pushed deactivation and activation are the only notices; the form's creation adds no
  // extra activation.
  EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate", "frame"}));
}

TEST_F(AppTest, AnActiveOnlyTimerRestsWhileTheApplicationIsInactive) {
  TDXTimer activeOnly, always;
  always.ActiveOnly = false;
  int ticksActiveOnly = 0, ticksAlways = 0;
  activeOnly.OnTimer = [&](int32_t) { ++ticksActiveOnly; };
  always.OnTimer = [&](int32_t) { ++ticksAlways; };
  B.PushActivate(false);
  Application().ProcessMessages();
  // While inactive, only the timer with ActiveOnly set to false ticks.
  EXPECT_EQ(ticksActiveOnly, 0);
  EXPECT_EQ(ticksAlways, 1);
  always.Enabled = false;
  // With the one timer that may run while inactive disabled, Idle must return false.
  EXPECT_FALSE(Application().Idle());
  B.PushActivate(true);
  Application().ProcessMessages();
  EXPECT_EQ(ticksActiveOnly, 1);
}

TEST_F(AppTest, LagCountsTheMillisecondsSinceThePreviousTickAtLeastOne) {
  TDXTimer timer;
  std::vector<int32_t> lags;
  timer.OnTimer = [&](int32_t lag) { lags.push_back(lag); };
  // The count starts 16 ms below the 32-bit wrap, so the second step crosses it and lag must still
  // come out as 16 by unsigned subtraction.
  B.SetTickCount(0xFFFFFFF0u);
  const struct {
    uint32_t Advance;
    bool Active;
  } steps[] = {
      {0, true},     // first tick: 1
      {16, true},    // 16, across the wrap of the 32-bit count
      {0, true},     // same millisecond: 1
      {500, false},  // inactive: no tick
      {250, true},   // the first tick after the pause covers all of it: 750
  };
  for (const auto& s : steps) {
    B.AdvanceTicks(s.Advance);
    B.PushActivate(s.Active);
    Application().ProcessMessages();
  }
  EXPECT_EQ(lags, (std::vector<int32_t>{1, 16, 1, 750}));
}

TEST_F(AppTest, AnErrorInAHandlerOrAFrameBecomesABoxAndTheLoopGoesOn) {
  TRecordingForm f;
  TDXTimer timer;
  int frames = 0;
  // The key handler throws, so it logs nothing; the mouse move after it must still be handled.
  f.Form.OnKeyPress = [](char&) { throw EInOutError("Cannot read \"Data\\Data.qvs\""); };
  timer.OnTimer = [&](int32_t) {
    if (++frames == 1) throw EListError("List index out of bounds (7)");
  };
  B.PushChar('a');
  B.PushMouseMove(1, 2);
  Application().ProcessMessages();
  Application().ProcessMessages();
  EXPECT_EQ(f.Log, std::vector<std::string>{"move 1,2"});
  // The first frame throws and the second runs, so the throw did not disable the timer. The two
  // boxes appear in the order the errors happened, captioned with the Title set in SetUp.
  EXPECT_EQ(frames, 2);
  ASSERT_EQ(B.Boxes.size(), 2u);
  EXPECT_EQ(B.Boxes[0].Text, "Cannot read \"Data\\Data.qvs\"");
  EXPECT_EQ(B.Boxes[0].Caption, "Test title");
  EXPECT_EQ(B.Boxes[1].Text, "List index out of bounds (7)");
}

TEST_F(AppTest, AnErrorInTheCreateEventIsShownAndTheFormStillExists) {
  TDXForm form;
  bool after = false;
  form.OnCreate = [&] {
    // The throw ends OnCreate at once. Create shows the error in a box and still registers the
    // form as MainForm.
    throw EArchiveError("Data\\Sound.dxw is missing");
    after = true;
  };
  form.Create();
  EXPECT_FALSE(after);
  ASSERT_EQ(B.Boxes.size(), 1u);
  EXPECT_EQ(B.Boxes[0].Text, "Data\\Sound.dxw is missing");
  EXPECT_EQ(Application().MainForm, &form);
}

TEST_F(AppTest, RunLoopsUntilTheFormClosesAndTheClosingFrameRunsToItsEnd) {
  TRecordingForm f;
  TDXTimer timer;
  int frames = 0;
  // Each frame advances the clock by 10 ms. On frame 3, Close runs OnClose at once, and the rest
  // of the frame still runs before Run returns.
  timer.OnTimer = [&](int32_t) {
    B.AdvanceTicks(10);
    if (++frames == 3) {
      f.Form.Close();
      f.Log.push_back("end of frame");
    }
  };
  Application().Run();
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(f.Log, (std::vector<std::string>{"close", "end of frame"}));
}

TEST_F(AppTest, CaptionAndPointerServicesGoToTheBackend) {
  TDXForm form;
  form.SetCaption("Vorkhan Sarveth 1.0 [Pause]");
  EXPECT_EQ(form.Caption(), "Vorkhan Sarveth 1.0 [Pause]");
  EXPECT_EQ(B.Captions, std::vector<std::string>{"Vorkhan Sarveth 1.0 [Pause]"});

  // An 800 by 600 rectangle: 912 - 112 = 800 and 684 - 84 = 600.
  const TRect r = Rect(112, 84, 912, 684);
  ClipCursor(&r);
  EXPECT_TRUE(B.CursorConfined);
  ClipCursor(nullptr);
  EXPECT_FALSE(B.CursorConfined);
  ShowCursor(false);
  EXPECT_FALSE(B.CursorShown);

  B.PushMouseMove(123, 456);
  Application().ProcessMessages();
  // After the pushed move, the cursor position converted to client coordinates reads back as the
  // pushed 123,456.
  EXPECT_EQ(ScreenToClient(GetCursorPos()), (TPoint{123, 456}));
  EXPECT_EQ(MessageBoxA("Cannot minimalize", "Vorkhan Sarveth: Error", MB_OK), IDOK);
  ASSERT_EQ(B.Boxes.size(), 1u);
  EXPECT_EQ(B.Boxes[0].Caption, "Vorkhan Sarveth: Error");
}

TEST_F(AppTest, TheTickCountStartsWithTheProgramNotTheMachine) {
  // Installed four days and a little before the machine's count wraps.
  for (const uint32_t machine : {uint32_t(4) * 24 * 3600 * 1000, uint32_t(0xFFFFFF00u)}) {
    auto backend = std::make_unique<THeadlessBackend>();
    backend->SetTickCount(machine);
    // SetBackend returns the backend it installed. The cast is valid because a THeadlessBackend
    // was just passed in.
    auto& b = static_cast<THeadlessBackend&>(SetBackend(std::move(backend)));
    EXPECT_EQ(GetTickCount(), 0u) << machine;
    b.AdvanceTicks(0x1234);
    EXPECT_EQ(GetTickCount(), 0x1234u) << machine;
  }
}

TEST_F(AppTest, ABoxShowsTheIconItsFlagsNameAndGoesToStandardErrorAsOneLine) {
  const struct {
    uint32_t Flags;
    TBoxIcon Icon;
  } cases[] = {
      {MB_OK, TBoxIcon::None},
      {MB_OK | MB_ICONERROR, TBoxIcon::Error},
      {MB_ICONWARNING, TBoxIcon::Warning},
      {MB_ICONINFORMATION, TBoxIcon::Information},
  };
  for (const auto& c : cases) {
    B.Boxes.clear();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(
        MessageBoxA("Cannot open \"Data\\Sound.dxw\":\nNo such file", "Vorkhan Sarveth: Error", c.Flags),
        IDOK);
    // Standard error gets the caption, ": " and the text, with the newline replaced by a space so
    // each box is one line, while the recorded box keeps the newline.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Vorkhan Sarveth: Error: Cannot open \"Data\\Sound.dxw\": No such file\n");
    ASSERT_EQ(B.Boxes.size(), 1u);
    EXPECT_EQ(B.Boxes[0].Icon, c.Icon) << c.Flags;
    EXPECT_EQ(B.Boxes[0].Text, "Cannot open \"Data\\Sound.dxw\":\nNo such file") << "the box keeps its lines";
  }
}

TEST_F(AppTest, TheScreenIsTheDesktopUntilAFullScreenSurfaceStarts) {
  B.SetScreenSize({1024, 768});
  EXPECT_EQ(ScreenWidth(), 1024);
  EXPECT_EQ(ScreenHeight(), 768);
  TDXDraw draw;
  draw.Options.Include(doFullScreen);
  // A full-screen surface sets the screen to 800 by 600 once initialized, and Finalize brings back
  // the 1024 by 768 desktop.
  draw.Initialize();
  EXPECT_EQ(ScreenWidth(), 800);
  EXPECT_EQ(ScreenHeight(), 600);
  draw.Finalize();
  EXPECT_EQ(ScreenWidth(), 1024);
}

TEST_F(AppTest, WinExecMapsTheWindowsNameAndReportsTheStart) {
  const struct {
    const char* Command;
    const char* Path;
  } cases[] = {
      {"Data\\Transfer.exe", "Data/Transfer"},
      {"Data\\TRANSFER.EXE", "Data/TRANSFER"},
      {"Tools\\Sub\\run", "Tools/Sub/run"},
      {".exe", ".exe"},
  };
  for (const auto& c : cases) {
    B.Started.clear();
    // Backslashes become slashes and a trailing .exe is dropped in any letter case, but a name
    // that is only ".exe" stays as it is. 33 is returned when the start is recorded; 2 is returned
    // when the backend refuses.
    EXPECT_EQ(WinExec(c.Command, SW_SHOWNORMAL), 33u) << c.Command;
    EXPECT_EQ(B.Started, std::vector<std::string>{c.Path}) << c.Command;
  }
  B.SetRefuseStart(true);
  EXPECT_EQ(WinExec("Data\\Transfer.exe", SW_SHOWNORMAL), 2u);
  EXPECT_EQ(MapPath("Data\\Data.qvs"), "Data/Data.qvs");
}

TEST_F(AppTest, NamesAreTakenFromTheProgramFolderOnceOneIsSet) {
  const std::string exe = std::filesystem::canonical("/proc/self/exe").string();
  // ExecutableFolder is the folder of /proc/self/exe without a trailing slash.
  EXPECT_EQ(ExecutableFolder() + "/", exe.substr(0, exe.rfind('/') + 1));

  SetProgramFolder("/opt/starfray");
  EXPECT_EQ(MapPath("Data\\Data.qvs"), "/opt/starfray/Data/Data.qvs");
  EXPECT_EQ(MapPath("/tmp/x\\y"), "/tmp/x/y") << "a full path stays";
  EXPECT_EQ(WinExec("Data\\Transfer.exe", SW_SHOWNORMAL), 33u);
  EXPECT_EQ(B.Started, std::vector<std::string>{"/opt/starfray/Data/Transfer"});
  SetProgramFolder("/");
  // With "/" as the folder the result has a single slash, not "//Data".
  EXPECT_EQ(MapPath("Data\\Data.qvs"), "/Data/Data.qvs");

  // A file beside the program is found from any current directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("app-folder-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Data");
  std::ofstream(dir / "Data" / "Record.bin") << "ABCD";
  SetProgramFolder(dir.string());
  TTypedFile file;
  file.AssignFile("Data\\Record.bin");
  file.ResetReadOnly(4);
  char got[4];
  file.Read(got);
  file.CloseFile();
  EXPECT_EQ(std::string(got, 4), "ABCD");
  // An empty folder brings back plain relative mapping, which the other tests in this program
  // depend on.
  SetProgramFolder("");
  EXPECT_EQ(MapPath("Data\\Data.qvs"), "Data/Data.qvs");
  std::filesystem::remove_all(dir);
}

}  // namespace
