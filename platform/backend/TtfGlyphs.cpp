/*
 * Finds this machine's fonts for the names the game uses and renders text with them. ResolveFace
 * turns a name into a file: first through the alias table, then a fontconfig match on that family,
 * then fontconfig's default family, then any listed font file. OpenFace starts SDL_ttf once and
 * opens that file at the point size scaled for 96 dpi. Each face renders text in white and keeps
 * only the alpha of each pixel as its coverage.
 */
#include "platform/backend/TtfGlyphs.h"

#include <strings.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/Glyphs.h"
#include "platform/backend/FontMatch.h"
#include "platform/backend/Handles.h"

namespace {

// Point sizes are given at the resolution the game was laid out for.
constexpr unsigned TextDpi = 96;

// Fonts the game names, mapped to installed fonts of the same metrics or look.
struct TAlias {
  const char* Name;
  const char* Family;
};
// Names are compared without regard to case, and a name with no alias goes to fontconfig as it
// stands.
constexpr TAlias Aliases[] = {
    {"Courier New", "Liberation Mono"},
    {"Verdana", "DejaVu Sans"},
    {"MS Sans Serif", "Liberation Sans"},
};

// Asks fontconfig for a scalable font of the family in the given weight; empty File when nothing
// matches.
TFontFace MatchFamily(const std::string& family, bool bold) {
  TFontFace face;
  const TFcPattern match = MatchFont(family, bold, true);
  if (match) {
    face.File = FontFileOf(match.get());
    // A match that carries no weight counts as regular.
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
    // Bold is faked with SDL_ttf's style only when the installed face is lighter than demibold;
    // for example, a regular face of weight 80 asked for bold is below 180, so OpenFace turns the
    // style on.
    face.SyntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
  }
  return face;
}

// Any font file at all, for a machine whose configuration matches nothing.
std::string AnyFontFile() {
  std::string file;
  const TFcPattern pattern(FcPatternCreate());
  const TFcObjectSet objects(FcObjectSetBuild(FC_FILE, nullptr));
  // An empty pattern lists every font the current configuration knows, with only its file asked
  // for. If the pattern or object set cannot be made, no list is asked for and the result is
  // empty.
  const TFcFontSet set((pattern && objects) ? FcFontList(nullptr, pattern.get(), objects.get()) : nullptr);
  if (set)
    for (int i = 0; i < set->nfont && file.empty(); ++i) file = FontFileOf(set->fonts[i]);
  return file;
}

class TTtfFace : public TGlyphFace {
 public:
  explicit TTtfFace(TTtfFont font) : FFont(std::move(font)) {}

  bool Render(const std::string& text, TCoverage& coverage) override {
    const TSdlSurface s(TTF_RenderText_Blended(FFont.get(), text.c_str(), SDL_Color{255, 255, 255, 255}));
    // Only four-byte pixels are read; a failed render or lock gives false and leaves the coverage
    // untouched.
    if (!s || s->format->BytesPerPixel != 4 || SDL_LockSurface(s.get()) != 0) return false;
    const TSdlSurfaceLock lock(s.get());
    const uint32_t amask = s->format->Amask;
    const uint8_t ashift = s->format->Ashift;
    coverage.W = s->w;
    coverage.H = s->h;
    coverage.Alpha.resize(size_t(s->w) * size_t(s->h));
    for (int32_t y = 0; y < s->h; ++y) {
      // Rows are stepped by the surface's pitch, which may be longer than four bytes per pixel.
      // The coverage is packed at exactly W bytes per row.
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                          size_t(y) * size_t(s->pitch));
      uint8_t* out = coverage.Alpha.data() + size_t(y) * size_t(s->w);
      // The text is drawn in white, so the alpha channel alone carries the coverage.
      for (int32_t x = 0; x < s->w; ++x) out[x] = uint8_t((row[x] & amask) >> ashift);
    }
    return true;
  }

  bool Measure(const std::string& text, TPoint& size) override {
    int w = 0, h = 0;
    if (TTF_SizeText(FFont.get(), text.c_str(), &w, &h) != 0) return false;
    size = TPoint{w, h};
    return true;
  }

 private:
  TTtfFont FFont;
};

class TTtfGlyphs : public TGlyphRasteriser {
 public:
  TFontFace ResolveFace(const std::string& name, bool bold) override {
    std::string family = name;
    for (const TAlias& alias : Aliases)
      if (strcasecmp(name.c_str(), alias.Name) == 0) family = alias.Family;
    TFontFace face = MatchFamily(family, bold);
    // When the family matches nothing, fontconfig's default family is tried in the same weight,
    // and then any listed font file.
    if (face.File.empty()) face = MatchFamily("", bold);
    if (face.File.empty()) face = TFontFace{AnyFontFile(), bold};
    return face;
  }

  std::unique_ptr<TGlyphFace> OpenFace(const TFontFace& face, int32_t size) override {
    // Gives nullptr for every face if SDL_ttf could not start, since starting is tried only once.
    if (!TtfReady()) return nullptr;
    TTtfFont font(TTF_OpenFontDPI(face.File.c_str(), size, TextDpi, TextDpi));
    if (!font) return nullptr;
    if (face.SyntheticBold) TTF_SetFontStyle(font.get(), TTF_STYLE_BOLD);
    return std::make_unique<TTtfFace>(std::move(font));
  }

 private:
  // SDL_ttf is started at the first face and tried only once.
  [[nodiscard]] bool TtfReady() {
    if (!FTtfTried) {
      FTtfTried = true;
      // A library that another part of the program has already started is used as it is.
      FTtfOk = TTF_WasInit() > 0 || TTF_Init() == 0;
    }
    return FTtfOk;
  }

  bool FTtfTried = false;
  bool FTtfOk = false;
};

}  // namespace

std::unique_ptr<TGlyphRasteriser> MakeTtfGlyphs() { return std::make_unique<TTtfGlyphs>(); }

bool IsTtfGlyphs(const TGlyphRasteriser* rasteriser) {
  // A null rasteriser gives false.
  return dynamic_cast<const TTtfGlyphs*>(rasteriser) != nullptr;
}
