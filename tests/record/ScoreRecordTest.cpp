// The score record's 40 bytes as both programs decode and encode them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "record/ScoreRecord.h"

namespace {

TEST(ScoreRecordTest, EveryByteIsTakenFromItsPlaceAndWrittenBackToIt) {
  // Distinct bytes throughout, a negative score and settings that are neither 0 nor 1.
  TScoreRecordBytes bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(0x41 + i);
  bytes[0] = 27;
  const uint8_t score[] = {0xFE, 0xFF, 0xFF, 0xFF};
  std::memcpy(bytes.data() + 28, score, 4);
  const uint8_t settings[] = {2, 0, 1, 0x80, 0xFF};
  std::memcpy(bytes.data() + 32, settings, 5);

  const TScoreRecord record = DecodeScoreRecord(bytes);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.GameId), 28),
            std::string(reinterpret_cast<const char*>(bytes.data()), 28));
  EXPECT_EQ(record.BestScore, -2);
  EXPECT_EQ(record.SoundOn, 2);
  EXPECT_EQ(record.MusicOn, 0);
  EXPECT_EQ(record.StereoOn, 1);
  EXPECT_EQ(record.VSyncOn, 0x80);
  EXPECT_EQ(record.ShowFps, 0xFF);
  EXPECT_EQ(record.Filler[0], 0x41 + 37);
  EXPECT_EQ(record.Filler[2], 0x41 + 39);
  EXPECT_EQ(EncodeScoreRecord(record), bytes);

  // The score is little-endian whatever its sign.
  TScoreRecord big{};
  big.BestScore = 0x01020304;
  const TScoreRecordBytes written = EncodeScoreRecord(big);
  EXPECT_EQ((std::array<uint8_t, 4>{written[28], written[29], written[30], written[31]}),
            (std::array<uint8_t, 4>{4, 3, 2, 1}));
}

TEST(ScoreRecordTest, AnIdentifierIsSetAndMatchedWithItsLengthByteAndKeepsTheBytesBehindIt) {
  TScoreRecord record{};
  SetGameId(record, "Stoneveil and a longer tail");  // 27 characters: the most there is room for
  SetGameId(record, GameIdText);
  EXPECT_EQ(record.GameId[0], 14);
  EXPECT_TRUE(HasGameId(record, "VorkhanSarveth"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.GameId + 15), 13), "a longer tail");
  EXPECT_FALSE(HasGameId(record, "VorkhanSarveth and a longer tail"));
  EXPECT_FALSE(HasGameId(record, "VorkhanSarvet"));
  EXPECT_FALSE(HasGameId(record, "vorkhanSarveth"));

  // An identifier longer than the field is cut to 27 characters, and never matches in full.
  const std::string tooLong(40, 'x');
  SetGameId(record, tooLong);
  EXPECT_EQ(record.GameId[0], 27);
  EXPECT_TRUE(HasGameId(record, tooLong.substr(0, 27)));
  EXPECT_FALSE(HasGameId(record, tooLong.substr(0, 28)));
}

TEST(ScoreRecordTest, TheGameTakesOnlyItsOwnIdentifierWithAScoreOfZeroOrMore) {
  TScoreRecord record{};
  SetGameId(record, GameIdText);
  for (const int32_t score : {0, 1, INT32_MAX}) {
    record.BestScore = score;
    EXPECT_TRUE(WrittenByGame(record)) << score;
  }
  for (const int32_t score : {-1, INT32_MIN}) {
    record.BestScore = score;
    EXPECT_FALSE(WrittenByGame(record)) << score;
  }
  record.BestScore = 10;
  SetGameId(record, "Stoneveil");
  EXPECT_FALSE(WrittenByGame(record));
}

}  // namespace
