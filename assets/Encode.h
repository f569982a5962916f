#pragma once
// Turning drawn pictures and synthesised sounds into stored bytes: BMP (24-bit and 8-bit palette),
// JPEG, PNG (review sheets) and 16-bit PCM WAV, all deterministic.

#include <cstdint>
#include <string>
#include <vector>

#include "assets/Raster.h"

namespace art {

// An 8-bit RGB picture, rows top to bottom.
struct TRgb8 {
  int W = 0;
  int H = 0;
  std::vector<uint8_t> Px;  // R, G, B per pixel
  [[nodiscard]] uint8_t* At(int x, int y) { return &Px[(size_t(y) * size_t(W) + size_t(x)) * 3]; }
  [[nodiscard]] const uint8_t* At(int x, int y) const { return &Px[(size_t(y) * size_t(W) + size_t(x)) * 3]; }
};

// The colour key of the sprites: magenta (0xRRGGBB).
inline constexpr uint32_t SpriteKey = 0xFF00FF;
// The dark neutral that anti-aliased sprite edges blend toward (space behind them).
inline constexpr uint32_t SpaceDark = 0x06070C;

// Composites the picture over a solid background; with dither, spreads the error of the game's
// 16-bit colour (RGB565) so that gradients do not band.
[[nodiscard]] TRgb8 Flatten(const TImage& img, uint32_t background, bool dither);
// A keyed picture: nearly empty pixels become the key colour; the rest are composited over the dark
// neutral. No drawn pixel maps to the key in RGB565.
[[nodiscard]] TRgb8 Keyed(const TImage& img, uint32_t key, bool dither = true);
// True when two 0xRRGGBB colours fall on the same RGB565 value.
[[nodiscard]] bool SameIn565(uint32_t a, uint32_t b);
// 0xRRGGBB as the archive's 0x00BBGGRR colour.
[[nodiscard]] uint32_t ToColorRef(uint32_t rgb);

// A 24-bit BMP file.
[[nodiscard]] std::vector<uint8_t> EncodeBmp24(const TRgb8& img);
// An 8-bit palette BMP file; the picture must hold at most 256 colours (raises otherwise).
[[nodiscard]] std::vector<uint8_t> EncodeBmp8(const TRgb8& img);
// A baseline JPEG file at a fixed quality, without chroma subsampling (crisp coloured text).
[[nodiscard]] std::vector<uint8_t> EncodeJpeg(const TRgb8& img, int quality);
// A PNG file (stored deflate blocks: review sheets only, size does not matter).
[[nodiscard]] std::vector<uint8_t> EncodePng(const TRgb8& img);
// A mono 16-bit PCM WAV file of samples in -1..1.
[[nodiscard]] std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate);

// Writes bytes to a file; raises std::runtime_error naming the path when it cannot.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace art
