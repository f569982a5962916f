#pragma once
// Canvas text from this machine's fonts: names found through fontconfig, faces rendered by SDL_ttf
// (target platform_glyphs, linked by the tests, the benchmarks and the asset builder; the game
// loads the same code as a module at its first text, see GlyphModule.h).

#include <memory>

#include "platform/Glyphs.h"

// The rasteriser on the installed fonts. Opens nothing yet: fontconfig and SDL_ttf start at the
// first text.
[[nodiscard]] std::unique_ptr<TGlyphRasteriser> MakeTtfGlyphs();
// Whether `rasteriser` is one that MakeTtfGlyphs made.
[[nodiscard]] bool IsTtfGlyphs(const TGlyphRasteriser* rasteriser);

// Makes canvas text use the installed fonts, unless it does already (the open faces and the cached
// renderings then stay).
inline void UseTtfGlyphs() {
  if (!IsTtfGlyphs(GlyphRasteriser())) SetGlyphRasteriser(MakeTtfGlyphs());
}
