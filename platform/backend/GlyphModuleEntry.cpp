// The glyph module's one export (see GlyphModule.h).
#include "platform/backend/TtfGlyphs.h"

extern "C" __attribute__((visibility("default"))) TGlyphRasteriser* MakeGlyphRasteriser() {
  return MakeTtfGlyphs().release();
}
