#pragma once
// A 16-bit RGB565 pixel surface: the back surface of the drawing surface and every decoded picture.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/LargeMemory.h"
#include "platform/Types.h"

// One RGB565 pixel.
using TPixel = uint16_t;

// The RGB565 pixel of 8-bit channels, each cut to its top bits.
[[nodiscard]] constexpr TPixel Rgb565(uint8_t r, uint8_t g, uint8_t b) {
  return TPixel(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

// Converts a 0x00BBGGRR colour to RGB565.
[[nodiscard]] constexpr TPixel ColorToPixel(TColor c) {
  return Rgb565(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Converts an RGB565 pixel back to 0x00BBGGRR, replicating the top bits into the low ones.
[[nodiscard]] constexpr TColor PixelToColor(TPixel p) {
  const uint8_t r5 = (p >> 11) & 31, g6 = (p >> 5) & 63, b5 = p & 31;
  return RGB(uint8_t((r5 << 3) | (r5 >> 2)), uint8_t((g6 << 2) | (g6 >> 4)), uint8_t((b5 << 3) | (b5 >> 2)));
}

// Sets n pixels to p. Long runs of black and the other colours whose two bytes are equal go through
// memset, which the C library makes faster than any loop of ours; for short ones the call costs more.
inline void FillPixels(TPixel* d, size_t n, TPixel p) {
  if (n >= 64 && (p >> 8) == (p & 0xFF)) {
    std::memset(d, p & 0xFF, n * sizeof(TPixel));
  } else if (n >= 16) {
    // Sixteen pixels a move, the last overlapping the end: most runs are a block or a few.
    TPixel sixteen[16];
    std::fill_n(sixteen, 16, p);
    for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(d + i, sixteen, sizeof sixteen);
    std::memcpy(d + n - 16, sixteen, sizeof sixteen);
  } else {
    std::fill_n(d, n, p);
  }
}

// The columns of one row that were written, as blocks of columns: bit b stands for the columns
// [b * BlockWidth(), (b + 1) * BlockWidth()) of the surface, the last block cut at its width. Two
// things drawn far apart on one row mark only their own blocks, not all that lies between them.
using TBlocks = uint64_t;
constexpr int32_t kBlockCount = 64;
// Blocks are 1 << kNarrowestBlockShift columns wide, or wider on a surface too wide for
// kBlockCount of those.
constexpr int32_t kNarrowestBlockShift = 4;

// The draw calls, for the keys of their drawings (see TSurface::TDrawing).
enum class TDrawingKind : uint64_t { FillRect = 1, Draw, StretchDraw, DrawRotate, DrawRotateAdd, Text };

// The key of a drawing: its kind and every value its pixels depend on (numbers, doubles by their
// bits), folded in turn.
template <class... T>
[[nodiscard]] uint64_t DrawingKey(TDrawingKind kind, T... values) {
  uint64_t key = uint64_t(kind);
  const auto fold = [&key](uint64_t value) {
    key = (key ^ value) * 0xBF58476D1CE4E5B9ull;
    key ^= key >> 31;
  };
  const auto bits = [](auto value) {
    // A wider float would lose bits in the key.
    static_assert(sizeof(value) <= sizeof(uint64_t));
    if constexpr (std::is_floating_point_v<decltype(value)>)
      return std::bit_cast<uint64_t>(double(value));
    else
      return uint64_t(value);
  };
  (fold(bits(values)), ...);
  return key;
}

// A number never given before in this process, for the identity of what a drawing takes its pixels
// from (a picture, a rendered text) in its key.
[[nodiscard]] uint64_t NewSourceSerial();

// An owning RGB565 surface, rows packed without padding.
//
// A surface knows where it was written, so that its pixels cost only what changed: per row, the
// column blocks written since it was last shown (Changed) and since it was last filled (so that
// filling it again with the same colour clears only those). Every write goes through the mutable
// accessors, which record it: Row(y) and At(x, y) record what they can reach, Data() the whole
// surface, and WriteRow and WriteRows just the columns their callers write.
//
// It also knows what was drawn: the drawings since the last fill, each with a key that names
// everything its pixels depend on. A block whose drawings, in order, are those it had when it was
// last shown holds what it held then, though it was cleared and drawn again (a panel redrawn every
// frame); Differing leaves such blocks out, so that the presenter compares only the others.
//
// A retained surface (the back surface) goes further: after a fill it keeps its draw calls instead
// of carrying them out, and when its pixels are next wanted it carries them out only in the blocks
// that do not go through the same drawings as when it was last shown. The others still hold what
// they held then, so a panel drawn again every frame costs no pixels at all.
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
    Resolve();
    Mark(y, 0, FWidth);
    return RowPixels(y);
  }
  [[nodiscard]] const TPixel* Row(int32_t y) const {
    Resolve();
    return FPixels.data() + size_t(y) * size_t(FWidth);
  }
  // Row y for writing only columns [x0, x1) of it.
  [[nodiscard]] TPixel* WriteRow(int32_t y, int32_t x0, int32_t x1) {
    Resolve();
    Mark(y, x0, x1);
    return RowPixels(y);
  }
  // Records that rows [top, bottom) (within the surface) are written in columns [left, right), for a
  // writer that steps through them with one pointer: row top.
  [[nodiscard]] TPixel* WriteRows(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Resolve();
    const TBlocks blocks = BlocksOf(left, right);
    if (blocks != 0 && top < bottom) {
      for (int32_t y = top; y < bottom; ++y) {
        FChanged[size_t(y)] |= blocks;
        FInk[size_t(y)] |= blocks;
      }
      FAnyChanged = true;
      NoteWriter(top, bottom, blocks);
    }
    return RowPixels(top);
  }
  [[nodiscard]] TPixel& At(int32_t x, int32_t y) {
    Resolve();
    Mark(y, x, x + 1);
    return RowPixels(y)[x];
  }
  [[nodiscard]] TPixel At(int32_t x, int32_t y) const { return Row(y)[x]; }
  [[nodiscard]] TPixel* Data() { return WriteRows(0, 0, FWidth, FHeight); }
  [[nodiscard]] const TPixel* Data() const {
    Resolve();
    return FPixels.data();
  }
  // Fills the whole surface with a colour (0x00BBGGRR).
  void Fill(TColor color);
  // Fills a rectangle, clipped to the surface.
  void FillRect(TRect r, TColor color);

  // The column blocks of row y written since the surface was last shown.
  [[nodiscard]] TBlocks Changed(int32_t y) const {
    Resolve();
    return FChanged[size_t(y)];
  }
  // The blocks of row y that may show something else than a presenter shows, which showed the
  // surface while its record was `shown` (and Continues(shown) holds). For one that showed it at
  // PreviousRecord(), all of Changed but the blocks whose drawings since the last fill are the same
  // as they were then; for one that showed it since, all of Changed.
  [[nodiscard]] TBlocks Differing(int32_t y, uint64_t shown) const { return DifferingRows(shown)(y); }
  // Differing(y, shown) for any row y, with the checks for `shown` made once: for presenters, which
  // ask it row by row. It holds until the surface is next written.
  class TDifferingRows {
   public:
    [[nodiscard]] TBlocks operator()(int32_t y) const {
      return FDirty ? FChanged[size_t(y)] & FDirty[size_t(y)] : FChanged[size_t(y)];
    }

   private:
    friend class TSurface;
    TDifferingRows(const TBlocks* changed, const TBlocks* dirty) : FChanged(changed), FDirty(dirty) {}
    const TBlocks* FChanged;
    const TBlocks* FDirty;  // null where all of Changed differs
  };
  [[nodiscard]] TDifferingRows DifferingRows(uint64_t shown) const {
    Resolve();
    if (shown != FPreviousRecord) return {FChanged.data(), nullptr};
    if (!FSettled) Settle();
    return {FChanged.data(), FAllDiffer ? nullptr : FDirty.data()};
  }

  // While one lives, the surface's writes belong to one drawing, whose pixels depend only on `key`
  // and on what the surface held before: the draw call and all its arguments, and an identity of
  // the picture it takes pixels from that no other picture ever has. Writes outside any drawing
  // are taken to differ until the next fill. One drawing may open inside another: the inner one's
  // writes are its own.
  class TDrawing {
   public:
    TDrawing(TSurface& surface, uint64_t key)
        : FSurface(surface), FOuter(surface.FDrawing), FOuterOpen(surface.FDrawingOpen) {
      surface.FDrawing = TPrint{key};
      surface.FDrawingOpen = true;
    }
    ~TDrawing() {
      const TPrint done = FSurface.FDrawing;
      FSurface.FDrawing = FOuter;
      FSurface.FDrawingOpen = FOuterOpen;
      FSurface.AddDrawn(done);
    }
    TDrawing(const TDrawing&) = delete;
    TDrawing& operator=(const TDrawing&) = delete;

   private:
    friend class TSurface;
    // What a drawing wrote: the rows [Top, Bottom) and in them the blocks Blocks at most.
    struct TPrint {
      uint64_t Key = 0;
      int32_t Top = INT32_MAX;
      int32_t Bottom = 0;
      TBlocks Blocks = 0;
      bool operator==(const TPrint&) const = default;
    };
    TSurface& FSurface;
    TPrint FOuter;
    bool FOuterOpen;
  };
  // Makes the surface keep its draw calls after each fill for as long as it can (see the class).
  // Only the surface that a presenter shows every frame gains by it. A copy or a move of a retained
  // surface is not retained; it is used and destroyed on the thread that made it retained.
  void SetRetained(bool retained);
  // The part of the surface draws may write: all of it, but while kept drawings are carried out,
  // each in the blocks that need it.
  [[nodiscard]] const TRect& Clip() const { return FClip; }
  // Carries out a draw call: draw(surface) writes the surface within Clip() and nowhere outside
  // `bounds`, and its pixels depend only on `key` and on what the surface held before. A retained
  // surface keeps it for later, so it must stay valid until the surface's pixels are next wanted
  // (it may hold what it needs, such as a shared rendering); anything it draws from that the call
  // leaves as a pointer must call ResolveKeptDrawings before it goes.
  template <class F>
  void Perform(uint64_t key, const TRect& bounds, F&& draw) {
    // Keep takes `draw` only when it keeps it.
    if (FKeep.Active && Keep(key, bounds, std::forward<F>(draw))) return;
    const TDrawing drawing(*this, key);
    draw(*this);
  }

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
  // A presenter that showed the surface while the record was Record() or PreviousRecord() needs to
  // look only at what Differing gives now; any other presenter must compare the whole surface.
  [[nodiscard]] uint64_t Record() const { return FRecord; }
  [[nodiscard]] uint64_t PreviousRecord() const { return FPreviousRecord; }
  // Whether a presenter that showed the surface while its record was `shown` (0 for never) needs to
  // look only at what Differing gives now.
  [[nodiscard]] bool Continues(uint64_t shown) const {
    return shown != 0 && (shown == FRecord || shown == FPreviousRecord);
  }
  // Whether anything was written since ForgetChanges.
  [[nodiscard]] bool AnyChanged() const {
    Resolve();
    return FAnyChanged;
  }
  // Called right after the surface was shown: what changed so far is on the screen.
  void ForgetChanges();
  // What the kept draw calls replaced when they were carried out for what the surface holds now: per
  // row the blocks they were carried out in, and the pixels those held before, row after row and run
  // after run. Kept calls start only from a surface as it was last shown, so a presenter that showed
  // it then may compare with these instead of a copy of its own. Both null when the surface was
  // written otherwise since; the pixels may be null also when the calls replaced nothing.
  struct TBefore {
    const TPixel* Pixels = nullptr;
    const TBlocks* Stale = nullptr;
  };
  [[nodiscard]] TBefore Before() const {
    Resolve();
    if (FBeforeRecord != FRecord || FBeforeRecord == 0) return {};
    // Settle works out the blocks again only after a write, a drawing or a fill, each of which drops
    // the note: FDirty still holds those it was made for.
    return {FBefore.data(), FDirty.data()};
  }
  // Copies from `from`, a surface of the same size, the blocks that may differ (Differing) from
  // what it was when its record was `shown`: for a copy of it as it was then, the cheap way to make
  // it a copy of it as it is now.
  void CopyChanged(const TSurface& from, uint64_t shown);

 private:
  // A draw call kept for later: a callable of a few words, held inline so that keeping the
  // hundreds of a frame allocates nothing.
  class TReplay {
   public:
    template <class F>
    explicit TReplay(F&& f) : FOps(&kOps<std::decay_t<F>>) {
      using T = std::decay_t<F>;
      static_assert(sizeof(T) <= kStore && alignof(T) <= alignof(std::max_align_t));
      ::new (static_cast<void*>(FStore)) T(std::forward<F>(f));
    }
    TReplay(TReplay&& other) noexcept : FOps(other.FOps) {
      if (FOps->Move)
        FOps->Move(FStore, other.FStore);
      else
        std::memcpy(FStore, other.FStore, kStore);
    }
    TReplay& operator=(TReplay&&) = delete;
    ~TReplay() {
      if (FOps->Destroy) FOps->Destroy(FStore);
    }
    void operator()(TSurface& surface) const { FOps->Call(FStore, surface); }

   private:
    // Move and Destroy are null for a callable of plain values (most are), which goes as bytes.
    struct TOps {
      void (*Call)(const void*, TSurface&);
      void (*Move)(void* to, void* from);
      void (*Destroy)(void*);
    };
    template <class T>
    static constexpr TOps kOps{
        [](const void* f, TSurface& s) { (*static_cast<const T*>(f))(s); },
        std::is_trivially_copyable_v<T>
            ? nullptr
            : +[](void* to, void* from) { ::new (to) T(std::move(*static_cast<T*>(from))); },
        std::is_trivially_destructible_v<T> ? nullptr : +[](void* f) { static_cast<T*>(f)->~T(); }};
    static constexpr size_t kStore = 64;
    const TOps* FOps;
    alignas(std::max_align_t) unsigned char FStore[kStore];
  };
  // Whether the surface is retained, and whether it keeps draw calls now; neither goes with a copy
  // or a move. Declared before the pixels: a kept surface is brought up to date before its
  // pixels move.
  struct TKeeping {
    TSurface* Owner = nullptr;  // set while retained
    TKeeping* Next = nullptr;   // the next retained surface of the thread
    bool Active = false;        // draw calls are kept now
    TKeeping() = default;
    TKeeping(const TKeeping& other);
    TKeeping(TKeeping&& other) noexcept;
    TKeeping& operator=(const TKeeping& other);
    TKeeping& operator=(TKeeping&& other) noexcept;
    ~TKeeping();
    void Unlink();
  };
  // Drawings kept since a fill at most; a surface drawn on for longer stops keeping them.
  static constexpr size_t kMaxDrawn = 8192;
  // Keeps a draw call for later; false when the surface must draw now instead. In place and inline:
  // it runs for every one of the hundreds of draws of a frame.
  template <class F>
  bool Keep(uint64_t key, const TRect& bounds, F&& draw) {
    if (FDrawn.size() >= kMaxDrawn) {
      // Too many to match: drawn now, so that all they wrote differs.
      ResolveKept();
      return false;
    }
    const TBlocks blocks = BlocksOf(bounds.Left, bounds.Right);
    const int32_t top = std::max(bounds.Top, 0), bottom = std::min(bounds.Bottom, FHeight);
    // Nothing of it lands on the surface.
    if (blocks == 0 || top >= bottom) return true;
    FDrawn.push_back(TDrawing::TPrint{key, top, bottom, blocks});
    try {
      FReplays.emplace_back(std::forward<F>(draw));
    } catch (...) {
      FDrawn.pop_back();
      throw;
    }
    FSettled = false;
    return true;
  }
  // Carries out the kept draw calls where needed; nothing while none are kept.
  void Resolve() const {
    if (FKeep.Active) const_cast<TSurface*>(this)->ResolveKept();
  }
  // Resolving changes no pixel a reader can tell: what each one holds was settled by the calls.
  void ResolveKept();
  // Drops the kept draw calls, for a fill or a new size that makes them void.
  void DropKept();
  friend void ResolveKeptDrawings();

  [[nodiscard]] TPixel* RowPixels(int32_t y) { return FPixels.data() + size_t(y) * size_t(FWidth); }
  void Mark(int32_t y, int32_t x0, int32_t x1) { MarkBlocks(y, BlocksOf(x0, x1)); }
  void MarkBlocks(int32_t y, TBlocks blocks) {
    FChanged[size_t(y)] |= blocks;
    FInk[size_t(y)] |= blocks;
    FAnyChanged |= blocks != 0;
    if (blocks != 0) NoteWriter(y, y + 1, blocks);
  }
  // Puts the blocks `blocks` of rows [top, bottom), just written, in the footprint of the open
  // drawing, or among those written outside any.
  void NoteWriter(int32_t top, int32_t bottom, TBlocks blocks) {
    if (FReplaying) return;
    FSettled = false;
    FBeforeRecord = 0;
    if (FDrawingOpen) {
      FDrawing.Top = std::min(FDrawing.Top, top);
      FDrawing.Bottom = std::max(FDrawing.Bottom, bottom);
      FDrawing.Blocks |= blocks;
      return;
    }
    for (int32_t y = top; y < bottom; ++y) FUnknown[size_t(y)] |= blocks;
    FAnyUnknown = true;
  }
  // The surface holds its fill colour everywhere outside FInk: no drawings yet, and nothing written
  // outside them.
  void StartDrawings();
  void AddDrawn(const TDrawing::TPrint& print);
  // Works out FDirty: the blocks of the drawings that differ from those last shown.
  void Settle() const;
  // The blocks that hold any of the columns [x0, x1), cut to the surface.
  [[nodiscard]] TBlocks BlocksOf(int32_t x0, int32_t x1) const {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, FWidth);
    if (x0 >= x1) return 0;
    const int32_t first = x0 >> FBlockShift, last = (x1 - 1) >> FBlockShift;
    return (~TBlocks(0) << first) & (~TBlocks(0) >> (kBlockCount - 1 - last));
  }
  void MarkAllChanged();
  // Calls f(begin, end) for stretches [begin, end) of FPixels that hold every block set in
  // record(y) for each row y. Runs closer than a few dozen pixels, also across rows, go as one: for
  // a record outside which this surface is known to hold what is wanted anyway, so that rewriting
  // pixels in between is harmless and cheaper than many short writes.
  template <class TRecord, class F>
  void ForEachStretch(TRecord&& record, F&& f) const {
    constexpr size_t kJoinGap = 64;
    size_t begin = 0, end = 0;
    for (int32_t y = 0; y < FHeight; ++y) {
      const TBlocks blocks = record(y);
      if (blocks == 0) continue;
      const size_t row = size_t(y) * size_t(FWidth);
      ForEachRun(blocks, [&](int32_t x0, int32_t x1) {
        if (end == begin || row + size_t(x0) > end + kJoinGap) {
          if (end > begin) f(begin, end);
          begin = row + size_t(x0);
        }
        end = row + size_t(x1);
      });
    }
    if (end > begin) f(begin, end);
  }

  TKeeping FKeep;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<TPixel, TLargeAllocator<TPixel>> FPixels;
  TRect FClip;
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

  // The drawing open now, if FDrawingOpen; the drawings since the last fill, in order; per row the
  // blocks written outside any drawing since then; FOverflow once more drawings came than are kept.
  TDrawing::TPrint FDrawing;
  bool FDrawingOpen = false;
  std::vector<TDrawing::TPrint> FDrawn;
  std::vector<TBlocks> FUnknown;
  bool FAnyUnknown = false;
  bool FOverflow = false;
  // The same as they were when the surface was last shown; FShownKnown is false until it was.
  std::vector<TDrawing::TPrint> FShownDrawn;
  std::vector<TBlocks> FShownUnknown;
  bool FShownAnyUnknown = false;
  bool FShownOverflow = false;
  bool FShownKnown = false;
  TPixel FShownFillPixel = 0;
  // Worked out by Settle when Differing is first asked after a write.
  mutable bool FSettled = false;
  mutable bool FAllDiffer = true;
  mutable std::vector<TBlocks> FDirty;
  // Settle's table of the drawings last shown by key: a slot is taken only when its Stamp is the
  // table's, and a power of two of them.
  struct TSlot {
    uint64_t Key = 0;
    int32_t Index = 0;
    uint32_t Stamp = 0;
  };
  mutable std::vector<TSlot> FTable;
  mutable uint32_t FTableStamp = 0;
  mutable std::vector<uint8_t> FShownMatched;
  // The kept draw calls, one for each of FDrawn while FKeep.Active; FReplaying while they are
  // carried out, when their writes are already in FDrawn.
  std::vector<TReplay> FReplays;
  bool FReplaying = false;
  // For Before: the pixels, and the record they hold for (0 for none).
  std::vector<TPixel> FBefore;
  uint64_t FBeforeRecord = 0;
  // The retained surfaces of this thread, for ResolveKeptDrawings.
  static thread_local TKeeping* FRetained;
};

// Carries out the kept draw calls of every retained surface of this thread: for what they draw
// from, before it goes.
void ResolveKeptDrawings();
