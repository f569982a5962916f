#include "platform/Text.h"

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Glyphs.h"
#include "platform/RowRuns.h"

namespace {

// Renderings kept at most, by count and by mask bytes; the score changes every frame, so the cache
// must evict rather than grow.
constexpr size_t MaxCachedTexts = 512;
constexpr size_t MaxCachedBytes = size_t(4) << 20;
// Sizes beyond this render nothing (a mask would not fit any surface the game draws on).
constexpr int32_t MaxFontSize = 1000;

// One coverage mask of a rendered text, in the 33 steps 0 to 32 that it is blended in; the colour is
// applied when it is blended. W and H are the text's box; the coverage is kept only for the part
// (Ink) where any glyph lands.
struct TMask {
  int32_t W = 0;
  int32_t H = 0;
  TRect Ink;
  uint64_t Serial = 0;         // for the key of its drawings: a new one for each rendering
  std::vector<uint8_t> Alpha;  // Ink.Width() by Ink.Height()
  TRowRuns Spans;              // per ink row, within Ink: the columns outside which it has no coverage
  [[nodiscard]] size_t Bytes() const { return Alpha.size() + Spans.Bytes(); }
};

struct TMaskKey {
  int32_t Slot;
  std::string Text;
  bool operator==(const TMaskKey&) const = default;
};

struct TMaskKeyHash {
  size_t operator()(const TMaskKey& k) const {
    return std::hash<std::string>()(k.Text) ^ (size_t(k.Slot) * 0x9E3779B97F4A7C15ull);
  }
};

// An open face at one size and weight; Face is null when it could not be opened (not retried).
struct TSlot {
  std::unique_ptr<TGlyphFace> Face;
};

class TTextCache {
 public:
  TTextCache() = default;
  TTextCache(const TTextCache&) = delete;
  TTextCache& operator=(const TTextCache&) = delete;
  ~TTextCache() { Clear(); }

  // The open face for a canvas font, opening it on first use; null when none can be had.
  TGlyphFace* FaceFor(const TFont& font, int32_t& slotIndex) {
    slotIndex = -1;
    if (!FRasteriser || font.Size <= 0 || font.Size > MaxFontSize) return nullptr;
    if (FLastSlot >= 0 && font.Size == FLastSize && font.Bold == FLastBold && font.Name == FLastName) {
      slotIndex = FLastSlot;
      return FSlots[size_t(slotIndex)].Face.get();
    }
    auto key = std::make_tuple(font.Name, font.Size, font.Bold);
    auto it = FByName.find(key);
    if (it == FByName.end()) it = FByName.emplace(key, OpenSlot(font)).first;
    FLastName = font.Name;
    FLastSize = font.Size;
    FLastBold = font.Bold;
    FLastSlot = it->second;
    slotIndex = it->second;
    return FSlots[size_t(slotIndex)].Face.get();
  }

  // The coverage mask of a text in an open font, rendered on first use; null when rendering fails.
  // Shared: a drawing kept for later holds on to its mask after the cache lets it go.
  std::shared_ptr<const TMask> MaskFor(int32_t slot, TGlyphFace& face, const std::string& text) {
    TMaskKey key{slot, text};
    auto it = FMasks.find(key);
    if (it != FMasks.end()) {
      FLru.splice(FLru.begin(), FLru, it->second);
      return it->second->second;
    }
    auto mask = std::make_shared<TMask>();
    if (!Render(face, text, *mask)) return nullptr;
    const size_t bytes = mask->Bytes();
    // Too large to keep: drawn, then let go.
    if (bytes > MaxCachedBytes) return mask;
    while (!FLru.empty() && (FLru.size() >= MaxCachedTexts || FBytes + bytes > MaxCachedBytes)) Evict();
    FLru.emplace_front(key, std::move(mask));
    FMasks.emplace(std::move(key), FLru.begin());
    FBytes += bytes;
    return FLru.front().second;
  }

  [[nodiscard]] size_t Count() const { return FLru.size(); }

  void Clear() {
    FMasks.clear();
    FLru.clear();
    FBytes = 0;
    FByName.clear();
    FByFile.clear();
    FSlots.clear();
    FLastSlot = -1;
  }

  // Faces and renderings of the previous rasteriser go with it.
  void SetRasteriser(std::unique_ptr<TGlyphRasteriser> rasteriser) {
    Clear();
    FRasteriser = std::move(rasteriser);
  }

