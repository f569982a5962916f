// Unit Game: one game frame, the removal of a departed special ship, and the panel.
#include <string>

#include "game/Catalogue.h"
#include "game/GButton.h"
#include "game/Game.h"
#include "game/Main.h"
#include "game/Sprites.h"

namespace {

struct TPanelPicture {
  int32_t Index;
  int32_t X;
  int32_t Y;
};

// The panel's frame pictures in drawing order.
constexpr TPanelPicture PanelPictures[] = {
    {play::HudPlate, 0, 0},       {play::HudCrest, 9, 0},       {play::TopRight, 680, 0},
    {play::RightRail, 791, 138},  {play::BottomPanel, 0, 535},  {play::HullFrame, 763, 148},
    {play::EnergyFrame, 30, 553}, {play::ShieldFrame, 30, 572}, {play::Emblem, 712, 10},
};

constexpr TColor PanelTextColor = 0x333972;

// The score, torpedo and frame-rate lines, written over everything else of the frame.
void DrawPanelTexts() {
  TCanvas& canvas = Form1->DXDraw1.Canvas();
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Font.Name = "Verdana";
  canvas.Font.Size = 8;
  canvas.Font.Bold = false;
  canvas.Font.Color = PanelTextColor;
  canvas.TextOut(10, 10, "Score: " + std::to_string(Score));
  canvas.TextOut(10, 22, "Torpedos: " + std::to_string(Player->GetTorpedoes()));
  if (ShowFps != 0) canvas.TextOut(10, 34, "FPS: " + std::to_string(Fps));
  canvas.Release();
}

// The ship lies wholly above the top edge.
[[nodiscard]] bool PlayerAboveTop() { return Player->Y + Player->Height <= 0; }

}  // namespace

int32_t BarLength(long double value, long double factor) { return Round(value * factor); }

void GameFrame(int32_t lagCount) {
  TSpriteEngine& engine = Form1->DXSpriteEngine1.Engine;
  Form1->DXInput1.Update();
  if (Paused == 0) engine.Move(lagCount);
  engine.Dead();
  if (Paused == 0) RunSchedule();
  engine.Draw();
  CheckSpecialShipGone();
  DrawHud();
  HandleGameBox();

  // The four waits share EndTimer; each tests before it adds.
  if (Player->GetHull() <= 0 && Player->AnimPos == 8) {
    if (EndTimer >= 5) {
      RestartGame();
      // A new game that could not start has gone back to the menu: there is no ship to look at.
      if (GameMode != 0) return;
    } else {
      EndTimer = EndTimer + FrameTime;
    }
  }
  if (ArrivalDone == 0 && Player->Y <= 535 - Player->Height) {
    Player->SetWarp(false, false);
    ScrollHalted = 0;
    ArrivalDone = 1;
  }
  // A ship destroyed on its way out is not brought back: the death wait restarts the game.
  if (Sector1ClearedPending == 0 && GameCompletedPending != 0 && PlayerAboveTop() && Player->GetHull() > 0) {
    if (EndTimer >= 5) {
      EndTimer = 0;
      ReenterPlayer();
      return;
    }
    EndTimer = EndTimer + FrameTime;
  }
  if (GameCompletedPending == 0 && PlayerAboveTop()) {
    if (EndTimer >= 5) {
      ReturnToMenu();
      return;
    }
    EndTimer = EndTimer + FrameTime;
  }
  DrawPanelTexts();
}

void CheckSpecialShipGone() {
  if (SpecialShip == 0 && CurrentInterpid->IsGone()) {
    CurrentInterpid->MarkDead();
    SpecialShip = 2;
    ScrollHalted = 0;
  }
  if (SpecialShip == 1 && CurrentSupplyShip->IsGone()) {
    CurrentSupplyShip->MarkDead();
    SpecialShip = 2;
    ScrollHalted = 0;
  }
}

void DrawHud() {
  TDXImageList& pictures = Form1->DXImageList1;
  TSurface& back = Form1->DXDraw1.Surface();
  for (const TPanelPicture& p : PanelPictures) pictures.Items(p.Index).Draw(back, p.X, p.Y, 0);

  const int32_t energy = BarLength(Player->GetEnergy(), 2.03L);
  const int32_t shield = BarLength(Player->GetShield(), 2.03L);
  const int32_t hull = BarLength(Player->GetHullPercent(), 3.71L);
  pictures.Items(play::EnergyFill).StretchDraw(back, Rect(33, 556, 33 + energy, 565), 0);
  pictures.Items(play::ShieldFill).StretchDraw(back, Rect(33, 575, 33 + shield, 584), 0);
  pictures.Items(play::HullFill).StretchDraw(back, Rect(767, 523 - hull, 776, 523), 0);

  for (TGButton* b : {TorpedoButton.get(), TransportButton.get(), GameMenuButton.get(), CloakButton.get(),
                      ShieldsButton.get(), WarpButton.get()})
    b->Draw();
  if (Overlay == 2) {
    pictures.Items(play::GameMenuPanel).Draw(back, 200, 88, 0);
    for (TGButton* b :
         {MenuNewGameButton.get(), MenuResumeButton.get(), MenuMainMenuButton.get(), MenuExitButton.get()})
      b->Draw();
  }
}
