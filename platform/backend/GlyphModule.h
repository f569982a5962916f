#pragma once
// The game's glyphs as a module of their own beside the program (target glyph_module, the code of
// platform/backend/TtfGlyphs.h): SDL_ttf, fontconfig, freetype, harfbuzz and glib are a dozen
// libraries that no frame needs before the first text, so the program does not wait for them to
// load before it can start.

#include <string>

// The module's file name, and the function it exports: a TGlyphRasteriser* made by new, given to
// the caller.
inline constexpr char GlyphModuleFile[] = "Glyphs.so";
inline constexpr char GlyphModuleEntry[] = "MakeGlyphRasteriser";

// Makes canvas text use the installed fonts through the module in `folder`, loaded at the first
// text and kept for the rest of the run. When it cannot be loaded, that text raises Exception
// naming the module's file and the reason.
void UseGlyphModule(const std::string& folder);