  [[nodiscard]] TGlyphRasteriser* Rasteriser() const { return FRasteriser.get(); }

 private:
  int32_t OpenSlot(const TFont& font) {
    const TFontFace face = FRasteriser->ResolveFace(font.Name, font.Bold);
    auto fileKey = std::make_tuple(face.File, font.Size, font.Bold);
    if (auto it = FByFile.find(fileKey); it != FByFile.end()) return it->second;
    TSlot slot;
    if (!face.File.empty()) slot.Face = FRasteriser->OpenFace(face, font.Size);
    FSlots.push_back(std::move(slot));
    const int32_t index = int32_t(FSlots.size() - 1);
    FByFile.emplace(fileKey, index);
    return index;
  }

  // Renders the text and keeps the part of its box where any glyph lands.
  static bool Render(TGlyphFace& face, const std::string& text, TMask& mask) {
    TCoverage c;
    if (!face.Render(text, c)) return false;
    mask.W = c.W;
    mask.H = c.H;
    mask.Serial = NewSourceSerial();
    const auto alphaAt = [&](int32_t x, int32_t y) { return c.Alpha[size_t(y) * size_t(c.W) + size_t(x)]; };
    TRect ink = Rect(c.W, c.H, 0, 0);
    for (int32_t y = 0; y < c.H; ++y)
      for (int32_t x = 0; x < c.W; ++x)
        if (alphaAt(x, y))
          ink = Rect(std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1),
                     std::max(ink.Bottom, y + 1));
    if (ink.Left >= ink.Right) ink = TRect{};
    mask.Ink = ink;
    mask.Alpha.resize(size_t(ink.Width()) * size_t(ink.Height()));
    for (int32_t y = ink.Top; y < ink.Bottom; ++y)
      for (int32_t x = ink.Left; x < ink.Right; ++x)
        mask.Alpha[size_t(y - ink.Top) * size_t(ink.Width()) + size_t(x - ink.Left)] =
            uint8_t((alphaAt(x, y) + 4) >> 3);
    FindSpans(mask);
    return true;
  }

  // Spans of each ink row that hold all its coverage. Gaps shorter than kJoinGap stay inside a span:
  // blending empty coverage leaves a pixel as it is, and one longer span costs less than two short.
  static void FindSpans(TMask& mask) {
    constexpr int32_t kJoinGap = 8;
    const int32_t w = mask.Ink.Width();
    for (int32_t y = 0; y < mask.Ink.Height(); ++y) {
      const uint8_t* row = mask.Alpha.data() + size_t(y) * size_t(w);
      mask.Spans.AddRow(
          w, [&](int32_t x) { return row[x] != 0; }, kJoinGap);
    }
    mask.Spans.Finish();
  }

  void Evict() {
    FBytes -= FLru.back().second->Bytes();
    FMasks.erase(FLru.back().first);
    FLru.pop_back();
  }

  std::unique_ptr<TGlyphRasteriser> FRasteriser;  // outlives the faces it opened
  using TEntry = std::pair<TMaskKey, std::shared_ptr<const TMask>>;
  std::list<TEntry> FLru;  // most recently used first
  std::unordered_map<TMaskKey, std::list<TEntry>::iterator, TMaskKeyHash> FMasks;
  size_t FBytes = 0;
  std::vector<TSlot> FSlots;
  std::map<std::tuple<std::string, int32_t, bool>, int32_t> FByName;
  std::map<std::tuple<std::string, int32_t, bool>, int32_t> FByFile;
  std::string FLastName;
  int32_t FLastSize = 0;
  bool FLastBold = false;
  int32_t FLastSlot = -1;
};

TTextCache& Cache() {
  static TTextCache cache;
  return cache;
}

std::function<void(const TTextRecord&)>& Observer() {
  static std::function<void(const TTextRecord&)> observer;
  return observer;
}

// Mixes n pixels towards the colour (r, g, b) by their coverage in 32 steps, each channel as
// d + (c - d) * a / 32 rounded down: 16-bit lanes, so that the loop runs eight pixels a step.
void BlendSpan(TPixel* __restrict dst, const uint8_t* __restrict alpha, int32_t n, int16_t r, int16_t g,
               int16_t b) {
  for (int32_t i = 0; i < n; ++i) {
    const int16_t a = alpha[i], p = int16_t(dst[i]);
    const int16_t pr = (p >> 11) & 31, pg = (p >> 5) & 63, pb = p & 31;
    const int16_t nr = int16_t(pr + (int16_t((r - pr) * a) >> 5));
    const int16_t ng = int16_t(pg + (int16_t((g - pg) * a) >> 5));
    const int16_t nb = int16_t(pb + (int16_t((b - pb) * a) >> 5));
    dst[i] = TPixel((nr << 11) | (ng << 5) | nb);
  }
}

