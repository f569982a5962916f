#pragma once
// Writers of small synthetic files for tests: BMP pictures, silent waves, and the picture and wave
// archives built from them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace synthetic {

// Rows of colours, top row first.
using TRows = std::vector<std::vector<TColor>>;

// Appends a little-endian 16-bit or 32-bit value.
void Put16(std::vector<uint8_t>& b, uint32_t v);
void Put32(std::vector<uint8_t>& b, uint32_t v);

// A picture whose every pixel has one colour.
[[nodiscard]] TRows Flat(int w, int h, TColor c);
// `patterns` patterns of size `pattern` side by side, pattern p flat in colorOf(p).
[[nodiscard]] TRows Stripes(TPoint pattern, int32_t patterns, const std::function<TColor(int32_t)>& colorOf);
// A BMP file of 24 or 8 bits (8 bits: the palette is the distinct colours, in first-seen order).
[[nodiscard]] std::vector<uint8_t> EncodeBmp(const TRows& rows, int bits, bool topDown);
// A RIFF WAVE of `samples` silent 8-bit mono samples at `rate` samples a second.
[[nodiscard]] std::vector<uint8_t> SilentWave(uint32_t rate, uint32_t samples);

// One item of a synthetic picture archive: BMP bytes and a pattern size (0 by 0: the whole picture).
struct TPicture {
  std::vector<uint8_t> Bmp;
  TPoint Pattern{};
};
// A picture archive of `count` items named namePrefix + index, item i made by `item`.
[[nodiscard]] std::vector<uint8_t> PictureArchive(int32_t count, const std::string& namePrefix,
                                                  const std::function<TPicture(int32_t)>& item);
// A wave archive of `count` copies of `wave` named namePrefix + index (the first looped when `loopFirst`).
[[nodiscard]] std::vector<uint8_t> WaveArchive(int32_t count, const std::string& namePrefix, bool loopFirst,
                                               const std::vector<uint8_t>& wave);

// Writes or reads a whole file.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
[[nodiscard]] std::vector<uint8_t> ReadBytes(const std::string& path);

}  // namespace synthetic
