// Unit Game: the in-game controls (keys, clicks, the toggles and the in-game menu).
#include "game/Catalogue.h"
#include "game/GButton.h"
#include "game/Game.h"
#include "game/Main.h"
#include "game/Sprites.h"
#include "game/Texts.h"

namespace {

// The in-game menu's buttons with their plain and highlighted pictures, in hit-test order.
struct TMenuEntry {
  std::unique_ptr<TGButton>* Button;
  int32_t Plain;
  int32_t Hot;
};

const TMenuEntry MenuEntries[] = {
    {&MenuNewGameButton, play::MenuNewGame, play::MenuNewGameHot},
    {&MenuResumeButton, play::MenuResume, play::MenuResumeHot},
    {&MenuMainMenuButton, play::MenuMainMenu, play::MenuMainMenuHot},
    {&MenuExitButton, play::MenuExit, play::MenuExitHot},
};

// A click with the in-game menu open. The commands that end the game end the click with it.
void MenuClick(TPoint p) {
  if (MenuNewGameButton->HitTest(p)) {
    RestartGame();
    return;
  }
  // Kept: after resuming, the buttons below are still tested.
  if (MenuResumeButton->HitTest(p)) ToggleGameMenu();
  if (MenuMainMenuButton->HitTest(p)) {
    ReturnToMenu();
    return;
  }
  if (MenuExitButton->HitTest(p)) QuitGame();
}

// A left click with nothing open: the menu corner, the play area or the panel.
void LeftClick(TPoint p) {
  if (p.X >= 690 && p.Y <= 140) {
    if (GameMenuButton->HitTest(p)) ToggleGameMenu();
    return;
  }
  if (p.Y < 540) {
    Player->RequestPhaser(p);
    return;
  }
  if (TorpedoButton->HitTest(p)) ShowTorpedoDialog();
  if (TransportButton->HitTest(p)) ShowTransportDialog();
  if (CloakButton->HitTest(p)) ToggleCloak();
  if (ShieldsButton->HitTest(p)) ToggleShields();
  if (WarpEnabled != 0 && WarpButton->HitTest(p)) {
    PlaySound(effect::Open, 0);
    Player->SetWarp(true, true);
    WarpButton->SetImage(play::WarpIdle);
    WarpEnabled = 0;
  }
}

}  // namespace

void GameKeyPress(char key) {
  if (Overlay == 0) {
    switch (key) {
      case 'c':
      case 'C':
        ToggleCloak();
        break;
      case 'h':
      case 'H':
        ToggleShields();
        break;
      case 't':
      case 'T':
        ShowTorpedoDialog();
        break;
      case 'r':
      case 'R':
        ShowTransportDialog();
        break;
      default:
        break;
    }
  }
  if ((Overlay == 0 || Overlay == 2) && (key == 'm' || key == 'M' || key == 27)) ToggleGameMenu();
  // Kept: the letter that has just opened a prompt reaches that prompt too (it takes digits only).
  if (Overlay == 1) GameBox->KeyPress(key);
}

void GameMouseDown(TShiftState shift, TPoint p) {
  if (Overlay == 1) {
    GameBox->MouseDown(p);
  } else if (Overlay == 2) {
    MenuClick(p);
  } else if (Overlay == 0 && shift.ssLeft) {
    LeftClick(p);
  } else if (Overlay == 0 && shift.ssRight) {
    ToggleShields();
  }
}

void GameMouseMove(TPoint p) {
  if (Overlay != 2) return;
  // Over no button nothing changes: the last one pointed at keeps its highlight.
  for (const TMenuEntry& hit : MenuEntries) {
    if (!(*hit.Button)->HitTest(p)) continue;
    for (const TMenuEntry& e : MenuEntries) (*e.Button)->SetImage(&e == &hit ? e.Hot : e.Plain);
  }
}

void GameMouseUp() {
  if (Overlay == 0) Player->ReleaseFire();
}

void ToggleCloak() {
  CloakOn = CloakOn ^ 1;
  PlaySound(effect::Toggle, 0);
  if (CloakOn != 0) {
    ShieldsOn = 0;
    Player->SetShields(false);
    ShieldsButton->SetImage(play::ShieldsOff);
    Player->SetCloak(true);
    CloakButton->SetImage(play::CloakOn);
  } else {
    Player->SetCloak(false);
    CloakButton->SetImage(play::CloakOff);
  }
}

void ToggleShields() {
  ShieldsOn = ShieldsOn ^ 1;
  PlaySound(effect::Toggle, 0);
  if (ShieldsOn != 0) {
    CloakOn = 0;
    Player->SetCloak(false);
    CloakButton->SetImage(play::CloakOff);
    Player->SetShields(true);
    ShieldsButton->SetImage(play::ShieldsOn);
  } else {
    Player->SetShields(false);
    ShieldsButton->SetImage(play::ShieldsOff);
  }
}

void ToggleGameMenu() {
  if (Overlay == 2) {
    PlaySound(effect::Close, 0);
    GameMenuButton->SetImage(play::GameMenu);
    Paused = 0;
    Overlay = 0;
  } else if (Overlay == 0) {
    PlaySound(effect::Open, 0);
    GameMenuButton->SetImage(play::GameMenuOpen);
    Paused = 1;
    Overlay = 2;
  }
}
