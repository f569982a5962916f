// Unit Main: the main form, the frame loop, the pointer, quitting and the settings file.
#include "game/Main.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>

#include "game/Catalogue.h"
#include "game/CursorPictures.h"
#include "game/Game.h"
#include "game/Menu.h"
#include "game/Texts.h"

namespace {
// Holds the form without ever destroying it from the exit handlers: a library that ends the process
// with exit() (Xlib does when its display goes away) must not run the form's teardown, which stops
// the display and the voices, against a dead connection. The main block frees the form itself.
union TFormHolder {
  constexpr TFormHolder() : Form() {}
  ~TFormHolder() {}
  std::unique_ptr<TForm1> Form;
};
constinit TFormHolder FormHolder;
}  // namespace

constinit std::unique_ptr<TForm1>& Form1 = FormHolder.Form;
uint8_t GameMode = 0;
TRect CursorClipRect;
uint8_t CursorHot = 0;
float FrameTime = 0;
uint8_t NewBestScore = 0;
int32_t BestScore = 0;
int32_t Score = 0;
int32_t Fps = 0;
uint8_t SoundOn = 0;
uint8_t StereoOn = 0;
uint8_t MusicOn = 0;
uint8_t VSyncOn = 0;
uint8_t ShowFps = 0;
uint8_t ShipChoice = 0;
std::unique_ptr<TMessageBox> BestScoreBox;
uint8_t RunUploader = 0;
TTypedFile SettingsFile;
TScoreRecord SettingsRecord{};
float FrameCount = 0;
float CurrentTime = 0;
float LastFpsTime = 0;
float LastFrameTime = 0;
TPoint CursorPos;

