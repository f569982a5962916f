#pragma once
// Canvas text from this machine's fonts: names found through fontconfig, faces rendered by SDL_ttf
// (target platform_glyphs; linked by the programs and the tests that draw real text).

// Makes canvas text use the installed fonts, unless it does already (the open faces and the cached
// renderings then stay). Opens nothing yet: fontconfig and SDL_ttf start at the first text.
void UseTtfGlyphs();
