#include "platform/backend/Scaler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {
// A rectangle sent costs the display about what a few hundred pixels do, a row of it what a few
// dozen do: changed runs this close (in surface columns, and rows between) go as one rectangle,
// changes spread over the screen (a star field) as many small ones.
constexpr int32_t kJoinColumns = 16;
constexpr int32_t kJoinRows = 2;
// Beyond this many rectangles (together about what the whole screen costs) one rectangle around
// them all is sent instead.
constexpr size_t kMaxRects = 512;
// Changes are looked for this many pixels at a time, and a row's changed runs closer than
// kSpanGap pixels are converted as one.
constexpr int32_t kChunk = 4;
constexpr int32_t kStride = 16;
constexpr int32_t kSpanGap = 16;
}  // namespace

void TScaler::TGatherer::Clear() {
  FOpen.clear();
  FDone.clear();
  FRow = -1;
}

void TScaler::TGatherer::Add(int32_t y, int32_t x0, int32_t x1) {
  // Rectangles the rows have left behind take no more runs: looked for once a row, as a rectangle
  // that takes a run stays open for the row's further runs.
  if (y != FRow) {
    for (size_t i = 0; i < FOpen.size();) {
      if (FOpen[i].Bottom + kJoinRows < y) {
        FDone.push_back(FOpen[i]);
        FOpen[i] = FOpen.back();
        FOpen.pop_back();
      } else {
        ++i;
      }
    }
    FRow = y;
  }
  const TRect run{x0, y, x1, y + 1};
  for (TRect& r : FOpen)
    if (x0 <= r.Right + kJoinColumns && x1 + kJoinColumns >= r.Left) {
      r = UnionRect(r, run);
      return;
    }
  FOpen.push_back(run);
}

std::vector<TRect>& TScaler::TGatherer::Finish() {
  FDone.insert(FDone.end(), FOpen.begin(), FOpen.end());
  FOpen.clear();
  std::sort(FDone.begin(), FDone.end(),
            [](const TRect& a, const TRect& b) { return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left; });
  return FDone;
}

void TScaler::TouchPages(const TSurface& back, const TSurface::TDifferingRows& differing,
                         const uint8_t* pixels, int32_t pitch, bool shown) const {
  const size_t bpp = size_t(FFormat.BytesPerPixel);
  uint32_t sum = 0;
  for (int32_t y = 0; y < back.Height(); ++y) {
    const TBlocks blocks = differing(y);
    if (blocks == 0) continue;
    const int32_t x = std::countr_zero(blocks) * back.BlockWidth();
    if (shown) {
      const TPixel* before = FShown.Row(y);
      sum += uint32_t(back.Row(y)[x]) + before[x];
      // The frame last shown was written a sleep ago and is out of the caches by now; the surface was
      // just drawn.
      back.ForEachRun(blocks & (blocks - 1), [&](int32_t x0, int32_t x1) {
        for (int32_t i = x0; i < x1; i += back.BlockWidth()) __builtin_prefetch(before + i);
      });
    }
    const size_t column = size_t(FViewport.Left + FColumnStart[size_t(x)]) * bpp;
    for (int32_t r = FRowStart[size_t(y)]; r < FRowStart[size_t(y) + 1]; ++r)
      sum += pixels[size_t(FViewport.Top + r) * size_t(pitch) + column];
  }
  // The reads are wanted for their effect only.
  __asm__ volatile("" : : "r"(sum));
}

TScreenFormat MakeScreenFormat(int32_t bytesPerPixel,
                               const std::function<uint32_t(uint8_t, uint8_t, uint8_t, uint8_t)>& map) {
  TScreenFormat f;
  f.BytesPerPixel = bytesPerPixel;
  for (uint32_t b = 0; b < 256; ++b) {
    // The high byte holds red and the top three bits of green, the low byte the rest of green and
    // blue. Widened, each bit of green comes from one of the two halves: the high half gives
    // bits 7-5 and the repeated 1-0, the low half bits 4-2.
    const TColor high = PixelToColor(TPixel(b << 8)), low = PixelToColor(TPixel(b));
    f.High[b] = map(GetRValue(high), uint8_t(GetGValue(high) & 0xE3), 0, 255);
    f.Low[b] = map(0, GetGValue(low), GetBValue(low), 0);
  }
  return f;
}

