// The glyph module that the game loads at its first text: it draws what the linked fonts draw, and
// when it is missing that first text says which file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Text.h"
#include "platform/Types.h"
#include "platform/backend/GlyphModule.h"
#include "platform/backend/TtfGlyphs.h"

namespace {

TSurface Written(const std::string& text) {
  TSurface surface{240, 50};
  TCanvas canvas(surface);
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Font = TFont{"Verdana", 25, false, 0xFFFFFF};
  canvas.TextOut(2, 2, text);
  return surface;
}

class GlyphModuleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetGlyphRasteriser(nullptr);
    UseTtfGlyphs();
  }
};

TEST_F(GlyphModuleTest, DrawsWhatTheLinkedFontsDraw) {
  const TSurface linked = Written("Best score 1234");
  UseGlyphModule(STARFRAY_DIST_DIR);
  const TSurface loaded = Written("Best score 1234");
  const size_t n = size_t(linked.Width()) * size_t(linked.Height());
  ASSERT_TRUE(std::any_of(linked.Data(), linked.Data() + n, [](TPixel p) { return p != 0; }));
  EXPECT_TRUE(std::equal(linked.Data(), linked.Data() + n, loaded.Data()));
}

TEST_F(GlyphModuleTest, AMissingModuleRaisesAtTheFirstTextNamingItsFile) {
  UseGlyphModule("/no-such-folder");
  try {
    (void)Written("Best score 1234");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith("Cannot load \"/no-such-folder/Glyphs.so\": "));
    EXPECT_THAT(e.what(), ::testing::HasSubstr("No such file"));
  }
}

}  // namespace
