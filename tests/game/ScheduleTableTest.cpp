// The two schedule tables: size, order, classes and sample rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/SpriteTable.h"
#include "game/Sprites.h"

namespace {

// The spawn schedule in its compact written form. Each entry: a distance (or a range "A to B every
// S", the same entry at each of those distances), a colon, then class groups in row order: a letter
// (S shuttle, D Defiant, A Akira) and the X of each consecutive row of that class. Entries end with
// ";" or ".".
constexpr const char* CompactSpawnTable = R"(
300: S 400; 500: S 300 400 500; 550: S 250 200 550 600; 950: D 400.
1300: D 400; 1350: D 300 500; 1850: S 400; 1950: D 400.
2000: S 250 300 500 550; 2200: S 150 200 250 300 350 400 450 500 550 600 650; 2300: D 250 350 450 550; 2350: S 375 425; 2400: S 375 425; 2460: D 400; 2750: D 400; 2800: D 350 450; 2900: D 300 500.
3450: S 300 400 500; 3500: S 250 200 550 600; 3900: D 400; 3950: D 300 500.
4400: S 360 440; 4420: S 330 470; 4460: D 400; 4700: S 300 500; 4740: S 150 650 D 400; 4950: D 280.
5000: D 520; 5040: S 400; 5080: S 350; 5120: S 450; 5160: S 400; 5500: D 350 450; 5600: D 400; 5800: S 400; 5860: S 400; 5950: S 50 750; 5980: S 50 750.
6010: S 80 720; 6050: D 400; 6300: S 250 550; 6330: S 250 550; 6360: S 250 550 360 440; 6390: S 250 550; 6420: S 250 550; 6800: D 350 450; 6900: S 380 420; 6940: S 380 420; 6950: S 200 600.
7150: S 300 500; 7190: S 150 650 D 400; 7300: D 280; 7350: D 520; 7390: S 400; 7430: S 350; 7460: S 450; 7490: S 400; 7600: S 50 100 150 200; 7680: S 750 700 650 600; 7760: S 50 100 150 200; 7850: D 280; 7950: D 520.
8000: D 400; 8300: S 50 100 150 200 250 300 350 400 450 500 550 600 650 700 750; 8500: D 320 400 480; 8600: D 250 550; 8700: D 280; 8750: D 520; 8790: S 400; 8830: S 350; 8870: S 450; 8910: S 400.
9300: D 400 300 500; 9560 to 9680 every 30: S 60 740; 9700: S 345 465; 9710: S 60 740; 9720: S 315 485; 9740: S 60 740; 9760: D 400; 9770 to 9860 every 30: S 60 740; 9960: S 150 200 250 300 350 400 450 500 550 600 650.
10060: D 250 350 450 550; 10110: S 375 425; 10160: S 375 425; 10220: D 400; 10500: S 300 400 500; 10550: S 250 200 550 600.
11000: D 350 450; 11100: D 400; 11300: S 400; 11360: S 400; 11450: S 50 750; 11480: S 50 750; 11510: S 80 720; 11550: D 400; 11700 to 11880 every 30: S 60 740; 11885: S 380 420; 11910 to 11970 every 30: S 60 740.
12000: S 60 360 440 740; 12030: S 60 320 480 740; 12050: D 400; 12060: S 60 280 520 740; 12090: S 60 240 560 740; 12120: S 60 200 600 740; 12150: S 60 160 640 740; 12180: S 60 120 680 740; 12210: S 60 80 720 740; 12300: D 100 200 300 400 500 600 700; 12400: D 375 425; 12500: D 350 450; 12550: D 260 400 540.
13100: S 360 440; 13120: S 330 470; 13160: D 400; 13400: S 300 500; 13440: S 150 650 D 400; 13650: D 280; 13700: D 520; 13740: S 400; 13780: S 350; 13820: S 450; 13860: S 400.
14000: S 150 200 250 300 350 400 450 500 550 600 650; 14100: D 250 350 450 550; 14150: S 375 425; 14200: S 375 425; 14260: D 400; 14450: S 300 500; 14490: S 150 650 D 400; 14600: D 280; 14650: D 520; 14690: S 400; 14730: S 350; 14760: S 450; 14790: S 400; 14900: S 400; 14930: S 350 450; 14960: S 300 500; 14990: S 250 550.
15020: S 200 600; 15050: S 150 650; 15080: S 100 700; 15110: S 150 650; 15140: S 200 600; 15170: S 250 550; 15200: S 300 500; 15230: S 350 450; 15260: S 400; 15400: D 400; 15500: D 320 400 480; 15600: D 250 550; 15700: D 280; 15750: D 520; 15790: S 400; 15830: S 350; 15870: S 450; 15910: S 400.
16200: S 50 100 150 200 250 300 350 400 450 500 550 600 650 700 750; 16250: S 75 125 175 225 275 325 375 425 475 525 575 625 675 725; 16340: D 100 200 300 400 500 600 700; 16440: D 375 425; 16540: D 350 450; 16590: D 260 400 540.
17350: A 400; 17850: A 400; 17900: A 300 500.
18300: S 400; 18400: D 400; 18450: S 250 300 500 550; 18650: S 150 200 250 300 350 400 450 500 550 600 650; 18750: D 250 350 450 550; 18800: S 375 425; 18850: S 375 425; 18910: D 400.
19100: S 360 440; 19120: S 330 470; 19160: D 400; 19400: S 300 500; 19440: S 150 650 D 400; 19650: D 280; 19700: D 520; 19740: S 400; 19780: S 350; 19820: S 450; 19860: S 400.
20200: S 50 100 150 200 250 300 350 400 450 500 550 600 650 700 750; 20250: S 75 125 175 225 275 325 375 425 475 525 575 625 675 725; 20350: A 100 300 400 500 700; 20520: D 350 450; 20650: A 400 300 500; 20700 to 20940 every 30: S 60 740; 20950: A 400 300 500; 20970 to 21210 every 30: S 60 740.
21250: S 150 200 250 300 350 400 450 500 550 600 650; 21340: D 100 200 300 400 500 600 700; 21440: D 375 425; 21540: D 350 450; 21590: D 260 400 540.
22150: D 350 450; 22250: D 400; 22450: S 400; 22510: S 400; 22600: S 50 750; 22630: S 50 750; 22660: S 80 720; 22700: D 400; 22900: S 250 550; 22930: S 250 550; 22960: S 250 550 360 440; 22990: S 250 550.
23220: S 250 550; 23300: D 350 450; 23400: S 380 420; 23440: S 380 420; 23450: S 200 600; 23800: S 300 400 500; 23850: S 250 200 550 600.
24000 to 24240 every 30: S 60 740; 24250: A 400 300 500; 24270 to 24360 every 30: S 60 740; 24380: A 350 450; 24390 to 24600 every 30: S 60 740; 24750: S 400; 24850: D 400; 24900: S 250 300 500 550.
25050: A 400 300 500; 25400: S 50 100 150 200 250 300 350 400 450 500 550 600 650 700 750; 25450: S 75 125 175 225 275 325 375 425 475 525 575 625 675 725; 25500: S 50 100 150 200 250 300 350 400 450 500 550 600 650 700 750; 25600: A 100 300 400 500 700; 25730: A 350 450; 25890: A 400; 25920: D 320 480.
26020: D 100 200 300 400 500 600 700; 26120: D 375 425; 26220: D 350 450; 26270: D 260 400 540; 26500 to 26740 every 30: S 60 740; 26750: A 400 300 500; 26770 to 26860 every 30: S 60 740; 26880: A 350 450; 26890 to 27100 every 30: S 60 740.
)";

