// Unit Game: the in-game text box, the torpedo and transport prompts, and applying their answers.
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/Catalogue.h"
#include "game/GButton.h"
#include "game/Game.h"
#include "game/Main.h"
#include "game/Sprites.h"
#include "game/Texts.h"

namespace {

// Opens the small box with a prompt's bold title and its two regular paragraphs, each followed by
// a space of 15, and leaves bold on for the lines that follow.
void OpenPrompt(const char* title, const char* first, const char* second) {
  OpenGameBox(0);
  GameBox->SetFontSize(10);
  GameBox->SetBold(true);
  GameBox->SetFontColor(BoxTextColor);
  GameBox->AddText(title);
  GameBox->AddSpace(15);
  GameBox->SetBold(false);
  GameBox->AddText(first);
  GameBox->AddSpace(15);
  GameBox->AddText(second);
  GameBox->AddSpace(15);
  GameBox->SetBold(true);
}

// The answer's digits as a number; the digit input holds at most six, so it cannot overflow.
[[nodiscard]] int32_t AnswerValue() {
  int32_t n = 0;
  for (char c : AnswerText) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

[[nodiscard]] std::string GridText(double x, double y) {
  return std::to_string(GridPos(x)) + ";" + std::to_string(GridPos(y)) + "]";
}

// The transport check against the positions at this moment.
void ApplyTransport(int32_t n) {
  // A supply ship that has gone since the prompt opened is no longer there to refer to, and a
  // destroyed ship of the player's can take no supplies: both answers count as not accepted.
  if (SpecialShip != 1 || CurrentSupplyShip->IsDestroyed() || Player->IsDestroyed()) return;
  const int32_t dx = GridPos(CurrentSupplyShip->X) - GridPos(Player->X);
  const int32_t dy = GridPos(CurrentSupplyShip->Y) - GridPos(Player->Y);
  const int32_t d = Round(std::sqrt(static_cast<long double>(dx * dx + dy * dy)));
  if (std::abs(n - d) > 1) return;
  PlaySound(effect::Transport, 0);
  CurrentSupplyShip->MarkSupplied();
  Score = Score + 1000;
  Player->RefillHull();
  Player->RefillTorpedoes();
  Player->RefillShield();
}

}  // namespace

int32_t GridPos(double v) { return Round(v / 40.0); }

void OpenGameBox(uint8_t large) {
  if (Overlay != 0) return;
  GameBox = std::make_unique<TMessageBox>(0);
  PlaySound(effect::Open, 0);
  GameBox->SetBackground(large == 0 ? play::BoxSmall : play::BoxLarge);
  Player->SetControls(false);
  GameBox->SetActive(true);
  GameBox->Center();
  Overlay = 1;
}

void ShowTorpedoDialog() {
  if (Overlay != 0) return;
  OpenPrompt("Fire photon torpedo:",
             "Photon torpedo is a mighty gun, which is especially effective against big ships.",
             "You have to input angle, in which will be photon torpedo fired.");
  const int32_t torpedoes = Player->GetTorpedoes();
  if (torpedoes > 0 && CloakOn == 0) {
    GameBox->AddText("Type angle (in degrees):");
    GameBox->SetBold(false);
    GameBox->BeginInput(470, 309, 1);
  }
  if (torpedoes <= 0) GameBox->AddText("Out of torpedos!!!");
  if (CloakOn != 0) GameBox->AddText("Cannot fire any torpedo, while cloaked!!!");
  TorpedoButton->SetImage(play::TorpedoOpen);
  BoxKind = 0;
}

void ShowTransportDialog() {
  if (Overlay != 0) return;
  OpenPrompt(
      "Supplies transport:", "Supply ship can provide you with new ammo and equipment for repair your ship.",
      "You have to calculate approximate direct distance, between your ship and friendly supply ship, "
      "for transport requied supplies.");
  if (SpecialShip == 1 && CurrentSupplyShip->IsInPosition()) {
    GameBox->AddText("Your position: [" + GridText(Player->X, Player->Y));
    GameBox->AddText("Supply ship position: [" + GridText(CurrentSupplyShip->X, CurrentSupplyShip->Y));
    GameBox->AddText("Type distance:");
    GameBox->BeginInput(390, 349, 1);
  } else {
    GameBox->AddText("No supply ship in the area!!!");
  }
  TransportButton->SetImage(play::TransportOpen);
  BoxKind = 1;
}

void HandleGameBox() {
  if (Overlay != 1) return;
  if (!GameBox->IsDone()) {
    GameBox->Draw();
    return;
  }
  PlaySound(effect::Close, 0);
  AnswerText = GameBox->GetResult();
  ApplyAnswer();
  switch (BoxKind) {
    case 0:
      TorpedoButton->SetImage(play::Torpedo);
      break;
    case 1:
      TransportButton->SetImage(play::Transport);
      break;
    case 2:
      Paused = 0;
      break;
    default:
      break;
  }
  Player->SetControls(true);
  Overlay = 0;
  GameBox.reset();
}

void ApplyAnswer() {
  if (AnswerText.empty()) return;
  const int32_t n = AnswerValue();
  if (BoxKind == 0) Player->FireTorpedo(static_cast<float>(n));
  if (BoxKind == 1) ApplyTransport(n);
}
