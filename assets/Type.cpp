/*
 * Renders text through SDL_ttf from font files that fontconfig finds, giving coverage masks that
 * the other functions grow, paint and wrap. Open looks up a face by family, weight and pixel size
 * and keeps the opened font in a static map, so the pointer it returns stays valid until
 * CloseFonts clears the map. RenderText, TextWidth and CloseFonts each hold the same recursive
 * lock while they use the font library. Lettering combines RenderText, Spread and PaintMask, and
 * WrapWords measures its lines with TextWidth.
 */
#include "assets/Type.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/backend/FontMatch.h"
#include "platform/backend/Handles.h"

namespace art {
namespace {

// The font library is not thread-safe; pictures drawn side by side take turns with it.
std::recursive_mutex& FontLock() {
  static std::recursive_mutex m;
  return m;
}

std::map<std::string, TTtfFont>& Fonts() {
  static std::map<std::string, TTtfFont> fonts;
  return fonts;
}

// Whether a font is of the family (a font may name several).
bool OfFamily(const FcPattern* font, const std::string& family) {
  FcChar8* value = nullptr;
  // Walks every family name of the font until fontconfig reports no more; a null font matches
  // nothing.
  for (int i = 0; font && FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(value), family.c_str()) == 0) return true;
  return false;
}

// The file of an installed font of exactly this family and weight; empty when there is none.
std::string FontFile(const std::string& family, bool bold) {
  const TFcPattern match = MatchFont(family, bold, false);
  // The match is kept only when it really names the asked family, so a substituted family gives an
  // empty result.
  return OfFamily(match.get(), family) ? FontFileOf(match.get()) : std::string();
}

// The family, or a stand-in of similar width from the fonts every build machine has.
std::string FaceFile(const TFace& face) {
  static const std::pair<const char*, const char*> standIns[] = {
      {"DejaVu Sans Condensed", "Liberation Sans Narrow"}, {"DejaVu Serif Condensed", "Liberation Serif"}};
  std::string file = FontFile(face.Family, face.Bold);
  for (const auto& [family, standIn] : standIns)
    if (file.empty() && face.Family == family) file = FontFile(standIn, face.Bold);
  if (file.empty()) file = FontFile("DejaVu Sans", face.Bold);
  return file;
}

TTF_Font* Open(const TFace& face) {
  if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
  // The cache key joins family, weight and size, for example "DejaVu Sans|b|11" for the contact
  // sheet's labels.
  const std::string key = face.Family + (face.Bold ? "|b|" : "|r|") + std::to_string(face.Px);
  auto& fonts = Fonts();
  if (auto it = fonts.find(key); it != fonts.end()) return it->second.get();
  const std::string file = FaceFile(face);
  if (file.empty()) throw std::runtime_error("no font for " + face.Family);
  TTtfFont f(TTF_OpenFont(file.c_str(), face.Px));
  if (!f) throw std::runtime_error("cannot open font " + file + ": " + TTF_GetError());
  TTF_SetFontHinting(f.get(), TTF_HINTING_LIGHT);
  return (fonts[key] = std::move(f)).get();
}

}  // namespace

TMask RenderText(const TFace& face, const std::string& text) {
  const std::lock_guard lock(FontLock());
  TTF_Font* f = Open(face);
  TMask m;
  if (text.empty()) {
    // An empty line renders nothing but still reports the font's height, so callers keep the line
    // spacing.
    m.H = TTF_FontHeight(f);
    return m;
  }
  const TSdlSurface s(TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!s) throw std::runtime_error(std::string("text render: ") + TTF_GetError());
  // ARGB8888 puts alpha in the top byte of each 32-bit pixel; rows are read by pitch, which may
  // exceed the width times 4.
  const TSdlSurface c(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!c) throw std::runtime_error(std::string("text convert: ") + SDL_GetError());
  m.W = c->w;
  m.H = c->h;
  m.A.resize(size_t(m.W) * size_t(m.H));
  for (int y = 0; y < m.H; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(c->pixels) + y * c->pitch);
    for (int x = 0; x < m.W; ++x) m.A[size_t(y) * size_t(m.W) + size_t(x)] = float(row[x] >> 24) / 255.0f;
  }
  return m;
}