// One row as the compact schedule spells it out: its distance, the class its letter picked, and
// its X. Class stays null for a number that comes before any letter in its entry.
struct TRow {
  int32_t Time;
  const TSpriteClass* Class;
  int32_t X;
};

// The only words read as class letters. Every other word of an entry goes to std::stoi as an X, so
// a letter missing here would throw std::invalid_argument instead of being skipped.
const std::map<std::string, const TSpriteClass*> Classes = {
    {"S", &TEnemyShuttleClass}, {"D", &TEnemyDefiantClass}, {"A", &TEnemyAkiraClass}};

// Every row the compact form stands for, in order.
std::vector<TRow> ExpandCompact(const std::string& text) {
  // Rows are appended entry by entry, in the written order, so index i here must match
  // SpawnTable[i].
  std::vector<TRow> rows;
  std::string entry;
  // Characters build up one entry until ';' or '.' closes it. Newlines inside an entry are just
  // whitespace to the streams below. Anything after the last terminator, here the final newline,
  // is never parsed.
  for (char c : text) {
    if (c != ';' && c != '.') {
      entry += c;
      continue;
    }
    // A closed entry with no colon stops the expansion. The rows gathered so far are returned, and
    // the size assertion in the caller then fails as well.
    const size_t colon = entry.find(':');
    if (colon == std::string::npos) {
      ADD_FAILURE() << "an entry without a colon: " << entry;
      return rows;
    }
    // Only the part before the colon is read here. "300" gives first = last = 300 and step 1, one
    // pass. "9560 to 9680 every 30" gives 9560, 9590, 9620, 9650 and 9680, five passes.
    std::istringstream when(entry.substr(0, colon));
    int32_t first = 0, last = 0, step = 1;
    std::string to, every;
    when >> first;
    // Set before the range read so that a single distance, where that read fails, still runs the
    // loop once.
    last = first;
    if (when >> to >> last >> every >> step) {
      EXPECT_TRUE(to == "to" && every == "every") << entry;
    }
    // The words after the colon are split once and replayed for each distance of a range.
    std::vector<std::string> words;
    std::istringstream groups(entry.substr(colon + 1));
    for (std::string w; groups >> w;) words.push_back(w);
    // For each distance the words are walked left to right. A letter switches the current class
    // and a number adds a row. "4740: S 150 650 D 400" gives (4740, S, 150), (4740, S, 650) and
    // (4740, D, 400).
    for (int32_t time = first; time <= last; time += step) {
      const TSpriteClass* cls = nullptr;
      for (const std::string& w : words) {
        if (const auto letter = Classes.find(w); letter != Classes.end()) {
          cls = letter->second;
        } else {
          rows.push_back({time, cls, std::stoi(w)});
        }
      }
    }
    // Cleared only after a complete entry, so the next one starts empty.
    entry.clear();
  }
  return rows;
}

