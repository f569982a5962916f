/*
 * Checks TDXDraw over the headless backend. Its options become the display mode the backend is
 * asked for, and Initialize and Finalize pair up with the OnInitialize and OnFinalize callbacks. A
 * refused mode raises, and Flip presents the back surface only while it can be drawn. The fixture
 * logs each callback together with whether drawing was possible at that moment, so the log shows
 * both order and state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Draw.h"
#include "platform/backend/Headless.h"

namespace {

class DrawTest : public ::testing::Test {
 protected:
  THeadlessBackend& B = UseHeadlessBackend();
  TDXDraw Draw;
  std::vector<std::string> Log;

  void SetUp() override {
    Draw.OnInitialize = [this] {
      Log.push_back(std::string("init ") + (Draw.CanDraw() ? "drawable" : "not drawable"));
    };
    Draw.OnFinalize = [this] {
      Log.push_back(std::string("final ") + (Draw.CanDraw() ? "drawable" : "not drawable"));
    };
  }
};

TEST_F(DrawTest, OptionsChooseTheDisplayMode) {
  const struct {
    TDXDrawOptions Options;
    bool FullScreen;
    bool WaitVBlank;
  } cases[] = {
      {{doFullScreen, doWaitVBlank, doFlip, doRetainedMode}, true, true},
      {{doFullScreen, doWaitVBlank}, true, false},  // no page flip: a copy never waits
      {{doFullScreen, doFlip}, true, false},
      {{doWaitVBlank, doFlip}, false, true},
      {{}, false, false},
  };
  for (const auto& c : cases) {
    Draw.Options = c.Options;
    Draw.Initialize();
    EXPECT_EQ(B.LastMode.FullScreen, c.FullScreen);
    EXPECT_EQ(B.LastMode.WaitVBlank, c.WaitVBlank);
    EXPECT_EQ(B.LastMode.Width, 800);
    EXPECT_EQ(B.LastMode.Height, 600);
  }
  EXPECT_EQ(B.DisplayStarts, 5);
}

TEST_F(DrawTest, StartingARunningSurfaceShutsItDownFirst) {
  Draw.Finalize();  // not started: nothing
  EXPECT_TRUE(Log.empty());
  Draw.Initialize();
  // The second Initialize finalises first, logging a final between the two inits. The last
  // Finalize finds nothing running and logs nothing.
  Draw.Initialize();
  Draw.Finalize();
  Draw.Finalize();
  EXPECT_EQ(Log,
            (std::vector<std::string>{"init drawable", "final drawable", "init drawable", "final drawable"}));
  EXPECT_FALSE(Draw.Initialized());
  EXPECT_FALSE(Draw.CanDraw());
  EXPECT_FALSE(B.DisplayStarted());
}

TEST_F(DrawTest, ARefusedModeRaisesAndLeavesTheSurfaceDown) {
  B.SetRefuseDisplay(true);
  EXPECT_THROW(Draw.Initialize(), EDirectDrawError);
  EXPECT_TRUE(Log.empty());
  EXPECT_FALSE(Draw.Initialized());
  EXPECT_FALSE(Draw.CanDraw());
}

TEST_F(DrawTest, FlipShowsTheBackSurfaceOnlyWhileItCanBeDrawn) {
  Draw.Fill(RGB(255, 0, 0));
  Draw.Flip();
  EXPECT_EQ(B.Presents, 0);
  Draw.Initialize();
  ASSERT_EQ(Draw.SurfaceWidth(), 800);
  ASSERT_EQ(Draw.SurfaceHeight(), 600);
  Draw.Fill(RGB(0, 0, 255));
  Draw.Surface().FillRect(Rect(799, 599, 800, 600), RGB(255, 255, 255));
  Draw.Flip();
  EXPECT_EQ(B.Presents, 1);
  EXPECT_EQ(B.Screen.At(0, 0), ColorToPixel(RGB(0, 0, 255)));
  EXPECT_EQ(B.Screen.At(799, 599), ColorToPixel(RGB(255, 255, 255)));
  B.StopDisplay();  // the display went away under the surface
  EXPECT_FALSE(Draw.CanDraw());
  Draw.Flip();
  EXPECT_EQ(B.Presents, 1);
}

}  // namespace