// Mixes the colour into the surface by the mask's coverage (in 32 steps, finer than the surface's
// 5-bit channels can show), only along the spans that hold coverage.
void BlendMask(TSurface& surface, std::shared_ptr<const TMask> mask, int32_t x, int32_t y, TColor color) {
  const int32_t ox = int32_t(int64_t(x) + mask->Ink.Left), oy = int32_t(int64_t(y) + mask->Ink.Top);
  if (int64_t(x) + mask->Ink.Left != ox || int64_t(y) + mask->Ink.Top != oy) return;
  const TRect bounds = ClipBox(surface.ClientRect(), ox, oy, mask->Ink.Width(), mask->Ink.Height());
  if (bounds.Width() <= 0) return;
  const TPixel solid = ColorToPixel(color);
  const uint64_t key = DrawingKey(TDrawingKind::Text, mask->Serial, ox, oy, solid);
  surface.Perform(key, bounds, [mask = std::move(mask), ox, oy, solid](TSurface& s) {
    const TRect clip = ClipBox(s.Clip(), ox, oy, mask->Ink.Width(), mask->Ink.Height());
    if (clip.Width() <= 0) return;
    const int16_t r = int16_t(solid >> 11), g = int16_t((solid >> 5) & 63), b = int16_t(solid & 31);
    const size_t stride = size_t(mask->Ink.Width());
    // The visible columns, in the mask's own.
    const int32_t c0 = clip.Left - ox, c1 = clip.Right - ox;
    for (int32_t py = clip.Top; py < clip.Bottom; ++py) {
      const size_t row = size_t(py - oy);
      const uint8_t* src = mask->Alpha.data() + row * stride;
      TPixel* dst = s.WriteRow(py, clip.Left, clip.Right);
      for (uint32_t i = mask->Spans.RowStart[row]; i < mask->Spans.RowStart[row + 1]; ++i) {
        const TRowRuns::TRun& span = mask->Spans.Runs[i];
        const int32_t a = std::max(int32_t(span.X), c0), e = std::min(int32_t(span.X + span.Len), c1);
        if (a < e) BlendSpan(dst + (ox + a), src + a, e - a, r, g, b);
      }
    }
  });
}

}  // namespace

void TCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  if (Observer()) Observer()(TTextRecord{text, Font.Name, Font.Size, Font.Bold, Font.Color, x, y});
  if (text.empty()) return;
  int32_t slot = -1;
  TGlyphFace* face = Cache().FaceFor(Font, slot);
  if (!face) return;
  std::shared_ptr<const TMask> mask = Cache().MaskFor(slot, *face, text);
  if (!mask) return;
  if (Brush.Style == TBrushStyle::bsSolid) {
    const TRect box = ClipBox(FSurface->ClientRect(), x, y, mask->W, mask->H);
    if (box.Width() > 0) FSurface->FillRect(box, Brush.Color);
  }
  BlendMask(*FSurface, std::move(mask), x, y, Font.Color);
}

TPoint TCanvas::TextExtent(const std::string& text) {
  int32_t slot = -1;
  TGlyphFace* face = Cache().FaceFor(Font, slot);
  TPoint size;
  if (!face || !face->Measure(text, size)) return TPoint{};
  return size;
}

void TCanvas::Release() {
  Font = TFont{};
  Brush = TBrush{};
}

std::string ResolveFontFile(const std::string& name, bool bold) {
  TGlyphRasteriser* rasteriser = Cache().Rasteriser();
  return rasteriser ? rasteriser->ResolveFace(name, bold).File : std::string();
}

void SetGlyphRasteriser(std::unique_ptr<TGlyphRasteriser> rasteriser) {
  Cache().SetRasteriser(std::move(rasteriser));
}

TGlyphRasteriser* GlyphRasteriser() { return Cache().Rasteriser(); }

void SetTextObserver(std::function<void(const TTextRecord&)> observer) { Observer() = std::move(observer); }

void ClearTextCache() { Cache().Clear(); }

size_t CachedTextCount() { return Cache().Count(); }
