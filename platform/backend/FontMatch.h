#pragma once
// fontconfig's choice among the installed fonts, shared by the canvas glyphs and the asset builder
// (targets platform_glyphs and glyph_module).

#include <string>

#include "platform/backend/Handles.h"

// The installed font fontconfig ranks best for a family (any family when empty) in the regular or
// bold weight, upright, of scalable fonts only when asked; null when it matches nothing.
[[nodiscard]] TFcPattern MatchFont(const std::string& family, bool bold, bool scalableOnly);
// The file of a font; empty when there is no font or it names no file.
[[nodiscard]] std::string FontFileOf(const FcPattern* font);
