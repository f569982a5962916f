// Unit Game: the schedule runner (spawn rows, special ships, texts, distance).
#include <strings.h>

#include "game/Catalogue.h"
#include "game/GButton.h"
#include "game/Game.h"
#include "game/Main.h"
#include "game/SpriteTable.h"
#include "game/Sprites.h"

namespace {

// The highest index read from SpawnTable; once NextSpawnRow passes it, that loop stops for good.
constexpr int32_t LastSpawnRow = 775;
constexpr int32_t LastSpecialRow = 15;

// One text of the schedule: due at Threshold while its flag is set and nothing is open.
struct TTextRow {
  int32_t Threshold;
  // Cleared to 0 once the text opens, so the text does not show again while the flag stays clear.
  uint8_t* Pending;
  void (*Show)();
  bool SectorEnd;  // also arms the warp and halts the scrolling
};

// Tested in this order; the first text that opens sets Overlay, so one opens per call.
const TTextRow TextRows[] = {
    {15, &WelcomePending, ShowWelcomeText, false},
    {17015, &Sector2Pending, ShowSector2Text, false},
    {17000, &Sector1ClearedPending, ShowSector1ClearedText, true},
    {27700, &GameCompletedPending, ShowGameCompletedText, true},
    {300, &ShuttleIntroPending, ShowShuttleIntro, false},
    {950, &DefiantIntroPending, ShowDefiantIntro, false},
    {17350, &AkiraIntroPending, ShowAkiraIntro, false},
    {4350, &InterpidIntroPending, ShowInterpidIntro, false},
    {3850, &SupplyIntroPending, ShowSupplyShipIntro, false},
};

[[nodiscard]] bool Due(int32_t time) { return Distance >= static_cast<long double>(time); }

[[nodiscard]] bool IsClass(const TSpriteClass* c, const char* name) {
  return c != nullptr && strcasecmp(c->Name, name) == 0;
}

}  // namespace

void RunSchedule() {
  TSpriteEngine& root = Form1->DXSpriteEngine1.Engine;

  // A while rather than an if: when Distance jumps past several rows in one frame, all of them
  // spawn now, in table order.
  while (NextSpawnRow >= 0 && NextSpawnRow <= LastSpawnRow && Due(SpawnTable[NextSpawnRow].Time)) {
    const TScheduleRow& row = SpawnTable[NextSpawnRow];
    TSprite* ship = row.SpriteClass->Create(&root);
    // Centres the ship horizontally on row.X and places it 150 above row.Y.
    ship->X = row.X - (ship->Width / 2);
    ship->Y = row.Y - 150;
    NextSpawnRow = NextSpawnRow + 1;
  }

  while (NextSpecialRow >= 0 && NextSpecialRow <= LastSpecialRow && Due(SpecialTable[NextSpecialRow].Time)) {
    // The row is used up even when SpawnSpecialShip makes nothing because a special ship is
    // already out.
    SpawnSpecialShip(SpecialTable[NextSpecialRow].SpriteClass);
    NextSpecialRow = NextSpecialRow + 1;
  }

  for (const TTextRow& text : TextRows) {
    if (!Due(text.Threshold) || *text.Pending == 0 || Overlay != 0) continue;
    text.Show();
    if (text.SectorEnd) {
      WarpButton->SetImage(play::WarpArmed);
      WarpEnabled = 1;
      ScrollHalted = 1;
    }
    // Paused stays 1 until HandleGameBox closes this kind-2 box.
    Paused = 1;
    *text.Pending = 0;
  }

  // Counting from 0, the eleventh call is the first that advances Distance; after that the count
  // stays at 11.
  if (StartFrames <= 10) StartFrames = StartFrames + 1;
  if (StartFrames > 10 && ScrollHalted == 0) {
    // A background speed of 60 and a FrameTime of 0.02 seconds add 1.2; nothing is added while
    // ScrollHalted is set.
    const long double step =
        static_cast<long double>(Background->GetSpeed()) * static_cast<long double>(FrameTime);
    Distance = Distance + step;
  }
}

void SpawnSpecialShip(const TSpriteClass* c) {
  TSpriteEngine& root = Form1->DXSpriteEngine1.Engine;
  // SpecialShip 2 means no special ship is out, and a ship is made only then; it becomes 1 for the
  // supply ship the transport prompt looks for, or 0 for the Interpid.
  if (IsClass(c, "TEnemyInterpid") && SpecialShip == 2) {
    CurrentInterpid = new TEnemyInterpid(&root);
    ScrollHalted = 1;
    SpecialShip = 0;
  }
  if (IsClass(c, "TFriendSupplyShip") && SpecialShip == 2) {
    CurrentSupplyShip = new TFriendSupplyShip(&root);
    ScrollHalted = 1;
    SpecialShip = 1;
  }
}
