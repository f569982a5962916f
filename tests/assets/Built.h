#pragma once
// The archives that the build made (dist/Data), loaded once for the asset tests, and the measures
// the tests share: the contrast of a text colour over a picture region.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/Images.h"
#include "platform/Types.h"

namespace built {

// The bytes of one archive of dist/Data ("GGraphics.dxg" ...).
[[nodiscard]] const TLargeBytes& Bytes(const std::string& file);
// The play pictures and the menu pictures, decoded as the game decodes them.
[[nodiscard]] TDXImageList& Play();
[[nodiscard]] TDXImageList& Menu();
// The WCAG contrast ratio of two colours (0x00BBGGRR).
[[nodiscard]] double Contrast(TColor a, TColor b);
// The lowest contrast of `text` over the surface's pixels in r (clipped).
[[nodiscard]] double WorstContrast(const TSurface& s, const TRect& r, TColor text);

}  // namespace built
