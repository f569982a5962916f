#pragma once
// Unit Main: the main form with its components, the frame loop, the pointer, quitting, and the
// score-and-settings file.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/App.h"
#include "platform/Draw.h"
#include "platform/Images.h"
#include "platform/Input.h"
#include "platform/Sound.h"
#include "platform/Sprites.h"
#include "record/ScoreRecord.h"

class TMessageBox;

// The one main form and its components, in declared order.
class TForm1 : public TDXForm {
 public:
  TForm1();
  ~TForm1() override;

  TDXDraw DXDraw1;
  TDXTimer DXTimer1;
  TDXImageList DXImageList1;  // the menu pictures or the play pictures
  TDXSpriteEngine DXSpriteEngine1;
  TDXInput DXInput1;
  TDXSound DXSound1;
  TDXWaveList DXWaveList1;    // the effects of "Data\Sound.dxw"
  TDXImageList DXImageList2;  // the two pointer pictures, built into the program
  TDXWaveList DXWaveList2;    // the music of "Data\Music.dxw"

  // Event handlers.
  void FormCreate();
  void FormClose();
  void FormKeyPress(char& key);
  void DXDraw1Initialize();
  void DXDraw1Finalize();
  void DXDraw1MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
  void DXDraw1MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
  void DXDraw1MouseMove(TShiftState shift, int32_t x, int32_t y);
  void DXTimer1Activate();
  void DXTimer1Deactivate();
  void DXTimer1Timer(int32_t lagCount);

  // Measures FrameTime and Fps.
  void UpdateFrameTime();

  // The program's exit status: non-zero when start-up failed or an error ended the run.
  int32_t ExitCode = 0;

 private:
  // Why the built-in pointer pictures could not be read (empty when they were).
  std::string FPointerError;
};

// The caption of the game's error boxes.
inline constexpr const char* GameErrorCaption = "Vorkhan Sarveth: Error";

// --- unit variables, in declared order (all zero at program start)
// The archives the form loads as it is created (and that main reads ahead meanwhile).
inline constexpr char SoundArchiveName[] = "Data\\Sound.dxw";
inline constexpr char MusicArchiveName[] = "Data\\Music.dxw";
inline constexpr char MenuPicturesName[] = "Data\\MGraphics.dxg";

// The main form: made and freed by the main block, never by the exit handlers.
extern std::unique_ptr<TForm1>& Form1;
extern uint8_t GameMode;  // 0 playing, 1 main menu, 2 the "Best score" box, 3 closing
extern TRect CursorClipRect;
extern uint8_t CursorHot;
extern float FrameTime;
extern uint8_t NewBestScore;
extern int32_t BestScore;
extern int32_t Score;
extern int32_t Fps;
extern uint8_t SoundOn;
extern uint8_t StereoOn;
extern uint8_t MusicOn;
extern uint8_t VSyncOn;
extern uint8_t ShowFps;
extern uint8_t ShipChoice;                         // 0 light ship, 1 heavy ship
extern std::unique_ptr<TMessageBox> BestScoreBox;  // the "Best score" question while GameMode is 2
extern uint8_t RunUploader;
extern TTypedFile SettingsFile;
extern TScoreRecord SettingsRecord;
extern float FrameCount;
extern float CurrentTime;
extern float LastFpsTime;
extern float LastFrameTime;
extern TPoint CursorPos;

// Draws the pointer picture at (x - 16, y - 16), on top of everything.
void DrawCursor();
// The quit request: the "Best score" box when this run made a new best score, else close at once.
void RequestQuit();
// Reads "Data\Data.qvs" (defaults when it is missing; one box and the defaults when it cannot be
// read or holds no record of this game) and applies the vertical-sync setting.
void LoadSettings();
// Writes "Data\Data.qvs" (never over a file that start-up could not take); a failure shows an error
// box and returns normally.
void SaveSettings();
// Moves doWaitVBlank, doFlip and doRetainedMode together, restarting the surface on a change.
void ApplyVSync(uint8_t on);
// Opens the "Best score" question (GameMode 2); loads the play pictures for it.
void ShowBestScoreDialog();
// The frame of GameMode 2: draws the question, or takes its answer and closes the form.
void BestScoreDialogFrame();
// After an error the program cannot go on from: the box, then a normal close (settings saved,
// no uploader) with a failure status.
void CloseAfterError(const std::string& message);
