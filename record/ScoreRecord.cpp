// The score-and-settings record: its 40 bytes decoded and encoded field by field, so that the file
// does not depend on how a compiler lays the structure out.
#include "record/ScoreRecord.h"

#include <cstring>

namespace {
// The 40 bytes are laid out as GameId at 0 to 27, the score at 28 to 31, five setting bytes at 32
// to 36 and filler at 37 to 39.
constexpr size_t BestScoreAt = 28;
constexpr size_t SettingsAt = 32;
constexpr size_t FillerAt = 37;
constexpr size_t GameIdSize = sizeof(TScoreRecord::GameId);
}  // namespace

TScoreRecord DecodeScoreRecord(const TScoreRecordBytes& bytes) {
  TScoreRecord record{};
  std::memcpy(record.GameId, bytes.data(), GameIdSize);
  uint32_t score = 0;
  // The lowest byte comes first. Bytes 01 02 00 00 give 513, and FF FF FF FF gives -1 after the
  // signed cast.
  for (size_t i = 0; i < 4; ++i) score |= uint32_t(bytes[BestScoreAt + i]) << (8 * i);
  record.BestScore = int32_t(score);
  record.SoundOn = bytes[SettingsAt];
  record.MusicOn = bytes[SettingsAt + 1];
  record.StereoOn = bytes[SettingsAt + 2];
  record.VSyncOn = bytes[SettingsAt + 3];
  record.ShowFps = bytes[SettingsAt + 4];
  std::memcpy(record.Filler, bytes.data() + FillerAt, sizeof record.Filler);
  return record;
}

TScoreRecordBytes EncodeScoreRecord(const TScoreRecord& record) {
  TScoreRecordBytes bytes{};
  std::memcpy(bytes.data(), record.GameId, GameIdSize);
  const auto score = uint32_t(record.BestScore);
  for (size_t i = 0; i < 4; ++i) bytes[BestScoreAt + i] = uint8_t(score >> (8 * i));
  bytes[SettingsAt] = record.SoundOn;
  bytes[SettingsAt + 1] = record.MusicOn;
  bytes[SettingsAt + 2] = record.StereoOn;
  bytes[SettingsAt + 3] = record.VSyncOn;
  bytes[SettingsAt + 4] = record.ShowFps;
  std::memcpy(bytes.data() + FillerAt, record.Filler, sizeof record.Filler);
  return bytes;
}

bool HasGameId(const TScoreRecord& record, std::string_view id) {
  // The length byte must equal the length of `id`. An id of 28 or more characters never matches,
  // because it cannot fit.
  return id.size() < GameIdSize && record.GameId[0] == id.size() &&
         std::memcmp(record.GameId + 1, id.data(), id.size()) == 0;
}

void SetGameId(TScoreRecord& record, std::string_view id) {
  // A longer id is cut to its first 27 characters.
  const size_t length = id.size() < GameIdSize ? id.size() : GameIdSize - 1;
  record.GameId[0] = uint8_t(length);
  std::memcpy(record.GameId + 1, id.data(), length);
}

bool WrittenByGame(const TScoreRecord& record) {
  // A negative best score rules the record out even when its identifier matches.
  return HasGameId(record, GameIdText) && record.BestScore >= 0;
}
