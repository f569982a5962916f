// BMP decoding: uncompressed 8-bit palette and 24-bit pictures, bottom-up or top-down, into RGB565.
#include <array>

#include "platform/Archive.h"
#include "platform/Images.h"

namespace {

// The 14-byte file header: the "BM" signature, and at byte 10 the offset of the pixel data.
constexpr size_t FileHeaderSize = 14;
constexpr uint32_t MinInfoHeaderSize = 40;
constexpr uint32_t BiRgb = 0;

// Both readers take little-endian bytes.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

[[noreturn]] void Fail(const std::string& what, const std::string& why) {
  throw EArchiveError("Picture \"" + what + "\": " + why);
}

}  // namespace

TSurface DecodeBmp(const uint8_t* data, size_t size, const std::string& what) {
  // 54 bytes make sure every field read below at a fixed offset exists before any is read.
  if (size < FileHeaderSize + MinInfoHeaderSize) Fail(what, "truncated BMP header");
  if (data[0] != 'B' || data[1] != 'M') Fail(what, "not a BMP picture");
  const uint32_t pixelOffset = U32(data + 10);
  const uint8_t* info = data + FileHeaderSize;
  const uint32_t infoSize = U32(info);
  if (infoSize < MinInfoHeaderSize) Fail(what, "unsupported BMP header size " + std::to_string(infoSize));
  // The subtraction cannot wrap, since size is at least 54 here; this also keeps paletteAt within
  // the data.
  if (infoSize > size - FileHeaderSize) Fail(what, "truncated BMP header");
  // Read as signed 32-bit, then widened so that negating INT32_MIN for the height cannot overflow.
  const int64_t width = int32_t(U32(info + 4));
  const int64_t rawHeight = int32_t(U32(info + 8));
  const uint16_t planes = U16(info + 12);
  const uint16_t bitCount = U16(info + 14);
  const uint32_t compression = U32(info + 16);
  const uint32_t colorsUsed = U32(info + 32);

  // A negative height means the first stored row is the top one.
  const bool topDown = rawHeight < 0;
  const int64_t height = topDown ? -rawHeight : rawHeight;
  if (width <= 0 || height <= 0 || width > archive::MaxPictureSide || height > archive::MaxPictureSide)
    Fail(what, "bad BMP size " + std::to_string(width) + "x" + std::to_string(rawHeight));
  if (planes != 1) Fail(what, "bad BMP plane count");
  if (compression != BiRgb) Fail(what, "compressed BMP pictures are not supported");
  if (bitCount != 8 && bitCount != 24) Fail(what, "unsupported BMP bit count " + std::to_string(bitCount));

  // The palette follows the info header; entries beyond the stored ones stay black.
  std::array<TPixel, 256> palette{};
  if (bitCount == 8) {
    // A count of 0 means the full 256 entries.
    const uint32_t entries = colorsUsed == 0 ? 256 : colorsUsed;
    if (entries > 256) Fail(what, "bad BMP palette size " + std::to_string(colorsUsed));
    const size_t paletteAt = FileHeaderSize + infoSize;
    if (size_t(entries) * 4 > size - paletteAt) Fail(what, "truncated BMP palette");
    for (uint32_t i = 0; i < entries; ++i) {
      const uint8_t* q = data + paletteAt + size_t(i) * 4;
      // Palette entries are 4 bytes each: blue, green, red, then one byte that is not used.
      palette[i] = Rgb565(q[2], q[1], q[0]);
    }
  }

  // Rows are padded to 4 bytes; the last row may come without its padding.
  const size_t rowBytes = size_t(width) * (bitCount / 8);
  // Example: width 3 at 24 bits gives rowBytes 9 and stride 12.
  const size_t stride = (rowBytes + 3) & ~size_t(3);
  if (pixelOffset > size) Fail(what, "BMP pixel data offset beyond the end");
  // Every row but the last needs a full stride. Example: height 2, width 3, 24-bit needs 12 + 9 =
  // 21 bytes after pixelOffset.
  if (stride * size_t(height - 1) + rowBytes > size - pixelOffset) Fail(what, "truncated BMP pixel data");

  TSurface out{int32_t(width), int32_t(height)};
  for (int32_t y = 0; y < int32_t(height); ++y) {
    // For bottom-up data, output row 0 comes from stored row height-1.
    const int32_t stored = topDown ? y : int32_t(height) - 1 - y;
    const uint8_t* src = data + pixelOffset + size_t(stored) * stride;
    TPixel* dst = out.Row(y);
    if (bitCount == 8) {
      // Any byte indexes the 256-entry table; entries beyond the stored count stay black.
      for (int32_t x = 0; x < int32_t(width); ++x) dst[x] = palette[src[x]];
    } else {
      // 24-bit pixels are stored blue, green, red.
      for (int32_t x = 0; x < int32_t(width); ++x, src += 3) dst[x] = Rgb565(src[2], src[1], src[0]);
    }
  }
  return out;
}
