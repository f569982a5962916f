// Unit Game: the unit variables and the life of one game, from NewGame to EndGame.
#include <exception>

#include "game/Catalogue.h"
#include "game/GButton.h"
#include "game/Game.h"
#include "game/Main.h"
#include "game/Menu.h"
#include "game/Sprites.h"
#include "game/Texts.h"

TPlayer* Player = nullptr;
TBackground* Background = nullptr;
TEnemyInterpid* CurrentInterpid = nullptr;
TFriendSupplyShip* CurrentSupplyShip = nullptr;
uint8_t Overlay = 0;
std::unique_ptr<TMessageBox> GameBox;
uint8_t WelcomePending = 0;
uint8_t Sector2Pending = 0;
uint8_t Sector1ClearedPending = 0;
uint8_t GameCompletedPending = 0;
uint8_t BoxKind = 0;
std::string AnswerText;
long double Distance = 0;
int32_t StartFrames = 0;
uint8_t ScrollHalted = 0;
int32_t NextSpawnRow = 0;
int32_t NextSpecialRow = 0;
uint8_t SpecialShip = 0;
std::unique_ptr<TGButton> TorpedoButton;
std::unique_ptr<TGButton> TransportButton;
std::unique_ptr<TGButton> GameMenuButton;
std::unique_ptr<TGButton> CloakButton;
std::unique_ptr<TGButton> ShieldsButton;
std::unique_ptr<TGButton> WarpButton;
std::unique_ptr<TGButton> MenuNewGameButton;
std::unique_ptr<TGButton> MenuResumeButton;
std::unique_ptr<TGButton> MenuMainMenuButton;
std::unique_ptr<TGButton> MenuExitButton;
uint8_t CloakOn = 0;
uint8_t ShieldsOn = 0;
uint8_t ArrivalDone = 0;
uint8_t WarpEnabled = 0;
uint8_t Paused = 0;
float EndTimer = 0;
uint8_t ShuttleIntroPending = 0;
uint8_t DefiantIntroPending = 0;
uint8_t AkiraIntroPending = 0;
uint8_t SupplyIntroPending = 0;
uint8_t InterpidIntroPending = 0;

namespace {

// The music item's volume as the game hands it: above the top of the attenuation scale, so the
// platform refuses it and the music plays at full level.
constexpr int32_t MusicVolume = 127;

struct TButtonRow {
  std::unique_ptr<TGButton>* Button;
  int32_t Picture;
  int32_t X;
  int32_t Y;
};

// The ten buttons in creation (and freeing) order.
const TButtonRow ButtonRows[] = {
    {&TorpedoButton, play::Torpedo, 425, 555},           {&TransportButton, play::Transport, 610, 555},
    {&GameMenuButton, play::GameMenu, 689, 98},          {&CloakButton, play::CloakOff, 250, 548},
    {&ShieldsButton, play::ShieldsOff, 336, 548},        {&WarpButton, play::WarpIdle, 264, 568},
    {&MenuNewGameButton, play::MenuNewGame, 294, 200},   {&MenuResumeButton, play::MenuResume, 294, 240},
    {&MenuMainMenuButton, play::MenuMainMenu, 294, 280}, {&MenuExitButton, play::MenuExit, 294, 320},
};

// Item 0 of the music list, or none when the list does not hold one (no sound device, bad archive).
TWaveCollectionItem* Music() {
  TDXWaveList& list = Form1->DXWaveList2;
  return list.Count() > 0 ? &list.Items(music::Space) : nullptr;
}

// Frees what a failed NewGame had made: the buttons made so far and the sprites.
void AbandonNewGame() {
  FreeButtons();
  Form1->DXSpriteEngine1.Engine.Clear();
  Player = nullptr;
  Background = nullptr;
}

// The main menu again; when its pictures cannot be loaded there is nothing left to show.
void BackToMainMenu() {
  try {
    ShowMainMenu();
  } catch (const std::exception& e) {
    CloseAfterError(e.what());
  }
}

}  // namespace

void NewGame() {
  GameMode = 0;
  Overlay = 0;
  try {
    Form1->DXImageList1.Clear();
    Form1->DXImageList1.LoadFromFile("Data\\GGraphics.dxg");
    // An archive that loads but lacks items fails here, part-way: nothing half-made may reach a frame.
    CreatePlayerAndBackground();
    CreateButtons();
  } catch (const std::exception& e) {
    AbandonNewGame();
    MessageBoxA(e.what(), GameErrorCaption, MB_OK | MB_ICONERROR);
    BackToMainMenu();
    return;
  }
  if (MusicOn != 0) {
    if (TWaveCollectionItem* music = Music()) {
      music->SetLooped(true);
      music->SetVolume(MusicVolume);
      music->Play(false);
    }
  }
  Score = 0;
  StartFrames = 0;
  Distance = 0;
  NextSpawnRow = 0;
  EndTimer = 0;
  NextSpecialRow = 0;
  SpecialShip = 2;
  WarpEnabled = 0;
  Paused = 0;
  ScrollHalted = 1;
  CloakOn = 0;
  ShieldsOn = 0;
  ArrivalDone = 0;
  WelcomePending = 1;
  Sector2Pending = 1;
  Sector1ClearedPending = 1;
  GameCompletedPending = 1;
  ShuttleIntroPending = 1;
  DefiantIntroPending = 1;
  AkiraIntroPending = 1;
  SupplyIntroPending = 1;
  InterpidIntroPending = 1;
}

void CreatePlayerAndBackground() {
  TSprite* root = &Form1->DXSpriteEngine1.Engine;
  // The ship is created first so that it moves first in every move pass.
  Player = new TPlayer(root);
  Player->SetWarp(true, false);
  Player->SetShipType(ShipChoice == 0);
  Background = new TBackground(root);
}

void CreateButtons() {
  // Each button is kept as soon as it exists, so that a failure part-way frees what was made.
  for (const TButtonRow& row : ButtonRows) {
    *row.Button = std::make_unique<TGButton>(0);
    TGButton* button = row.Button->get();
    button->SetImage(row.Picture);
    button->SetPosition(row.X, row.Y);
  }
}

void FreeButtons() {
  for (const TButtonRow& row : ButtonRows) row.Button->reset();
}

void EndGame() {
  if (MusicOn != 0) {
    if (TWaveCollectionItem* music = Music()) music->Stop();
  }
  if (Score > BestScore) {
    BestScore = Score;
    NewBestScore = 1;
  }
  Form1->DXDraw1.Fill(0);
  if (Overlay == 1) GameBox.reset();
  FreeButtons();
  Form1->DXSpriteEngine1.Engine.Clear();
}

void RestartGame() {
  PlaySound(effect::Close, 0);
  EndGame();
  NewGame();
}

void ReturnToMenu() {
  PlaySound(effect::Close, 0);
  EndGame();
  BackToMainMenu();
}

void QuitGame() {
  PlaySound(effect::Close, 0);
  EndGame();
  RequestQuit();
}

void ReenterPlayer() {
  ArrivalDone = 0;
  Player->X = 400 - (Player->Width / 2);
  Player->Y = Player->Height + 600;
  Player->RefillHull();
  Player->RefillShield();
  Player->RefillTorpedoes();
}

void PauseGame() {
  if (Overlay == 1 && BoxKind != 2) {
    GameBox.reset();
    Player->SetControls(true);
    if (BoxKind == 0) TorpedoButton->SetImage(play::Torpedo);
    if (BoxKind == 1) TransportButton->SetImage(play::Transport);
    Overlay = 0;
  }
  if (Overlay == 0) ToggleGameMenu();
}