namespace {

const char* const SettingsName = "Data\\Data.qvs";
// An unreadable or foreign "Data\Data.qvs" that could not be set aside: it is never overwritten.
bool SettingsLeftAlone = false;

// A score file that is there but could not be taken is moved aside under a name that says so, or
// else left as it is and not written this run; the player is told once.
void SetUnreadFileAside() {
  struct stat st {};
  if (::stat(MapPath(SettingsName).c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return;
  const std::string aside = MoveFileAside(SettingsName, ".bad");
  SettingsLeftAlone = aside.empty();
  std::string text = "Cannot read: \"Data\\Data.qvs\"!!! ";
  if (aside.empty()) {
    text +=
        "It is left as it is, and the best score and settings of this run, which start from the "
        "defaults, are not saved.";
  } else {
    text += "It is kept as \"";
    text += aside;
    text += "\", and the best score and settings start from the defaults.";
  }
  MessageBoxA(text, GameErrorCaption, MB_OK | MB_ICONERROR);
}

// The start-up error in plain words: archives name their file; a refused display says so.
std::string StartupMessage(const std::exception& e) {
  if (dynamic_cast<const EDirectDrawError*>(&e))
    return std::string("Cannot start the display (800 x 600, 16 bits per pixel): ") + e.what();
  return e.what();
}

}  // namespace

TForm1::TForm1() : DXSpriteEngine1(&DXDraw1.Surface()), DXWaveList1(&DXSound1), DXWaveList2(&DXSound1) {
  MouseTarget = &DXDraw1;
  SetCaption("Vorkhan Sarveth");
  OnCreate = [this] { FormCreate(); };
  OnClose = [this] { FormClose(); };
  OnKeyPress = [this](char& key) { FormKeyPress(key); };

  DXDraw1.Display = TDXDrawDisplay{800, 600, 16};
  DXDraw1.Options = {doAllowReboot,  doWaitVBlank,   doAllowPalette256, doCenter,      doFlip,
                     doDirectX7Mode, doRetainedMode, doHardware,        doSelectDriver};
  DXDraw1.OnInitialize = [this] { DXDraw1Initialize(); };
  DXDraw1.OnFinalize = [this] { DXDraw1Finalize(); };
  DXDraw1.OnMouseDown = [this](TMouseButton b, TShiftState s, int32_t x, int32_t y) {
    DXDraw1MouseDown(b, s, x, y);
  };
  DXDraw1.OnMouseUp = [this](TMouseButton b, TShiftState s, int32_t x, int32_t y) {
    DXDraw1MouseUp(b, s, x, y);
  };
  DXDraw1.OnMouseMove = [this](TShiftState s, int32_t x, int32_t y) { DXDraw1MouseMove(s, x, y); };

  DXTimer1.Interval = 0;
  DXTimer1.ActiveOnly = true;
  DXTimer1.Enabled = true;
  DXTimer1.OnActivate = [this] { DXTimer1Activate(); };
  DXTimer1.OnDeactivate = [this] { DXTimer1Deactivate(); };
  DXTimer1.OnTimer = [this](int32_t lagCount) { DXTimer1Timer(lagCount); };

  DXInput1.ActiveOnly = true;
  DXInput1.Keyboard.Enabled = true;
  DXInput1.Keyboard.BindInputStates = true;
  DXInput1.Keyboard.KeyAssigns[isUp] = {'W', VK_UP, VK_NUMPAD8};
  DXInput1.Keyboard.KeyAssigns[isDown] = {'S', VK_DOWN, VK_NUMPAD2};
  DXInput1.Keyboard.KeyAssigns[isLeft] = {'A', VK_LEFT, VK_NUMPAD4};
  DXInput1.Keyboard.KeyAssigns[isRight] = {'D', VK_RIGHT, VK_NUMPAD6};
  DXInput1.Keyboard.KeyAssigns[isButton1] = {'Z', VK_SPACE, 0};
  DXInput1.Keyboard.KeyAssigns[isButton2] = {'X', VK_RETURN, 0};
  DXInput1.Keyboard.KeyAssigns[isButton9] = {VK_F2, 0, 0};
  DXInput1.Mouse.Enabled = true;
  DXInput1.Mouse.BindInputStates = false;

  // Without a sound device the wave lists stay silent.
  DXSound1.Initialize();

  // The pointer pictures are part of the form; a fault here is reported when the form is created.
  try {
    DXImageList2.LoadFromMemory(CursorPicturesArchive(), "the pointer pictures");
  } catch (const std::exception& e) {
    FPointerError = e.what();
  }
}

TForm1::~TForm1() { BestScoreBox.reset(); }

void TForm1::FormCreate() {
  try {
    // Checked first, so that a missing pointer picture is one box now, not an error in every frame.
    if (DXImageList2.Count() < pointer::Count)
      throw EArchiveError(FPointerError.empty() ? "The pointer pictures are missing from the program."
                                                : FPointerError);
    DXDraw1.Finalize();
    BorderNone = true;
    ShowCursor(false);
    DXDraw1.Options.Include(doFullScreen);
    DXDraw1.Display = TDXDrawDisplay{800, 600, 16};
    DXWaveList1.Clear();
    DXWaveList2.Clear();
    DXWaveList1.LoadFromFile(SoundArchiveName);
    DXWaveList2.LoadFromFile(MusicArchiveName);
    LoadSettings();
    Application().Title = "Vorkhan Sarveth 1.0";
    GameMode = 1;
    ShipChoice = 0;
    CursorHot = 0;
    NewBestScore = 0;
    RunUploader = 0;
    Score = 0;
    CursorClipRect.Left = (ScreenWidth() - 800) / 2;
    CursorClipRect.Top = (ScreenHeight() - 600) / 2;
    CursorClipRect.Right = CursorClipRect.Left + 800;
    CursorClipRect.Bottom = CursorClipRect.Top + 600;
    ClipCursor(&CursorClipRect);
    ShowMainMenu();
    DXDraw1.Initialize();
  } catch (const std::exception& e) {
    // A start-up that cannot finish ends the program instead of leaving a black screen.
    MessageBoxA(StartupMessage(e), GameErrorCaption, MB_OK | MB_ICONERROR);
    DXDraw1.Finalize();
    ClipCursor(nullptr);
    ShowCursor(true);
    ExitCode = 1;
    Application().Terminate();
  }
}

void TForm1::FormClose() {
  SaveSettings();
  ClipCursor(nullptr);
  if (RunUploader != 0) WinExec("Data\\Transfer.exe", SW_SHOWNORMAL);
}

void TForm1::FormKeyPress(char& key) {
  if (GameMode == 0) {
    GameKeyPress(key);
  } else if (GameMode == 2 && BestScoreBox) {
    BestScoreBox->KeyPress(key);
  }
}

void TForm1::DXDraw1Initialize() { DXTimer1.Enabled = true; }

void TForm1::DXDraw1Finalize() { DXTimer1.Enabled = false; }

void TForm1::DXDraw1MouseDown(TMouseButton, TShiftState shift, int32_t x, int32_t y) {
  const TPoint p{x, y};
  if (GameMode == 0) {
    GameMouseDown(shift, p);
  } else if (GameMode == 1) {
    MenuMouseDown(p);
  } else if (GameMode == 2 && BestScoreBox) {
    BestScoreBox->MouseDown(p);
  }
}

void TForm1::DXDraw1MouseUp(TMouseButton, TShiftState, int32_t, int32_t) {
  if (GameMode == 0) GameMouseUp();
}

void TForm1::DXDraw1MouseMove(TShiftState, int32_t x, int32_t y) {
  const TPoint p{x, y};
  if (GameMode == 0) {
    GameMouseMove(p);
  } else if (GameMode == 1) {
    MenuMouseMove(p);
  }
}

void TForm1::DXTimer1Activate() { SetCaption(Application().Title); }

void TForm1::DXTimer1Deactivate() {
  if (VSyncOn == 0) {
    MessageBoxA("Cannot minimalize, if \"VSynch\" is disabled!!!", GameErrorCaption, MB_OK);
    // Ends at once: no close event, so nothing is saved and the pointer stays confined.
    DXTimer1.Enabled = false;
    Application().Terminate();
    return;
  }
  if (GameMode == 0) PauseGame();
  SetCaption(Application().Title + " [Pause]");
}

void TForm1::DXTimer1Timer(int32_t lagCount) {
  if (!DXDraw1.CanDraw()) return;
  DXDraw1.Fill(0);
  UpdateFrameTime();
  try {
    switch (GameMode) {
      case 1:
        MenuFrame();
        break;
      case 0:
        GameFrame(lagCount);
        break;
      case 2:
        BestScoreDialogFrame();
        break;
      default:
        break;
    }
    DrawCursor();
  } catch (const std::exception& e) {
    // A frame that fails fails again in the next one (a picture missing from an archive): one box,
    // not one per frame.
    CloseAfterError(e.what());
    return;
  }
  DXDraw1.Flip();
}

void TForm1::UpdateFrameTime() {
  // Single-precision seconds, with each step computed wider first as the original arithmetic did.
  CurrentTime = float((long double)GetTickCount() * 0.001L);
  FrameTime = float((long double)CurrentTime - LastFrameTime);
  LastFrameTime = CurrentTime;
  FrameCount = float((long double)FrameCount + 1);
  if ((long double)CurrentTime - LastFpsTime > 1.0L) {
    LastFpsTime = CurrentTime;
    Fps = Trunc(FrameCount);
    FrameCount = 0;
  }
}

void DrawCursor() {
  CursorPos = ScreenToClient(GetCursorPos());
  const TPictureCollectionItem& picture =
      Form1->DXImageList2.Items(CursorHot != 0 ? pointer::CursorRed : pointer::Cursor);
  picture.Draw(Form1->DXDraw1.Surface(), CursorPos.X - 16, CursorPos.Y - 16, 0);
}

void RequestQuit() {
  if (NewBestScore != 0) {
    ShowBestScoreDialog();
  } else {
    Form1->Close();
  }
}

void LoadSettings() {
  SettingsLeftAlone = false;
  try {
    // Read only: a read-only file still gives its best score (it is the save that cannot replace it).
    SettingsFile.AssignFile(SettingsName);
    SettingsFile.ResetReadOnly(ScoreRecordSize);
    TScoreRecordBytes bytes{};
    try {
      SettingsFile.Read(bytes.data());
    } catch (...) {
      SettingsFile.CloseFile();
      throw;
    }
    SettingsFile.CloseFile();
    SettingsRecord = DecodeScoreRecord(bytes);
    // Another game's record, or a damaged one, is not taken, so that it is never rewritten under
    // this game's name.
    if (!WrittenByGame(SettingsRecord))
      throw EInOutError("Data\\Data.qvs holds no score record of this game");
    BestScore = SettingsRecord.BestScore;
    SoundOn = SettingsRecord.SoundOn;
    MusicOn = SettingsRecord.MusicOn;
    StereoOn = SettingsRecord.StereoOn;
    VSyncOn = SettingsRecord.VSyncOn;
    ShowFps = SettingsRecord.ShowFps;
  } catch (const std::exception&) {
    BestScore = 0;
    SoundOn = 1;
    MusicOn = 1;
    StereoOn = 1;
    VSyncOn = 1;
    ShowFps = 0;
    // Nothing of a file that was not taken goes into the one written at the close.
    SettingsRecord = TScoreRecord{};
    SetUnreadFileAside();
  }
  ApplyVSync(VSyncOn);
}

void SaveSettings() {
  if (SettingsLeftAlone) {
    // The player was told at start-up that this run is not saved.
    if (Form1) Form1->ExitCode = 1;
    return;
  }
  SetGameId(SettingsRecord, GameIdText);
  SettingsRecord.BestScore = BestScore;
  SettingsRecord.SoundOn = SoundOn;
  SettingsRecord.MusicOn = MusicOn;
  SettingsRecord.StereoOn = StereoOn;
  SettingsRecord.VSyncOn = VSyncOn;
  SettingsRecord.ShowFps = ShowFps;
  try {
    // Replaced whole or not at all: a failed write must not leave the old file empty or short.
    const TScoreRecordBytes bytes = EncodeScoreRecord(SettingsRecord);
    WriteFileSafely(SettingsName, bytes.data(), bytes.size());
  } catch (const std::exception&) {
    MessageBoxA("Cannot write to: \"Data\\Data.qvs\"!!!", GameErrorCaption, MB_OK);
    // Shut-down goes on, but whoever started the game learns that this run's changes are lost.
    if (Form1) Form1->ExitCode = 1;
  }
}

void ApplyVSync(uint8_t on) {
  TDXDraw& draw = Form1->DXDraw1;
  const bool wait = draw.Options.Contains(doWaitVBlank);
  const bool flip = draw.Options.Contains(doFlip);
  const bool retained = draw.Options.Contains(doRetainedMode);
  if (on != 0) {
    if (wait || flip || retained) return;
    draw.Finalize();
    draw.Options.Include(doWaitVBlank);
    draw.Options.Include(doRetainedMode);
    draw.Options.Include(doFlip);
    draw.Initialize();
  } else {
    if (!(wait && flip && retained)) return;
    draw.Finalize();
    draw.Options.Exclude(doWaitVBlank);
    draw.Options.Exclude(doRetainedMode);
    draw.Options.Exclude(doFlip);
    draw.Initialize();
  }
}

void ShowBestScoreDialog() {
  try {
    Form1->DXImageList1.Clear();
    Form1->DXImageList1.LoadFromFile("Data\\GGraphics.dxg");
    // An archive that loads but lacks the box's pictures fails here: no half-made box is kept.
    BestScoreBox = std::make_unique<TMessageBox>(0);
    BestScoreBox->SetBackground(play::BoxSmall);
  } catch (const std::exception& e) {
    BestScoreBox.reset();
    // The question cannot be shown, so it was not answered: close without the uploader.
    CloseAfterError(e.what());
    return;
  }
  PlayMenuSound(effect::Open);
  BestScoreBox->SetActive(true);
  BestScoreBox->EnableCancel();
  BestScoreBox->Center();
  BestScoreBox->SetFontSize(10);
  BestScoreBox->SetBold(true);
  BestScoreBox->SetFontColor(BoxTextColor);
  BestScoreBox->AddText("Best score");
  BestScoreBox->AddSpace(15);
  BestScoreBox->SetBold(false);
  BestScoreBox->AddText(
      "Congratulations, you have done your best score. Do you want to send it to Quillvane online score "
      "database? If yes, press enter or OK button, otherwise click on Cancel.");
  GameMode = 2;
}

void BestScoreDialogFrame() {
  if (!BestScoreBox->IsDone()) {
    BestScoreBox->Draw();
    return;
  }
  PlayMenuSound(effect::Close);
  GameMode = 3;
  RunUploader = BestScoreBox->IsAccepted() ? 1 : 0;
  BestScoreBox.reset();
  Form1->Close();
}

void CloseAfterError(const std::string& message) {
  if (GameMode == 3) return;  // already closing
  MessageBoxA(message, GameErrorCaption, MB_OK | MB_ICONERROR);
  GameMode = 3;
  RunUploader = 0;
  Form1->ExitCode = 1;
  Form1->DXDraw1.Finalize();
  Form1->Close();
  ShowCursor(true);
}
