#pragma once
// Unit SpriteTable: the two schedule tables of a game, keyed to the distance flown.

#include <cstdint>

#include "platform/Sprites.h"

// One row of a schedule: when it comes due, which ship to create and where.
struct TScheduleRow {
  int32_t Time;                     // the distance at which the row comes due
  const TSpriteClass* SpriteClass;  // the ship's class, created through its virtual constructor
  int32_t X;                        // the ship's horizontal centre
  int32_t Y;                        // the ship's top edge is placed 150 pixels above it (0 in every row)
};

// The ships of both sectors, sorted by Time; rows 0 to 416 are the first sector.
extern const TScheduleRow SpawnTable[776];
// The special ships (the Interpid and the supply ship); X and Y are not read.
extern const TScheduleRow SpecialTable[16];