TRect LetterboxViewport(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height) {
  if (screenWidth <= 0 || screenHeight <= 0 || width <= 0 || height <= 0) return TRect{};
  const double scale = std::min(double(screenWidth) / width, double(screenHeight) / height);
  const int32_t w = std::clamp(int32_t(std::lround(width * scale)), 1, screenWidth);
  const int32_t h = std::clamp(int32_t(std::lround(height * scale)), 1, screenHeight);
  const int32_t left = (screenWidth - w) / 2, top = (screenHeight - h) / 2;
  return TRect{left, top, left + w, top + h};
}

void TScaler::SetScreen(int32_t width, int32_t height, const TScreenFormat& format, int32_t surfaceWidth,
                        int32_t surfaceHeight) {
  FScreenWidth = width;
  FScreenHeight = height;
  FFormat = format;
  Layout(std::max(surfaceWidth, 0), std::max(surfaceHeight, 0));
  FWhole = true;
}

void TScaler::Layout(int32_t width, int32_t height) {
  FShown.SetSize(width, height);
  if (width <= 0 || height <= 0) return;
  FViewport = LetterboxViewport(FScreenWidth, FScreenHeight, width, height);
  const int64_t vw = FViewport.Width(), vh = FViewport.Height();
  // Screen column c shows surface column floor(c * width / vw); surface column x is shown from
  // screen column ceil(x * vw / width) on.
  FColumnStart.resize(size_t(width) + 1);
  for (int64_t x = 0; x <= width; ++x) FColumnStart[size_t(x)] = int32_t((x * vw + width - 1) / width);
  FColumnSource.resize(size_t(vw));
  for (int64_t c = 0; c < vw; ++c) FColumnSource[size_t(c)] = int32_t(c * width / vw);
  // Every surface column on one or two screen columns (an enlargement up to twice).
  FTwoAtMost = vw >= width && vw <= 2 * int64_t(width);
  FRowStart.resize(size_t(height) + 1);
  for (int64_t y = 0; y <= height; ++y) FRowStart[size_t(y)] = int32_t((y * vh + height - 1) / height);
}

void TScaler::WriteRow(const TPixel* src, int32_t x0, int32_t x1, uint8_t* screenRow) const {
  const int32_t c0 = FColumnStart[size_t(x0)], c1 = FColumnStart[size_t(x1)];
  const uint32_t* high = FFormat.High.data();
  const uint32_t* low = FFormat.Low.data();
  const int32_t* source = FColumnSource.data();
  const auto pixel = [&](int32_t c) {
    const TPixel p = src[source[c]];
    return high[p >> 8] | low[p & 0xFF];
  };
  switch (FFormat.BytesPerPixel) {
    case 4: {
      auto* d = reinterpret_cast<uint32_t*>(screenRow) + FViewport.Left;
      if (FTwoAtMost && x1 > x0) {
        // Each surface pixel widened once and written to its one or two columns: the second write
        // lands on the next pixel's first column when there is only one, and is overwritten there.
        const int32_t* start = FColumnStart.data();
        for (int32_t x = x0; x < x1 - 1; ++x) {
          const TPixel p = src[x];
          const uint32_t v = high[p >> 8] | low[p & 0xFF];
          d[start[x]] = v;
          d[start[x] + 1] = v;
        }
        const TPixel p = src[x1 - 1];
        for (int32_t c = start[x1 - 1]; c < start[x1]; ++c) d[c] = high[p >> 8] | low[p & 0xFF];
        break;
      }
      for (int32_t c = c0; c < c1; ++c) d[c] = pixel(c);
      break;
    }
    case 2: {
      auto* d = reinterpret_cast<uint16_t*>(screenRow) + FViewport.Left;
      for (int32_t c = c0; c < c1; ++c) d[c] = uint16_t(pixel(c));
      break;
    }
    default: {
      uint8_t* d = screenRow + size_t(FViewport.Left) * 3;
      for (int32_t c = c0; c < c1; ++c) {
        const uint32_t v = pixel(c);
        uint8_t* q = d + size_t(c) * 3;
        q[0] = uint8_t(v);
        q[1] = uint8_t(v >> 8);
        q[2] = uint8_t(v >> 16);
      }
      break;
    }
  }
}