int TextWidth(const TFace& face, const std::string& text) {
  const std::lock_guard lock(FontLock());
  int w = 0, h = 0;
  // A failed measurement reads as width 0.
  if (TTF_SizeUTF8(Open(face), text.c_str(), &w, &h) != 0) return 0;
  return w;
}

TMask Spread(const TMask& m, float r) {
  // A pad of ceil(r) + 1 on each side leaves room for the grown edge.
  const int pad = int(std::ceil(r)) + 1;
  TMask o;
  o.W = m.W + 2 * pad;
  o.H = m.H + 2 * pad;
  o.A.assign(size_t(o.W) * size_t(o.H), 0.0f);
  const int ri = int(std::ceil(r));
  for (int y = 0; y < o.H; ++y)
    for (int x = 0; x < o.W; ++x) {
      float best = 0;
      for (int j = -ri; j <= ri; ++j)
        for (int i = -ri; i <= ri; ++i) {
          const float d = std::sqrt(float(i * i + j * j));
          if (d > r + 0.5f) continue;
          // The weight falls off over the disc's last pixel: with r 1.2, offset 0 weighs 1, offset
          // 1 weighs 0.7, a diagonal of 1.41 about 0.29, and 2 lies past 1.7 and is skipped.
          const float w = Clamp01(r + 0.5f - d);
          best = std::max(best, m.At(x - pad + i, y - pad + j) * w);
        }
      o.A[size_t(y) * size_t(o.W) + size_t(x)] = best;
    }
  return o;
}

void PaintMask(TImage& img, const TMask& m, int x, int y, const TPaint& paint, float opacity) {
  for (int j = 0; j < m.H; ++j)
    for (int i = 0; i < m.W; ++i) {
      const float a = m.A[size_t(j) * size_t(m.W) + size_t(i)] * opacity;
      // The paint is sampled at the pixel's centre in image coordinates, so gradients stay fixed
      // to the image rather than to the mask.
      if (a > 0) img.Over(x + i, y + j, paint(float(x + i) + 0.5f, float(y + j) + 0.5f), a);
    }
}

void Lettering(TImage& img, const TFace& face, const std::string& text, int x, int y, const TPaint& fill,
               TRgba outline, float outlineRadius) {
  const TMask m = RenderText(face, text);
  const TMask o = Spread(m, outlineRadius);
  // Half the growth on each side, used to centre the outline and shadow on the letters.
  const int pad = (o.W - m.W) / 2;
  // Soft shadow down and right, then the outline, then the letters.
  PaintMask(img, o, x - pad + 2, y - pad + 2, Solid(Fade(outline, 0.55f)));
  PaintMask(img, o, x - pad, y - pad, Solid(outline));
  PaintMask(img, m, x, y, fill);
}

std::vector<std::string> WrapWords(const TFace& face, const std::string& text, int width) {
  std::vector<std::string> lines;
  std::stringstream paragraphs(text);
  std::string para;
  // Each paragraph between newlines is wrapped on its own, greedily; a word wider than the width
  // still gets a line of its own, and an empty paragraph gives an empty line.
  while (std::getline(paragraphs, para, '\n')) {
    std::stringstream words(para);
    std::string word, line;
    while (words >> word) {
      const std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && TextWidth(face, candidate) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

void CloseFonts() {
  const std::lock_guard lock(FontLock());
  // Clearing the map closes every cached font, so no pointer from Open may be used afterwards.
  Fonts().clear();
  // Releases fontconfig's configuration too, so that a leak check of the builder stays quiet.
  FcFini();
}

}  // namespace art
