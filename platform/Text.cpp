#include "platform/Text.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <strings.h>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Point sizes are given at the resolution the game was laid out for.
constexpr unsigned TextDpi = 96;
// Renderings kept at most, by count and by mask bytes; the score changes every frame, so the cache
// must evict rather than grow.
constexpr size_t MaxCachedTexts = 512;
constexpr size_t MaxCachedBytes = size_t(4) << 20;
// Sizes beyond this render nothing (a mask would not fit any surface the game draws on).
constexpr int32_t MaxFontSize = 1000;

// Fonts the game names, mapped to installed fonts of the same metrics or look.
struct TAlias {
  const char* Name;
  const char* Family;
};
constexpr TAlias Aliases[] = {
    {"Courier New", "Liberation Mono"},
    {"Verdana", "DejaVu Sans"},
    {"MS Sans Serif", "Liberation Sans"},
};

// A resolved font file and whether bold must be synthesised because no bold file exists.
struct TFace {
  std::string File;
  bool SyntheticBold = false;
};

std::string MatchString(FcPattern* font, const char* object) {
  FcChar8* value = nullptr;
  if (font && FcPatternGetString(font, object, 0, &value) == FcResultMatch && value)
    return reinterpret_cast<const char*>(value);
  return {};
}

// Asks fontconfig for a family in the given weight; empty File when nothing matches.
TFace MatchFamily(const std::string& family, bool bold) {
  TFace face;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return face;
  if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match && result == FcResultMatch) {
    face.File = MatchString(match, FC_FILE);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    face.SyntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return face;
}

// Any font file at all, for a machine whose configuration matches nothing.
std::string AnyFontFile() {
  std::string file;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* set = (pattern && objects) ? FcFontList(nullptr, pattern, objects) : nullptr;
  if (set) {
    for (int i = 0; i < set->nfont && file.empty(); ++i) file = MatchString(set->fonts[i], FC_FILE);
    FcFontSetDestroy(set);
  }
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  return file;
}

TFace ResolveFace(const std::string& name, bool bold) {
  std::string family = name;
  for (const TAlias& alias : Aliases)
    if (strcasecmp(name.c_str(), alias.Name) == 0) family = alias.Family;
  TFace face = MatchFamily(family, bold);
  if (face.File.empty()) face = MatchFamily("", bold);
  if (face.File.empty()) face = TFace{AnyFontFile(), bold};
  return face;
}

// One 8-bit coverage mask of a rendered text; the colour is applied when it is blended. W and H are
// the text's box; the coverage is kept only for the part (Ink) where any glyph lands.
struct TMask {
  int32_t W = 0;
  int32_t H = 0;
  TRect Ink;
  std::vector<uint8_t> Alpha;  // Ink.Width() by Ink.Height()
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

struct TTtfFontCloser {
  void operator()(TTF_Font* f) const {
    if (f) TTF_CloseFont(f);
  }
};

// An open font at one size and weight; Font is null when it could not be opened (not retried).
struct TSlot {
  std::unique_ptr<TTF_Font, TTtfFontCloser> Font;
};

class TTextCache {
 public:
  TTextCache() = default;
  TTextCache(const TTextCache&) = delete;
  TTextCache& operator=(const TTextCache&) = delete;
  ~TTextCache() { Clear(); }

  // The open font for a canvas font, opening it on first use; null when none can be had.
  TTF_Font* FontFor(const TFont& font, int32_t& slotIndex) {
    slotIndex = -1;
    if (font.Size <= 0 || font.Size > MaxFontSize) return nullptr;
    if (FLastSlot >= 0 && font.Size == FLastSize && font.Bold == FLastBold && font.Name == FLastName) {
      slotIndex = FLastSlot;
      return FSlots[size_t(slotIndex)].Font.get();
    }
    auto key = std::make_tuple(font.Name, font.Size, font.Bold);
    auto it = FByName.find(key);
    if (it == FByName.end()) it = FByName.emplace(key, OpenSlot(font)).first;
    FLastName = font.Name;
    FLastSize = font.Size;
    FLastBold = font.Bold;
    FLastSlot = it->second;
    slotIndex = it->second;
    return FSlots[size_t(slotIndex)].Font.get();
  }

