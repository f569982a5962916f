// The in-game controls: routing of keys and clicks by Overlay, the toggles, the warp, the menu.
#include <gtest/gtest.h>

#include "game/GButton.h"
#include "game/Game.h"
#include "game/Main.h"
#include "game/Sprites.h"
#include "game/Texts.h"
#include "platform/App.h"
#include "tests/game/GameFixture.h"

namespace {

// Flying-game fixture with helpers for reading a button's face and building mouse-button states.
class ControlsTest : public gamefix::FlyingGameTest {
 protected:
  // Compares the button's image pointer with the list item, so a picture index tells which face
  // the button currently shows.
  [[nodiscard]] static bool Shows(const std::unique_ptr<TGButton>& b, int32_t picture) {
    return b->Image == &Form1->DXImageList1.Items(picture);
  }
  // A shift state with only the given mouse buttons set.
  [[nodiscard]] static TShiftState Shift(bool left, bool right, bool middle = false) {
    TShiftState s;
    s.ssLeft = left;
    s.ssRight = right;
    s.ssMiddle = middle;
    return s;
  }
};

// A left press is routed by place: inside the play area it sets PhaserTarget, over the menu button
// it opens the menu (Overlay 2), and the corner above that button and empty panel space do
// nothing.
TEST_F(ControlsTest, LeftClickRoutingByPlace) {
  struct Case {
    TPoint P;
    bool Phaser;  // PhaserTarget becomes P
    uint8_t OverlayAfter;
  };
  const Case cases[] = {
      {{700, 50}, false, 0},   // corner, above the menu button: nothing
      {{689, 100}, true, 0},   // the menu button's leftmost column lies outside the corner
      {{539, 539}, true, 0},   // last row of the play area
      {{100, 540}, false, 0},  // panel, no button there
      {{700, 100}, false, 2},  // the menu button
  };
  for (const Case& c : cases) {
    // Reset before each case, so that a target left by an earlier case cannot pass.
    PhaserTarget = TPoint{-1, -1};
    // Called directly instead of through backend events, so no frame is needed.
    GameMouseDown(Shift(true, false), c.P);
    EXPECT_EQ(PhaserTarget == c.P, c.Phaser) << c.P.X << "," << c.P.Y;
    EXPECT_EQ(Overlay, c.OverlayAfter) << c.P.X << "," << c.P.Y;
  }
}

// The right button alone toggles shields over the play area, over the panel and on the menu
// button, and never opens the menu.
TEST_F(ControlsTest, RightClickTogglesShieldsAnywhereUnlessLeftIsHeld) {
  for (TPoint p : {TPoint{400, 300}, TPoint{430, 560}, TPoint{700, 100}}) {
    const uint8_t before = ShieldsOn;
    GameMouseDown(Shift(false, true), p);
    EXPECT_NE(ShieldsOn, before);
    EXPECT_EQ(Overlay, 0);
  }
  const uint8_t before = ShieldsOn;
  // With left also held, the press fires the phaser at the point and the shields stay as they
  // were.
  GameMouseDown(Shift(true, true), TPoint{400, 300});
  EXPECT_EQ(ShieldsOn, before);
  EXPECT_EQ(PhaserTarget, (TPoint{400, 300}));
  // The middle button alone changes neither the shields nor the overlay.
  GameMouseDown(Shift(false, false, true), TPoint{430, 560});
  EXPECT_EQ(ShieldsOn, before);
  EXPECT_EQ(Overlay, 0);
}

TEST_F(ControlsTest, CloakAndShieldsAreNeverOnTogether) {
  Type("h");
  Frame();
  EXPECT_TRUE(Player->ShieldsUp);
  EXPECT_TRUE(Shows(ShieldsButton, 19));
  // Records are cleared here, so that only the cloak click's effect 4 is checked.
  B->ClearRecords();
  Click(260, 555);  // the cloak button
  Frame();
  EXPECT_EQ(PlayedEffects(), std::vector<int32_t>{4});
  EXPECT_EQ(CloakOn, 1);
  EXPECT_EQ(ShieldsOn, 0);
  EXPECT_TRUE(Player->Cloaked);
  EXPECT_FALSE(Player->ShieldsUp);
  EXPECT_TRUE(Shows(CloakButton, 17));
  EXPECT_TRUE(Shows(ShieldsButton, 20));
  // After 'h' turned shields on, 'H' turns them back on from the cloaked state, so both cases
  // toggle and switching one side off the other.
  Type("H");
  Frame();
  EXPECT_EQ(CloakOn, 0);
  EXPECT_EQ(ShieldsOn, 1);
  EXPECT_TRUE(Shows(CloakButton, 18));
  // Two toggles in one frame leave the cloak off and its button at face 18.
  Type("C");
  Type("c");
  Frame();
  EXPECT_EQ(CloakOn, 0);
  EXPECT_FALSE(Player->Cloaked);
  EXPECT_TRUE(Shows(CloakButton, 18));
}

TEST_F(ControlsTest, WarpButtonWorksOnlyWhileArmed) {
  // While WarpEnabled is 0, a click on the warp button plays nothing and starts no warp.
  Click(300, 580);
  Frame();
  EXPECT_FALSE(Player->Warp);
  EXPECT_TRUE(PlayedEffects().empty());
  // Armed by hand: the click then starts the warp, disarms it, swaps the face to 28 and plays
  // effects 6 and 8.
  WarpEnabled = 1;
  WarpButton->SetImage(27);
  Click(300, 580);
  Frame();
  EXPECT_TRUE(Player->Warp);
  EXPECT_EQ(WarpEnabled, 0);
  EXPECT_TRUE(Shows(WarpButton, 28));
  EXPECT_EQ(PlayedEffects(), (std::vector<int32_t>{6, 8}));
}

TEST_F(ControlsTest, MenuStopsTheWorldAndTakesOnlyItsKeys) {
  Type("\x1b");
  Frame();
  ASSERT_EQ(Overlay, 2);
  EXPECT_EQ(Paused, 1);
  EXPECT_TRUE(Shows(GameMenuButton, 26));
  // The star, the distance and the ship's X are kept so the frames can prove the world frozen.
  const double x = Background->Stars[0].Y;
  const long double d = Distance;
  // For ten frames the held left arrow, the toggle keys and clicks on the menu button and on empty
  // space must change nothing while the menu is open.
  B->PushKeyDown(VK_LEFT);
  const double px = Player->X;
  Type("chtr");
  Click(700, 100);  // the menu button itself
  Click(400, 450);  // empty space
  Frames(10);
  EXPECT_EQ(Overlay, 2);
  EXPECT_EQ(CloakOn + ShieldsOn, 0);
  EXPECT_EQ(Player->X, px);
  EXPECT_EQ(Background->Stars[0].Y, x);
  EXPECT_EQ(Distance, d);
  B->PushKeyUp(VK_LEFT);
  Type("M");
  Frame();
  EXPECT_EQ(Overlay, 0);
  EXPECT_EQ(Paused, 0);
  EXPECT_TRUE(Shows(GameMenuButton, 25));
  // The stars only move again on the frame after the one that closed the menu.
  Frame();
  EXPECT_NE(Background->Stars[0].Y, x);
}

TEST_F(ControlsTest, MenuHoverHighlightsAndKeepsTheLastButton) {
  ToggleGameMenu();
  Frame();
  // Hovering over resume highlights it (48) and leaves new game at 45. Moving onto new game swaps
  // the two, and leaving every button keeps the last highlight.
  Move(300, 250);
  Frame();
  EXPECT_TRUE(Shows(MenuResumeButton, 48));
  EXPECT_TRUE(Shows(MenuNewGameButton, 45));
  Move(300, 210);
  Frame();
  EXPECT_TRUE(Shows(MenuNewGameButton, 46));
  EXPECT_TRUE(Shows(MenuResumeButton, 47));
  Move(50, 50);
  Frame();
  EXPECT_TRUE(Shows(MenuNewGameButton, 46));
}

TEST_F(ControlsTest, MenuCommands) {
  ToggleGameMenu();
  Frame();
  // Menu buttons sit at y 210 (new game), 250 (resume), 290 (main menu) and 330 (exit).
  Click(300, 250);  // resume
  Frame();
  EXPECT_EQ(Overlay, 0);

  ToggleGameMenu();
  Frame();
  Score = 10;
  // A new game from the menu moves the score of 10 into BestScore and resets Score to 0.
  Click(300, 210);  // new game
  Frame();
  EXPECT_EQ(GameMode, 0);
  EXPECT_EQ(Overlay, 0);
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(BestScore, 10);

  ToggleGameMenu();
  Frame();
  Click(300, 290);  // main menu
  Frame();
  EXPECT_EQ(GameMode, 1);
}

TEST_F(ControlsTest, ExitFromTheMenuAsksAboutTheNewBestScore) {
  Score = 40;
  ToggleGameMenu();
  Frame();
  // Exit leads to mode 2 and stores the score of 40 as the best.
  Click(300, 330);
  Frame();
  EXPECT_EQ(GameMode, 2);
  EXPECT_EQ(BestScore, 40);
}

TEST_F(ControlsTest, PromptTakesEveryKeyAndClick) {
  // 't' opens the torpedo prompt (Overlay 1). Escape, 'T', '9' and a click on the cloak button
  // then all go to the box: only '9' lands in its text, the cloak stays off and the ship's
  // controls stay disabled.
  Type("t");
  Frame();
  ASSERT_EQ(Overlay, 1);
  EXPECT_TRUE(Shows(TorpedoButton, 22));
  Type("\x1bT9");
  Click(260, 555);  // the cloak button: goes to the box
  Frame();
  EXPECT_EQ(Overlay, 1);
  EXPECT_EQ(CloakOn, 0);
  EXPECT_EQ(GameBox->Input.Text, "9");
  EXPECT_FALSE(Player->ControlsEnabled);
}

}  // namespace
