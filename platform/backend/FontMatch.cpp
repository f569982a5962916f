#include "platform/backend/FontMatch.h"

// Builds a query pattern, lets fontconfig fill it in and ranks the installed fonts against it;
// FontFileOf then reads the winner's file path.
TFcPattern MatchFont(const std::string& family, bool bold, bool scalableOnly) {
  const TFcPattern pattern(FcPatternCreate());
  if (!pattern) return nullptr;
  if (!family.empty())
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  if (scalableOnly) FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  // The configuration's substitutions apply first, then defaults for every property left unset;
  // matching needs both.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  return TFcPattern(FcFontMatch(nullptr, pattern.get(), &result));
}

std::string FontFileOf(const FcPattern* font) {
  FcChar8* value = nullptr;
  if (font && FcPatternGetString(font, FC_FILE, 0, &value) == FcResultMatch && value)
    return reinterpret_cast<const char*>(value);
  return {};
}