  // The coverage mask of a text in an open font, rendered on first use; null when rendering fails.
  const TMask* MaskFor(int32_t slot, TTF_Font* font, const std::string& text) {
    TMaskKey key{slot, text};
    auto it = FMasks.find(key);
    if (it != FMasks.end()) {
      FLru.splice(FLru.begin(), FLru, it->second);
      return &it->second->second;
    }
    TMask mask;
    if (!Render(font, text, mask)) return nullptr;
    const size_t bytes = mask.Alpha.size();
    if (bytes > MaxCachedBytes) {
      FUncached = std::move(mask);
      return &FUncached;
    }
    while (!FLru.empty() && (FLru.size() >= MaxCachedTexts || FBytes + bytes > MaxCachedBytes)) Evict();
    FLru.emplace_front(key, std::move(mask));
    FMasks.emplace(std::move(key), FLru.begin());
    FBytes += bytes;
    return &FLru.front().second;
  }

  [[nodiscard]] size_t Count() const { return FLru.size(); }

  void Clear() {
    FMasks.clear();
    FLru.clear();
    FBytes = 0;
    FUncached = TMask{};
    FByName.clear();
    FByFile.clear();
    // Fonts outlive nothing once the library has been shut down; closing them then would crash.
    if (TTF_WasInit() == 0)
      for (TSlot& slot : FSlots) (void)slot.Font.release();
    FSlots.clear();
    FLastSlot = -1;
  }

  [[nodiscard]] bool TtfReady() {
    if (!FTtfTried) {
      FTtfTried = true;
      FTtfOk = TTF_WasInit() > 0 || TTF_Init() == 0;
    }
    return FTtfOk;
  }

 private:
  int32_t OpenSlot(const TFont& font) {
    const TFace face = ResolveFace(font.Name, font.Bold);
    auto fileKey = std::make_tuple(face.File, font.Size, font.Bold);
    if (auto it = FByFile.find(fileKey); it != FByFile.end()) return it->second;
    TSlot slot;
    if (!face.File.empty() && TtfReady()) {
      slot.Font.reset(TTF_OpenFontDPI(face.File.c_str(), font.Size, TextDpi, TextDpi));
      if (slot.Font && face.SyntheticBold) TTF_SetFontStyle(slot.Font.get(), TTF_STYLE_BOLD);
    }
    FSlots.push_back(std::move(slot));
    const int32_t index = int32_t(FSlots.size() - 1);
    FByFile.emplace(fileKey, index);
    return index;
  }

  static bool Render(TTF_Font* font, const std::string& text, TMask& mask) {
    SDL_Surface* s = TTF_RenderText_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return false;
    if (s->format->BytesPerPixel != 4 || SDL_LockSurface(s) != 0) {
      SDL_FreeSurface(s);
      return false;
    }
    mask.W = s->w;
    mask.H = s->h;
    const uint32_t amask = s->format->Amask;
    const uint8_t ashift = s->format->Ashift;
    const auto alphaAt = [&](int32_t x, int32_t y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
      return uint8_t((row[x] & amask) >> ashift);
    };
    TRect ink = Rect(s->w, s->h, 0, 0);
    for (int32_t y = 0; y < s->h; ++y)
      for (int32_t x = 0; x < s->w; ++x)
        if (alphaAt(x, y)) ink = Rect(std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1), std::max(ink.Bottom, y + 1));
    if (ink.Left >= ink.Right) ink = TRect{};
    mask.Ink = ink;
    mask.Alpha.resize(size_t(ink.Width()) * size_t(ink.Height()));
    for (int32_t y = ink.Top; y < ink.Bottom; ++y)
      for (int32_t x = ink.Left; x < ink.Right; ++x)
        mask.Alpha[size_t(y - ink.Top) * size_t(ink.Width()) + size_t(x - ink.Left)] = alphaAt(x, y);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
  }

  void Evict() {
    FBytes -= FLru.back().second.Alpha.size();
    FMasks.erase(FLru.back().first);
    FLru.pop_back();
  }

  using TEntry = std::pair<TMaskKey, TMask>;
  std::list<TEntry> FLru;  // most recently used first
  std::unordered_map<TMaskKey, std::list<TEntry>::iterator, TMaskKeyHash> FMasks;
  size_t FBytes = 0;
  TMask FUncached;  // a rendering too large to keep, valid until the next one
  std::vector<TSlot> FSlots;
  std::map<std::tuple<std::string, int32_t, bool>, int32_t> FByName;
  std::map<std::tuple<std::string, int32_t, bool>, int32_t> FByFile;
  std::string FLastName;
  int32_t FLastSize = 0;
  bool FLastBold = false;
  int32_t FLastSlot = -1;
  bool FTtfTried = false;
  bool FTtfOk = false;
};