const std::vector<TRect>& TScaler::Update(const TSurface& back, uint8_t* pixels, int32_t pitch) {
  FRects.clear();
  const int32_t w = back.Width(), h = back.Height();
  if (w <= 0 || h <= 0 || FScreenWidth <= 0 || FScreenHeight <= 0 || !pixels) return FRects;
  if (FShown.Width() != w || FShown.Height() != h) {
    Layout(w, h);
    FWhole = true;
  }
  // What the kept draw calls replaced is what the screen shows, where the surface was shown at the
  // record before its own.
  const TSurface::TBefore replaced = back.Before();
  const bool fromReplaced =
      !FWhole && FShownRecord != 0 && FShownRecord == back.PreviousRecord() && replaced.Stale != nullptr;
  const bool whole = FWhole || (FShownStale && !fromReplaced);
  FWhole = false;
  FShownStale = fromReplaced;
  // The surface's record goes on from the one shown last (or is that one still): nothing outside
  // what it says may differ can differ from what is on the screen.
  const bool recorded = !whole && back.Continues(FShownRecord);
  const uint64_t shownRecord = FShownRecord;
  FShownRecord = back.Record();
  const size_t bpp = size_t(FFormat.BytesPerPixel);
  if (whole) {
    // Black bars wherever the picture leaves the screen uncovered.
    const uint32_t black = FFormat.High[0] | FFormat.Low[0];
    const auto bar = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
      for (int32_t y = top; y < bottom; ++y) {
        uint8_t* row = pixels + size_t(y) * size_t(pitch);
        for (int32_t x = left; x < right; ++x) std::memcpy(row + size_t(x) * bpp, &black, bpp);
      }
    };
    const TRect& v = FViewport;
    bar(0, 0, FScreenWidth, v.Top);
    bar(0, v.Bottom, FScreenWidth, FScreenHeight);
    bar(0, v.Top, v.Left, v.Bottom);
    bar(v.Right, v.Top, FScreenWidth, v.Bottom);
  }

  FGatherer.Clear();

  const TSurface::TDifferingRows differingRows = back.DifferingRows(shownRecord);
  if (recorded && back.AnyChanged()) TouchPages(back, differingRows, pixels, pitch, !fromReplaced);
  size_t nextReplaced = 0;  // in replaced.Pixels
  for (int32_t y = 0; y < h; ++y) {
    const TBlocks stale = fromReplaced ? replaced.Stale[y] : 0;
    const TBlocks differing = recorded ? differingRows(y) : 0;
    if (fromReplaced ? stale == 0 : recorded && differing == 0) continue;
    const TPixel* src = back.Row(y);
    // What the screen shows of the row from column shownFrom on: the frame last shown, kept up to
    // date; or what the draws replaced, set for each of their runs.
    TPixel* const kept = fromReplaced ? nullptr : FShown.WriteRow(y, 0, w);
    const TPixel* shown = kept;
    int32_t shownFrom = 0;
    const int32_t r0 = FRowStart[size_t(y)], r1 = FRowStart[size_t(y) + 1];
    uint8_t* first = pixels + size_t(FViewport.Top + r0) * size_t(pitch);
    // Each run of changed pixels (unchanged gaps shorter than kSpanGap included) on its own.
    const auto write = [&](int32_t x0, int32_t x1) {
      if (kept) std::memcpy(kept + x0, src + x0, size_t(x1 - x0) * sizeof(TPixel));
      FGatherer.Add(y, x0, x1);
      if (r0 >= r1) return;
      WriteRow(src, x0, x1, first);
      const size_t offset = size_t(FViewport.Left + FColumnStart[size_t(x0)]) * bpp;
      const size_t length = size_t(FColumnStart[size_t(x1)] - FColumnStart[size_t(x0)]) * bpp;
      for (int32_t r = r0 + 1; r < r1; ++r)
        std::memcpy(pixels + size_t(FViewport.Top + r) * size_t(pitch) + offset, first + offset, length);
    };
    // Compared four pixels at a time.
    static_assert(kChunk * sizeof(TPixel) == sizeof(uint64_t));
    // The bits that differ in the four pixels from x (all within the row).
    const auto wordDiffer = [&](int32_t x) {
      uint64_t now = 0, before = 0;
      std::memcpy(&now, src + x, sizeof now);
      std::memcpy(&before, shown + (x - shownFrom), sizeof before);
      return now ^ before;
    };
    const auto same = [&](int32_t x) {
      if (x + kChunk <= w) return wordDiffer(x) == 0;
      for (int32_t i = x; i < w; ++i)
        if (src[i] != shown[i - shownFrom]) return false;
      return true;
    };
    // Long unchanged stretches are stepped over sixteen pixels at a time, compared in place: the
    // runs are short and many, and a library call for each costs more than the compare.
    static_assert(kStride % kChunk == 0);
    const auto sameBlock = [&](int32_t x) {
      if (x + kStride > w) return false;
      uint64_t differ = 0;
      for (int32_t i = 0; i < kStride; i += kChunk) differ |= wordDiffer(x + i);
      return differ == 0;
    };
    // Writes what differs in the columns [from, to), from a multiple of kChunk on.
    const auto compare = [&](int32_t from, int32_t to) {
      int32_t x = from;
      while (x < to) {
        while (x + kStride <= to && sameBlock(x)) x += kStride;
        while (x < to && same(x)) x += kChunk;
        if (x >= to) break;
        const int32_t start = x;
        int32_t end = std::min(x + kChunk, w);
        for (int32_t probe = end; probe < to && probe - end < kSpanGap; probe += kChunk)
          if (!same(probe)) end = std::min(probe + kChunk, w);
        write(start, end);
        x = end;
      }
    };
    static_assert((1 << kNarrowestBlockShift) % kChunk == 0, "column blocks start on a chunk");
    if (whole) {
      write(0, w);
    } else if (fromReplaced) {
      back.ForEachRun(stale, [&](int32_t x0, int32_t x1) {
        shown = replaced.Pixels + nextReplaced;
        shownFrom = x0;
        nextReplaced += size_t(x1 - x0);
        if (differing != 0) compare(x0, x1);
      });
    } else if (recorded) {
      back.ForEachRun(differing, compare);
    } else {
      compare(0, w);
    }
  }
  for (const TRect& r : FGatherer.Finish()) {
    const TRect screen{
        FViewport.Left + FColumnStart[size_t(r.Left)], FViewport.Top + FRowStart[size_t(r.Top)],
        FViewport.Left + FColumnStart[size_t(r.Right)], FViewport.Top + FRowStart[size_t(r.Bottom)]};
    if (screen.Right > screen.Left && screen.Bottom > screen.Top) FRects.push_back(screen);
  }

  if (whole) {
    FRects.assign(1, TRect{0, 0, FScreenWidth, FScreenHeight});
  } else if (FRects.size() > kMaxRects) {
    TRect all = FRects.front();
    for (const TRect& r : FRects) all = UnionRect(all, r);
    FRects.assign(1, all);
  }
  return FRects;
}

TPoint TScaler::ToSurface(int32_t x, int32_t y) const {
  const int64_t w = FShown.Width(), h = FShown.Height();
  const int64_t vw = FViewport.Width(), vh = FViewport.Height();
  if (w <= 0 || h <= 0 || vw <= 0 || vh <= 0) return TPoint{std::max(x, 0), std::max(y, 0)};
  // Floor division, so that points left of or above the picture clamp to its edge.
  const auto scale = [](int64_t v, int64_t size, int64_t span) {
    const int64_t n = v * size;
    const int64_t q = n >= 0 ? n / span : -((-n + span - 1) / span);
    return int32_t(std::clamp<int64_t>(q, 0, size - 1));
  };
  return TPoint{scale(x - FViewport.Left, w, vw), scale(y - FViewport.Top, h, vh)};
}