// Compares the table with the expansion row by row after checking that the counts agree.
// Mismatches stop being reported after five, so one shifted row does not flood the output with
// hundreds of failures.
TEST(ScheduleTableTest, SpawnTableHoldsEveryRowOfTheWrittenSchedule) {
  const std::vector<TRow> want = ExpandCompact(CompactSpawnTable);
  ASSERT_EQ(want.size(), std::size(SpawnTable));
  int32_t wrong = 0;
  for (size_t i = 0; i < want.size() && wrong < 5; ++i) {
    const TScheduleRow& r = SpawnTable[i];
    // A row matches only if its distance, class pointer and X agree and its Y is 0.
    if (r.Time == want[i].Time && r.SpriteClass == want[i].Class && r.X == want[i].X && r.Y == 0) continue;
    ++wrong;
    ADD_FAILURE() << "row " << i << ": " << r.Time << " " << r.X << ", written " << want[i].Time << " "
                  << want[i].X;
  }
}

// The counts must add up: 588 + 152 + 36 = 776 rows, which makes index 775 in SampleRows the last
// row.
TEST(ScheduleTableTest, SpawnTableCountsOrderAndSectors) {
  std::map<const TSpriteClass*, int32_t> classes;
  for (const TScheduleRow& r : SpawnTable) {
    ++classes[r.SpriteClass];
    EXPECT_EQ(r.Y, 0);
    // Every X must lie from 50 to 750, the range the written schedule uses.
    EXPECT_GE(r.X, 50);
    EXPECT_LE(r.X, 750);
  }
  EXPECT_EQ(classes.size(), 3u);
  EXPECT_EQ(classes[&TEnemyShuttleClass], 588);
  EXPECT_EQ(classes[&TEnemyDefiantClass], 152);
  EXPECT_EQ(classes[&TEnemyAkiraClass], 36);
  // The strict comparator makes is_sorted check for non-decreasing distances. Rows of one entry
  // share a distance, so equal neighbours are allowed.
  EXPECT_TRUE(std::is_sorted(std::begin(SpawnTable), std::end(SpawnTable),
                             [](const TScheduleRow& a, const TScheduleRow& b) { return a.Time < b.Time; }));
  // partition_point gives a correct answer only on a range already split by the predicate. Sorted
  // distances ensure that, and it finds the first row at 17000 or beyond.
  const auto firstSector = std::partition_point(std::begin(SpawnTable), std::end(SpawnTable),
                                                [](const TScheduleRow& r) { return r.Time < 17000; });
  // The first 417 rows fall below 17000, and none of them may be of the Akira class.
  EXPECT_EQ(firstSector - std::begin(SpawnTable), 417);
  EXPECT_EQ(std::count_if(std::begin(SpawnTable), firstSector,
                          [](const TScheduleRow& r) { return r.SpriteClass == &TEnemyAkiraClass; }),
            0);
  // The first row past that boundary is the first Akira, at 17350.
  EXPECT_EQ(SpawnTable[417].Time, 17350);
  EXPECT_EQ(SpawnTable[417].SpriteClass, &TEnemyAkiraClass);
}