TTextCache& Cache() {
  static TTextCache cache;
  return cache;
}

std::function<void(const TTextRecord&)>& Observer() {
  static std::function<void(const TTextRecord&)> observer;
  return observer;
}

// The part of a w by h box at (x, y) that lies on the surface, in surface coordinates.
TRect ClipBox(const TSurface& surface, int32_t x, int32_t y, int32_t w, int32_t h) {
  const int64_t l = std::max<int64_t>(x, 0), t = std::max<int64_t>(y, 0);
  const int64_t r = std::min<int64_t>(int64_t(x) + w, surface.Width());
  const int64_t b = std::min<int64_t>(int64_t(y) + h, surface.Height());
  if (l >= r || t >= b) return TRect{};
  return Rect(int32_t(l), int32_t(t), int32_t(r), int32_t(b));
}

// An RGB565 pixel spread out so that each channel has room above it for a 5-bit multiply.
constexpr uint32_t Spread(TPixel p) { return (uint32_t(p) | (uint32_t(p) << 16)) & 0x07E0F81Fu; }
constexpr TPixel Gather(uint32_t v) { return TPixel((v & 0xF81Fu) | ((v >> 16) & 0x07E0u)); }

// Mixes the colour into the surface by the mask's coverage (in 32 steps, finer than the surface's
// 5-bit channels can show).
void BlendMask(TSurface& surface, const TMask& mask, int32_t x, int32_t y, TColor color) {
  const int32_t ox = int32_t(int64_t(x) + mask.Ink.Left), oy = int32_t(int64_t(y) + mask.Ink.Top);
  if (int64_t(x) + mask.Ink.Left != ox || int64_t(y) + mask.Ink.Top != oy) return;
  const TRect clip = ClipBox(surface, ox, oy, mask.Ink.Width(), mask.Ink.Height());
  if (clip.Width() <= 0) return;
  const TPixel solid = ColorToPixel(color);
  const uint32_t spread = Spread(solid);
  const size_t stride = size_t(mask.Ink.Width());
  for (int32_t py = clip.Top; py < clip.Bottom; ++py) {
    const uint8_t* src = mask.Alpha.data() + size_t(py - oy) * stride + size_t(clip.Left - ox);
    TPixel* dst = surface.WriteRow(py, clip.Left, clip.Right) + clip.Left;
    for (int32_t i = 0, n = clip.Width(); i < n; ++i) {
      const uint32_t a = (uint32_t(src[i]) + 4) >> 3;
      if (a == 0) continue;
      if (a == 32) {
        dst[i] = solid;
        continue;
      }
      dst[i] = Gather(((spread * a + Spread(dst[i]) * (32 - a)) >> 5) & 0x07E0F81Fu);
    }
  }
}

}  // namespace

void TCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  if (Observer()) Observer()(TTextRecord{text, Font.Name, Font.Size, Font.Bold, Font.Color, x, y});
  if (text.empty()) return;
  int32_t slot = -1;
  TTF_Font* font = Cache().FontFor(Font, slot);
  if (!font) return;
  const TMask* mask = Cache().MaskFor(slot, font, text);
  if (!mask) return;
  if (Brush.Style == TBrushStyle::bsSolid) {
    const TRect box = ClipBox(*FSurface, x, y, mask->W, mask->H);
    if (box.Width() > 0) FSurface->FillRect(box, Brush.Color);
  }
  BlendMask(*FSurface, *mask, x, y, Font.Color);
}

TPoint TCanvas::TextExtent(const std::string& text) {
  int32_t slot = -1;
  TTF_Font* font = Cache().FontFor(Font, slot);
  if (!font) return TPoint{};
  int w = 0, h = 0;
  if (TTF_SizeText(font, text.c_str(), &w, &h) != 0) return TPoint{};
  return TPoint{w, h};
}

void TCanvas::Release() {
  Font = TFont{};
  Brush = TBrush{};
}

std::string ResolveFontFile(const std::string& name, bool bold) { return ResolveFace(name, bold).File; }

void SetTextObserver(std::function<void(const TTextRecord&)> observer) { Observer() = std::move(observer); }

void ClearTextCache() { Cache().Clear(); }

size_t CachedTextCount() { return Cache().Count(); }
