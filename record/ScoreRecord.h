#pragma once
// The record of the score-and-settings file "Data\Data.qvs", which the game writes and the uploader
// reads: its fields, the one decoder and encoder of its 40 bytes, and the game's identifier in it.
// Each program applies its own rule of which records it takes; neither depends on the other here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Bytes of one record on disk.
inline constexpr size_t ScoreRecordSize = 40;
// One record as it lies on disk: little-endian, no checksum.
using TScoreRecordBytes = std::array<uint8_t, ScoreRecordSize>;

// The identifier the game writes into the record, and the uploader knows the game by.
inline constexpr char GameIdText[] = "VorkhanSarveth";

// The record, field by field in the order of its bytes.
struct TScoreRecord {
  uint8_t GameId[28];  // bytes 0 to 27: length byte, then up to 27 characters
  int32_t BestScore;   // bytes 28 to 31, signed
  uint8_t SoundOn;     // byte 32; a setting is on when its byte is not zero
  uint8_t MusicOn;     // byte 33
  uint8_t StereoOn;    // byte 34
  uint8_t VSyncOn;     // byte 35
  uint8_t ShowFps;     // byte 36
  uint8_t Filler[3];   // bytes 37 to 39, never set by the game and written back as read
};

// The record held in 40 bytes, every byte taken as it stands.
[[nodiscard]] TScoreRecord DecodeScoreRecord(const TScoreRecordBytes& bytes);
// The 40 bytes of a record; decoding them gives the record back.
[[nodiscard]] TScoreRecordBytes EncodeScoreRecord(const TScoreRecord& record);

// True when GameId holds exactly `id`: the length byte and every character, byte for byte.
[[nodiscard]] bool HasGameId(const TScoreRecord& record, std::string_view id);
// GameId := the length byte and the characters of `id` (at most 27); the bytes behind them stay.
void SetGameId(TScoreRecord& record, std::string_view id);

// A record the game can have written: its own identifier, and a best score that starts at 0 and
// only ever rises.
[[nodiscard]] bool WrittenByGame(const TScoreRecord& record);
