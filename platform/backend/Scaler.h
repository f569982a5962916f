#pragma once
// Shows the 16-bit back surface on a screen of another size and pixel format: scaled to the
// letterboxed viewport (nearest pixel) and converted only where it changed since the last frame,
// so that a still menu costs almost nothing and a game only what moves. What changed is looked for
// only where the surface says it may differ from when it was last shown: written since, and not by
// the same drawings as then.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Surface.h"
#include "platform/Types.h"

// Where a picture of `width` x `height` goes on a screen of `screenWidth` x `screenHeight`: as
// large as fits with its aspect ratio kept, centred.
[[nodiscard]] TRect LetterboxViewport(int32_t screenWidth, int32_t screenHeight, int32_t width,
                                      int32_t height);

// A screen pixel for a surface pixel is High[p >> 8] | Low[p & 0xFF]: for every packed format the
// widened channels are copies of single bits, so the two halves of a pixel never share a bit.
struct TScreenFormat {
  int32_t BytesPerPixel = 4;  // 2, 3 or 4
  std::array<uint32_t, 256> High{};
  std::array<uint32_t, 256> Low{};
};

// The tables for a packed screen format of `bytesPerPixel` whose pixel for a colour is
// `map(red, green, blue, alpha)`, with 8-bit channels cut or widened bit by bit.
[[nodiscard]] TScreenFormat MakeScreenFormat(
    int32_t bytesPerPixel, const std::function<uint32_t(uint8_t, uint8_t, uint8_t, uint8_t)>& map);

class TScaler {
 public:
  // A new screen (size, format) for a surface of `surfaceWidth` x `surfaceHeight`: the next
  // update draws everything, bars included.
  void SetScreen(int32_t width, int32_t height, const TScreenFormat& format, int32_t surfaceWidth,
                 int32_t surfaceHeight);
  // The screen lost its contents (exposed, recreated): the next update draws everything.
  void Invalidate() { FWhole = true; }

  // Brings `pixels` (the screen, `pitch` bytes a row) up to date with `back` and returns the
  // screen rectangles it wrote; none when nothing changed.
  const std::vector<TRect>& Update(const TSurface& back, uint8_t* pixels, int32_t pitch);

  [[nodiscard]] TRect Viewport() const { return FViewport; }
  // The surface pixel under a screen point, clamped to the surface.
  [[nodiscard]] TPoint ToSurface(int32_t x, int32_t y) const;

 private:
  void Layout(int32_t width, int32_t height);
  void WriteRow(const TPixel* src, int32_t x0, int32_t x1, uint8_t* screenRow) const;
  // Reads one value on each page an update is about to compare or write: the rows of the frame last
  // shown, of the surface and of the screen where the first differing block of each row lies; and
  // asks for the frame last shown in every other differing block. Between two frames the program
  // sleeps and the machine runs other work, so most of these pages' addresses are out of the
  // processor's tables by then, and the frame last shown out of its caches; looked up here, with
  // nothing waiting on each read, many lookups go at once instead of one after another inside the
  // compare.
  // Without `shown`, only the screen's: the surface and what it is compared with were just written.
  void TouchPages(const TSurface& back, const TSurface::TDifferingRows& differing, const uint8_t* pixels,
                  int32_t pitch, bool shown) const;

  int32_t FScreenWidth = 0;
  int32_t FScreenHeight = 0;
  TScreenFormat FFormat;
  TRect FViewport{};
  bool FWhole = true;
  // The record of changes (TSurface::Record) of the surface last shown: while the next frame's
  // surface continues it, only the rows and columns it says may differ are compared.
  uint64_t FShownRecord = 0;
  // The frame last shown, to find what changed; out of date (FShownStale) after an update that
  // compared with what the surface's kept draw calls replaced instead, until an update writes all.
  TSurface FShown;
  bool FShownStale = false;
  // Screen column (from the viewport's left) of each surface column's first copy, one entry more
  // than the surface is wide; and the surface column each screen column shows.
  std::vector<int32_t> FColumnStart;
  std::vector<int32_t> FColumnSource;
  bool FTwoAtMost = false;
  // The same for rows.
  std::vector<int32_t> FRowStart;
  // The changed runs of an update gathered into rectangles, in surface pixels.
  class TGatherer {
   public:
    void Clear();
    // Run [x0, x1) of row y; rows come top to bottom.
    void Add(int32_t y, int32_t x0, int32_t x1);
    // The rectangles, top to bottom.
    std::vector<TRect>& Finish();

   private:
    std::vector<TRect> FOpen;  // may take runs of the next rows
    std::vector<TRect> FDone;
    int32_t FRow = -1;  // of the last run
  };
  TGatherer FGatherer;
  std::vector<TRect> FRects;
};
