// The main of the test programs that draw text: GoogleTest, with canvas text drawn from the
// installed fonts as the programs draw it.
#include <gtest/gtest.h>

#include "platform/backend/TtfGlyphs.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  UseTtfGlyphs();
  return RUN_ALL_TESTS();
}
