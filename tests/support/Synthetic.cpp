/*
 * Builds synthetic test inputs in memory: BMP images from rows of colours, a silent 8-bit mono
 * WAV, and picture and wave archives written through archive::WritePictures and
 * archive::WriteWaves. Put16 and Put32 lay out every header field in little-endian order, and
 * WriteBytes and ReadBytes move whole byte vectors to and from files.
 */
#include "tests/support/Synthetic.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/Archive.h"

namespace synthetic {

// Appends the low byte, then the next one; bits above the low 16 are dropped.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

// Built from two Put16 calls, so 0x01020304 becomes the bytes 04 03 02 01.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

TRows Flat(int w, int h, TColor c) { return TRows(size_t(h), std::vector<TColor>(size_t(w), c)); }

TRows Stripes(TPoint pattern, int32_t patterns, const std::function<TColor(int32_t)>& colorOf) {
  std::vector<TColor> row;
  row.reserve(size_t(pattern.X) * size_t(patterns));
  for (int32_t p = 0; p < patterns; ++p) row.insert(row.end(), size_t(pattern.X), colorOf(p));
  return TRows(size_t(pattern.Y), row);
}

// Width comes from rows[0], so rows must not be empty; 8 bits uses a palette of distinct colours
// in first-seen order, and any other value writes three bytes per pixel.
std::vector<uint8_t> EncodeBmp(const TRows& rows, int bits, bool topDown) {
  const uint32_t w = uint32_t(rows[0].size()), h = uint32_t(rows.size());
  std::vector<TColor> palette;
  if (bits == 8)
    for (const auto& r : rows)
      for (TColor c : r)
        if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
  // Rounds each row's bytes up to a multiple of 4: 5 pixels at 24 bits are 15 bytes, stored as 16.
  const uint32_t stride = (w * uint32_t(bits) / 8 + 3) & ~3u;
  // Pixel data begins after the 14-byte file header, the 40-byte info header and 4 bytes per
  // palette entry.
  const uint32_t offset = 14 + 40 + uint32_t(palette.size()) * 4;
  std::vector<uint8_t> b = {'B', 'M'};
  b.reserve(offset + stride * h);
  Put32(b, offset + stride * h);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, w);
  // A negative height marks top-down order and is stored as its two's-complement bit pattern.
  Put32(b, topDown ? uint32_t(-int32_t(h)) : h);
  Put16(b, 1);
  Put16(b, uint16_t(bits));
  Put32(b, 0);
  Put32(b, stride * h);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, uint32_t(palette.size()));
  Put32(b, 0);
  for (TColor c : palette) {
    b.push_back(GetBValue(c));
    b.push_back(GetGValue(c));
    b.push_back(GetRValue(c));
    b.push_back(0);
  }
  for (uint32_t i = 0; i < h; ++i) {
    // Bottom-up files store the last row first.
    const auto& r = rows[topDown ? i : h - 1 - i];
    const size_t start = b.size();
    for (TColor c : r) {
      if (bits == 8) {
        b.push_back(uint8_t(std::find(palette.begin(), palette.end(), c) - palette.begin()));
      } else {
        b.push_back(GetBValue(c));
        b.push_back(GetGValue(c));
        b.push_back(GetRValue(c));
      }
    }
    // Pads each row with zero bytes up to the stride.
    b.resize(start + stride, 0);
  }
  return b;
}

// The byte rate equals the sample rate and the block size is 1 because there is one channel of
// one-byte samples; 8-bit PCM is unsigned, so 128 is silence.
std::vector<uint8_t> SilentWave(uint32_t rate, uint32_t samples) {
  std::vector<uint8_t> b{'R', 'I', 'F', 'F'};
  // The RIFF size covers "WAVE" (4), the fmt chunk (24) and the data chunk header (8) before the
  // samples.
  Put32(b, 36 + samples);
  for (char c : std::string("WAVEfmt ")) b.push_back(uint8_t(c));
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, 1);
  Put32(b, rate);
  Put32(b, rate);
  Put16(b, 1);
  Put16(b, 8);
  for (char c : std::string("data")) b.push_back(uint8_t(c));
  Put32(b, samples);
  b.resize(b.size() + samples, 128);
  return b;
}

std::vector<uint8_t> PictureArchive(int32_t count, const std::string& namePrefix,
                                    const std::function<TPicture(int32_t)>& item) {
  std::vector<archive::TPictureRecord> records;
  for (int32_t i = 0; i < count; ++i) {
    TPicture p = item(i);
    archive::TPictureRecord r;
    r.Name = namePrefix + std::to_string(i);
    r.PatternWidth = p.Pattern.X;
    r.PatternHeight = p.Pattern.Y;
    r.Encoding = archive::TEncoding::Bmp;
    r.Data = std::move(p.Bmp);
    records.push_back(std::move(r));
  }
  return archive::WritePictures(records);
}

std::vector<uint8_t> WaveArchive(int32_t count, const std::string& namePrefix, bool loopFirst,
                                 const std::vector<uint8_t>& wave) {
  std::vector<archive::TWaveRecord> records;
  for (int32_t i = 0; i < count; ++i) {
    archive::TWaveRecord r;
    r.Name = namePrefix + std::to_string(i);
    // Only item 0 is looped, and only when loopFirst is set.
    r.Looped = loopFirst && i == 0;
    r.Data.assign(wave.begin(), wave.end());
    records.push_back(std::move(r));
  }
  return archive::WriteWaves(records);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file; a file that cannot be opened yields an empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace synthetic
