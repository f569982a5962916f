#pragma once
// The picture archive (.dxg) and wave archive (.dxw) formats: reading and writing.
//
// Both formats are little-endian and start with an 8-byte magic and a 32-bit item count.
//
// Picture archive:  "SFDXG1\r\n", uint32 count, then per item:
//   uint16 name length, name bytes (at most 255)
//   int32 pattern width, int32 pattern height   (0: the whole picture is one pattern)
//   uint8 transparent (0 or 1), uint32 transparent colour (0x00BBGGRR)
//   uint8 encoding (1 BMP, 2 JPEG), uint32 data length, data bytes
// Wave archive:     "SFDXW1\r\n", uint32 count, then per item:
//   uint16 name length, name bytes
//   uint8 looped (0 or 1), int32 volume (hundredths of a decibel, 0 loudest, -10000 silence)
//   int32 max playing copies (0: no limit)
//   uint32 data length, data bytes (a RIFF WAVE file, 8- or 16-bit PCM)
//
// Limits that a reader enforces: at most 4096 items, no item's data beyond the end of the file,
// pictures at most 8192 by 8192 pixels, pattern sizes 0 to 8192.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/LargeMemory.h"

namespace archive {

inline constexpr char PictureMagic[8] = {'S', 'F', 'D', 'X', 'G', '1', '\r', '\n'};
inline constexpr char WaveMagic[8] = {'S', 'F', 'D', 'X', 'W', '1', '\r', '\n'};
inline constexpr uint32_t MaxItems = 4096;
inline constexpr int32_t MaxPictureSide = 8192;

// How a picture's bytes are stored.
enum class TEncoding : uint8_t { Bmp = 1, Jpeg = 2 };

// One stored picture, still encoded.
struct TPictureRecord {
  std::string Name;
  int32_t PatternWidth = 0;
  int32_t PatternHeight = 0;
  bool Transparent = false;
  uint32_t TransparentColor = 0;
  TEncoding Encoding = TEncoding::Bmp;
  std::vector<uint8_t> Data;
};

// One stored wave.
struct TWaveRecord {
  std::string Name;
  bool Looped = false;
  int32_t Volume = 0;
  int32_t MaxPlayingCount = 0;
  TLargeBytes Data;
};

// Parses a picture archive held in memory; raises EArchiveError naming `what` (the file) and the fault.
[[nodiscard]] std::vector<TPictureRecord> ParsePictures(std::span<const uint8_t> bytes,
                                                        const std::string& what);
// One stored picture as it lies in an archive's bytes, which must outlive it.
struct TPictureView {
  TPictureRecord Header;  // its Data stays empty
  const uint8_t* Data = nullptr;
  size_t Size = 0;
};
// Parses a picture archive without copying the pictures' bytes, as ParsePictures does otherwise.
[[nodiscard]] std::vector<TPictureView> ParsePictureViews(std::span<const uint8_t> bytes,
                                                          const std::string& what);
// Parses a wave archive held in memory, taking its bytes (the last item keeps them); raises
// EArchiveError naming `what` and the fault.
[[nodiscard]] std::vector<TWaveRecord> ParseWaves(TLargeBytes bytes, const std::string& what);
// The same for bytes held elsewhere, which are copied.
[[nodiscard]] std::vector<TWaveRecord> ParseWaves(std::span<const uint8_t> bytes, const std::string& what);
// Serialises a picture archive.
[[nodiscard]] std::vector<uint8_t> WritePictures(const std::vector<TPictureRecord>& items);
// Serialises a wave archive.
[[nodiscard]] std::vector<uint8_t> WriteWaves(const std::vector<TWaveRecord>& items);

// Reads a whole file (POSIX path); raises EArchiveError naming `shownName` when it cannot be read
// or is larger than `maxBytes`.
[[nodiscard]] TLargeBytes ReadWholeFile(const std::string& path, const std::string& shownName,
                                        size_t maxBytes = size_t(256) << 20);

}  // namespace archive
