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

// The columns [Left, Right) of one row that were written; empty when Left >= Right.
struct TSpan {
  int32_t Left = 0;
  int32_t Right = 0;
  [[nodiscard]] bool Empty() const { return Left >= Right; }
};

// An owning RGB565 surface, rows packed without padding.
//
// A surface knows where it was written, so that its pixels cost only what changed: per row, the
// columns written since it was last shown (Changed, for the presenter, which compares only those
// with what it showed) and since it was last filled (so that filling it again with the same colour
// clears only those). Every write goes through the mutable accessors, which record it: Row(y) and
// At(x, y) record what they can reach, Data() the whole surface, and WriteRow records just the span
// its caller writes.
class TSurface {
 public:
  TSurface() = default;
  TSurface(int32_t width, int32_t height) { SetSize(width, height); }
  // A copy starts a record of its own, which no presenter has seen.
  TSurface(const TSurface& other);
  TSurface& operator=(const TSurface& other);
  TSurface(TSurface&&) noexcept = default;
  TSurface& operator=(TSurface&&) noexcept = default;

  // Resizes and clears to 0.
  void SetSize(int32_t width, int32_t height);
  [[nodiscard]] int32_t Width() const { return FWidth; }
  [[nodiscard]] int32_t Height() const { return FHeight; }
  [[nodiscard]] TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
  [[nodiscard]] TPixel* Row(int32_t y) {
    Mark(y, 0, FWidth);
    return RowPixels(y);
  }
  [[nodiscard]] const TPixel* Row(int32_t y) const { return FPixels.data() + size_t(y) * size_t(FWidth); }
  // Row y for writing only columns [x0, x1) of it.
  [[nodiscard]] TPixel* WriteRow(int32_t y, int32_t x0, int32_t x1) {
    Mark(y, x0, x1);
    return RowPixels(y);
  }
  // Records that rows [top, bottom) are written in columns [left, right), for a writer that steps
  // through them with one pointer.
  void MarkWritten(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y) Mark(y, left, right);
  }
  [[nodiscard]] TPixel& At(int32_t x, int32_t y) {
    Mark(y, x, x + 1);
    return RowPixels(y)[x];
  }
  [[nodiscard]] TPixel At(int32_t x, int32_t y) const { return Row(y)[x]; }
  [[nodiscard]] TPixel* Data() {
    MarkWritten(0, 0, FWidth, FHeight);
    return FPixels.data();
  }
  [[nodiscard]] const TPixel* Data() const { return FPixels.data(); }
  // Fills the whole surface with a colour (0x00BBGGRR).
  void Fill(TColor color);
  // Fills a rectangle, clipped to the surface.
  void FillRect(TRect r, TColor color);

  // The columns of row y written since the surface was last shown.
  [[nodiscard]] TSpan Changed(int32_t y) const { return FChanged[size_t(y)]; }
  // The record of what changed is one of a line of records: each ForgetChanges starts the next.
  // A presenter that showed the surface while the record was PreviousRecord() needs to look only
  // at what Changed gives now; any other presenter must compare the whole surface.
  [[nodiscard]] uint64_t Record() const { return FRecord; }
  [[nodiscard]] uint64_t PreviousRecord() const { return FPreviousRecord; }
  // Called right after the surface was shown: what changed so far is on the screen.
  void ForgetChanges();

 private:
  [[nodiscard]] TPixel* RowPixels(int32_t y) { return FPixels.data() + size_t(y) * size_t(FWidth); }
  void Mark(int32_t y, int32_t x0, int32_t x1) {
    if (x0 >= x1) return;
    Widen(FChanged[size_t(y)], x0, x1);
    Widen(FInk[size_t(y)], x0, x1);
    FAnyChanged = true;
  }
  // Rows unwritten hold kNothing, which widens to any span without a test.
  static constexpr TSpan kNothing{INT32_MAX, INT32_MIN};
  static void Widen(TSpan& span, int32_t x0, int32_t x1) {
    span.Left = x0 < span.Left ? x0 : span.Left;
    span.Right = x1 > span.Right ? x1 : span.Right;
  }
  void MarkAllChanged();

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<TPixel> FPixels;
  // Per row: written since last shown, and since the last fill.
  std::vector<TSpan> FChanged;
  std::vector<TSpan> FInk;
  bool FAnyChanged = false;
  // Outside FInk every pixel is FFillPixel.
  bool FFilled = false;
  TPixel FFillPixel = 0;
  uint64_t FRecord = 0;
  uint64_t FPreviousRecord = 0;
};