// Indices are checked against the written order. Rows 4 and 5 are 250 then 200, so an entry keeps
// its Xs as written, not sorted. Rows 0 to 3 cover "300: S 400" and "500: S 300 400 500", and the
// four rows at 550 put 950 at row 8.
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

// The first row at 9560 starts the range "9560 to 9680 every 30: S 60 740". Its five distances
// times two Xs give ten rows, at offsets 0 to 9.
TEST(ScheduleTableTest, RangesRepeatTheirEntryAtEachDistance) {
  const auto at9560 = std::find_if(std::begin(SpawnTable), std::end(SpawnTable),
                                   [](const TScheduleRow& r) { return r.Time == 9560; });
  ASSERT_NE(at9560, std::end(SpawnTable));
  for (int32_t i = 0; i < 5; ++i) {
    for (int32_t j = 0; j < 2; ++j) {
      // Row 2i + j is distance i of the range and X j of the entry: 60 first, then 740.
      const TScheduleRow& r = at9560[2 * i + j];
      EXPECT_EQ(r.Time, 9560 + 30 * i);
      EXPECT_EQ(r.SpriteClass, &TEnemyShuttleClass);
      EXPECT_EQ(r.X, j == 0 ? 60 : 740);
    }
  }
  // Offset 10 is the first row after the range, the entry "9700: S 345 465".
  EXPECT_EQ(at9560[10].Time, 9700);
  EXPECT_EQ(at9560[10].X, 345);
  // A mixed entry keeps its groups in order: 4740: S 150 650 D 400.
  const auto at4740 = std::find_if(std::begin(SpawnTable), std::end(SpawnTable),
                                   [](const TScheduleRow& r) { return r.Time == 4740; });
  // The mixed entry must give exactly three rows, so the fourth row from it already belongs to
  // 4950.
  ASSERT_NE(at4740, std::end(SpawnTable));
  EXPECT_EQ(at4740[0].SpriteClass, &TEnemyShuttleClass);
  EXPECT_EQ(at4740[1].X, 650);
  EXPECT_EQ(at4740[2].SpriteClass, &TEnemyDefiantClass);
  EXPECT_EQ(at4740[2].X, 400);
  EXPECT_EQ(at4740[3].Time, 4950);
}

// Only the first 16 rows are checked. Each must have the listed distance, the class picked by its
// letter, and X and Y of 0.
TEST(ScheduleTableTest, SpecialTableOrderAndClasses) {
  // One letter per row. Any letter other than 'F' is checked as the Interpid class.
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
