#pragma once
// A 16-bit RGB565 pixel surface: the back surface of the drawing surface and every decoded picture.

#include <cstdint>
#include <vector>

#include "platform/Types.h"

// One RGB565 pixel.
using TPixel = uint16_t;

// Converts a 0x00BBGGRR colour to RGB565 (each channel cut to its top bits).
[[nodiscard]] constexpr TPixel ColorToPixel(TColor c) {
  return TPixel(((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) | (GetBValue(c) >> 3));
}

// Converts an RGB565 pixel back to 0x00BBGGRR, replicating the top bits into the low ones.
[[nodiscard]] constexpr TColor PixelToColor(TPixel p) {
  const uint8_t r5 = (p >> 11) & 31, g6 = (p >> 5) & 63, b5 = p & 31;
  return RGB(uint8_t((r5 << 3) | (r5 >> 2)), uint8_t((g6 << 2) | (g6 >> 4)), uint8_t((b5 << 3) | (b5 >> 2)));
}

// An owning RGB565 surface, rows packed without padding.
class TSurface {
 public:
  TSurface() = default;
  TSurface(int32_t width, int32_t height) { SetSize(width, height); }

  // Resizes and clears to 0.
  void SetSize(int32_t width, int32_t height);
  [[nodiscard]] int32_t Width() const { return FWidth; }
  [[nodiscard]] int32_t Height() const { return FHeight; }
  [[nodiscard]] TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
  [[nodiscard]] TPixel* Row(int32_t y) { return FPixels.data() + size_t(y) * size_t(FWidth); }
  [[nodiscard]] const TPixel* Row(int32_t y) const { return FPixels.data() + size_t(y) * size_t(FWidth); }
  [[nodiscard]] TPixel& At(int32_t x, int32_t y) { return Row(y)[x]; }
  [[nodiscard]] TPixel At(int32_t x, int32_t y) const { return Row(y)[x]; }
  [[nodiscard]] TPixel* Data() { return FPixels.data(); }
  [[nodiscard]] const TPixel* Data() const { return FPixels.data(); }
  // Fills the whole surface with a colour (0x00BBGGRR).
  void Fill(TColor color);
  // Fills a rectangle, clipped to the surface.
  void FillRect(TRect r, TColor color);

 private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<TPixel> FPixels;
};
