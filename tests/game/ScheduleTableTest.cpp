// The two schedule tables: size, order, classes and sample rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>

#include "game/SpriteTable.h"
#include "game/Sprites.h"

namespace {

TEST(ScheduleTableTest, SpawnTableCountsOrderAndSectors) {
  std::map<const TSpriteClass*, int32_t> classes;
  for (const TScheduleRow& r : SpawnTable) {
    ++classes[r.SpriteClass];
    EXPECT_EQ(r.Y, 0);
    EXPECT_GE(r.X, 50);
    EXPECT_LE(r.X, 750);
  }
  EXPECT_EQ(classes.size(), 3u);
  EXPECT_EQ(classes[&TEnemyShuttleClass], 588);
  EXPECT_EQ(classes[&TEnemyDefiantClass], 152);
  EXPECT_EQ(classes[&TEnemyAkiraClass], 36);
  EXPECT_TRUE(std::is_sorted(std::begin(SpawnTable), std::end(SpawnTable),
                             [](const TScheduleRow& a, const TScheduleRow& b) { return a.Time < b.Time; }));
  const auto firstSector = std::partition_point(std::begin(SpawnTable), std::end(SpawnTable),
                                                [](const TScheduleRow& r) { return r.Time < 17000; });
  EXPECT_EQ(firstSector - std::begin(SpawnTable), 417);
  EXPECT_EQ(std::count_if(std::begin(SpawnTable), firstSector,
                          [](const TScheduleRow& r) { return r.SpriteClass == &TEnemyAkiraClass; }),
            0);
  EXPECT_EQ(SpawnTable[417].Time, 17350);
  EXPECT_EQ(SpawnTable[417].SpriteClass, &TEnemyAkiraClass);
}

TEST(ScheduleTableTest, SampleRows) {
  struct TCase {
    int32_t Row, Time;
    const TSpriteClass* Class;
    int32_t X;
  };
  const TCase cases[] = {
      {0, 300, &TEnemyShuttleClass, 400},     {1, 500, &TEnemyShuttleClass, 300},
      {3, 500, &TEnemyShuttleClass, 500},     {4, 550, &TEnemyShuttleClass, 250},
      {5, 550, &TEnemyShuttleClass, 200},     {8, 950, &TEnemyDefiantClass, 400},
      {416, 16590, &TEnemyDefiantClass, 540}, {775, 27100, &TEnemyShuttleClass, 740},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(SpawnTable[c.Row].Time, c.Time) << c.Row;
    EXPECT_EQ(SpawnTable[c.Row].SpriteClass, c.Class) << c.Row;
    EXPECT_EQ(SpawnTable[c.Row].X, c.X) << c.Row;
  }
}

TEST(ScheduleTableTest, RangesRepeatTheirEntryAtEachDistance) {
  const auto at9560 = std::find_if(std::begin(SpawnTable), std::end(SpawnTable),
                                   [](const TScheduleRow& r) { return r.Time == 9560; });
  ASSERT_NE(at9560, std::end(SpawnTable));
  for (int32_t i = 0; i < 5; ++i) {
    for (int32_t j = 0; j < 2; ++j) {
      const TScheduleRow& r = at9560[2 * i + j];
      EXPECT_EQ(r.Time, 9560 + 30 * i);
      EXPECT_EQ(r.SpriteClass, &TEnemyShuttleClass);
      EXPECT_EQ(r.X, j == 0 ? 60 : 740);
    }
  }
  EXPECT_EQ(at9560[10].Time, 9700);
  EXPECT_EQ(at9560[10].X, 345);
  // A mixed entry keeps its groups in order: 4740: S 150 650 D 400.
  const auto at4740 = std::find_if(std::begin(SpawnTable), std::end(SpawnTable),
                                   [](const TScheduleRow& r) { return r.Time == 4740; });
  ASSERT_NE(at4740, std::end(SpawnTable));
  EXPECT_EQ(at4740[0].SpriteClass, &TEnemyShuttleClass);
  EXPECT_EQ(at4740[1].X, 650);
  EXPECT_EQ(at4740[2].SpriteClass, &TEnemyDefiantClass);
  EXPECT_EQ(at4740[2].X, 400);
  EXPECT_EQ(at4740[3].Time, 4950);
}

TEST(ScheduleTableTest, SpecialTableOrderAndClasses) {
  const char* want = "FIIFIFIIFIIIFIII";  // F supply ship, I Interpid
  const int32_t times[16] = {3850,  4350,  6200,  7100,  7590,  10950, 13000, 13050,
                             14400, 16800, 16850, 23650, 23750, 27300, 27350, 27400};
  for (int32_t i = 0; i < 16; ++i) {
    const TScheduleRow& r = SpecialTable[i];
    EXPECT_EQ(r.Time, times[i]) << i;
    EXPECT_EQ(r.SpriteClass, want[i] == 'F' ? &TFriendSupplyShipClass : &TEnemyInterpidClass) << i;
    EXPECT_EQ(r.X, 0);
    EXPECT_EQ(r.Y, 0);
  }
}

}  // namespace
