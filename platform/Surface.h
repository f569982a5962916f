#pragma once
// A 16-bit RGB565 pixel surface: the back surface of the drawing surface and every decoded picture.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/LargeMemory.h"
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

// The columns of one row that were written, as blocks of columns: bit b stands for the columns
// [b * BlockWidth(), (b + 1) * BlockWidth()) of the surface, the last block cut at its width. Two
// things drawn far apart on one row mark only their own blocks, not all that lies between them.
using TBlocks = uint64_t;
constexpr int32_t kBlockCount = 64;
// Blocks are 1 << kNarrowestBlockShift columns wide, or wider on a surface too wide for
// kBlockCount of those.
constexpr int32_t kNarrowestBlockShift = 4;

// An owning RGB565 surface, rows packed without padding.
//
// A surface knows where it was written, so that its pixels cost only what changed: per row, the
// column blocks written since it was last shown (Changed, for the presenter, which compares only
// those with what it showed) and since it was last filled (so that filling it again with the same
// colour clears only those). Every write goes through the mutable accessors, which record it:
// Row(y) and At(x, y) record what they can reach, Data() the whole surface, and WriteRow just the
// columns its caller writes.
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
    const TBlocks blocks = BlocksOf(left, right);
    for (int32_t y = top; y < bottom; ++y) MarkBlocks(y, blocks);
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

  // The column blocks of row y written since the surface was last shown.
  [[nodiscard]] TBlocks Changed(int32_t y) const { return FChanged[size_t(y)]; }
  // Columns per block: 16, or for surfaces wider than kBlockCount blocks of 16 the power of two
  // that keeps them within kBlockCount blocks.
  [[nodiscard]] int32_t BlockWidth() const { return int32_t(1) << FBlockShift; }
  // Calls f(x0, x1) for the columns [x0, x1) of each run of neighbouring blocks in `blocks`, left to
  // right.
  template <class F>
  void ForEachRun(TBlocks blocks, F&& f) const {
    while (blocks != 0) {
      const int32_t first = std::countr_zero(blocks);
      const int32_t end = first + std::countr_one(blocks >> first);
      f(first << FBlockShift, std::min(end << FBlockShift, FWidth));
      if (end >= kBlockCount) return;
      blocks &= ~TBlocks(0) << end;
    }
  }
  // The record of what changed is one of a line of records: each ForgetChanges starts the next.
  // A presenter that showed the surface while the record was PreviousRecord() needs to look only
  // at what Changed gives now; any other presenter must compare the whole surface.
  [[nodiscard]] uint64_t Record() const { return FRecord; }
  [[nodiscard]] uint64_t PreviousRecord() const { return FPreviousRecord; }
  // Whether a presenter that showed the surface while its record was `shown` (0 for never) needs to
  // look only at what Changed gives now.
  [[nodiscard]] bool Continues(uint64_t shown) const {
    return shown != 0 && (shown == FRecord || shown == FPreviousRecord);
  }
  // Whether anything was written since ForgetChanges.
  [[nodiscard]] bool AnyChanged() const { return FAnyChanged; }
  // Called right after the surface was shown: what changed so far is on the screen.
  void ForgetChanges();
  // Copies from `from`, a surface of the same size, the blocks it changed since it was last shown:
  // for a copy of it as it was then, the cheap way to make it a copy of it as it is now.
  void CopyChanged(const TSurface& from);

 private:
  [[nodiscard]] TPixel* RowPixels(int32_t y) { return FPixels.data() + size_t(y) * size_t(FWidth); }
  void Mark(int32_t y, int32_t x0, int32_t x1) { MarkBlocks(y, BlocksOf(x0, x1)); }
  void MarkBlocks(int32_t y, TBlocks blocks) {
    FChanged[size_t(y)] |= blocks;
    FInk[size_t(y)] |= blocks;
    FAnyChanged |= blocks != 0;
  }
  // The blocks that hold any of the columns [x0, x1), cut to the surface.
  [[nodiscard]] TBlocks BlocksOf(int32_t x0, int32_t x1) const {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, FWidth);
    if (x0 >= x1) return 0;
    const int32_t first = x0 >> FBlockShift, last = (x1 - 1) >> FBlockShift;
    return (~TBlocks(0) << first) & (~TBlocks(0) >> (kBlockCount - 1 - last));
  }
  void MarkAllChanged();
  // Calls f(begin, end) for stretches [begin, end) of FPixels that hold every block set in the
  // per-row `record`. Runs closer than a few dozen pixels, also across rows, go as one: for a record
  // outside which this surface is known to hold what is wanted anyway, so that rewriting pixels in
  // between is harmless and cheaper than many short writes.
  template <class F>
  void ForEachStretch(const std::vector<TBlocks>& record, F&& f) const {
    constexpr size_t kJoinGap = 64;
    size_t begin = 0, end = 0;
    for (int32_t y = 0; y < FHeight; ++y) {
      if (record[size_t(y)] == 0) continue;
      const size_t row = size_t(y) * size_t(FWidth);
      ForEachRun(record[size_t(y)], [&](int32_t x0, int32_t x1) {
        if (end == begin || row + size_t(x0) > end + kJoinGap) {
          if (end > begin) f(begin, end);
          begin = row + size_t(x0);
        }
        end = row + size_t(x1);
      });
    }
    if (end > begin) f(begin, end);
  }

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<TPixel, TLargeAllocator<TPixel>> FPixels;
  int32_t FBlockShift = kNarrowestBlockShift;
  // Per row: written since last shown, and since the last fill.
  std::vector<TBlocks> FChanged;
  std::vector<TBlocks> FInk;
  bool FAnyChanged = false;
  // Outside FInk every pixel is FFillPixel.
  bool FFilled = false;
  TPixel FFillPixel = 0;
  uint64_t FRecord = 0;
  uint64_t FPreviousRecord = 0;
};
