// Unit Main: the main form, the frame loop, the pointer, quitting and the settings file.
#include "game/Main.h"

TForm1* Form1 = nullptr;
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
TMessageBox* BestScoreBox = nullptr;
uint8_t RunUploader = 0;
TTypedFile SettingsFile;
TScoreRecord SettingsRecord{};
float FrameCount = 0;
float CurrentTime = 0;
float LastFpsTime = 0;
float LastFrameTime = 0;
TPoint CursorPos;

TForm1::TForm1()
    : DXSpriteEngine1(&DXDraw1.Surface()), DXWaveList1(&DXSound1), DXWaveList2(&DXSound1) {
  MouseTarget = &DXDraw1;
}

TForm1::~TForm1() = default;
