// The picture button: its hit area follows the last visible draw, not its fields.
#include "game/GButton.h"
#include "game/Main.h"
#include "tests/game/ShellFixture.h"

namespace shell {
namespace {

using GButtonTest = PlayPicturesTest;

// Picture 33 drawn at (425,555) gives Bounds (425,555)-(525,595): it hits at 425 and 524 but
// misses at 525 and at 595, so the left and top edges are inside and the right and bottom edges
// are outside.
TEST_F(GButtonTest, HitAreaIsTheLastVisibleDrawWithRightAndBottomOutside) {
  TGButton button(0);
  button.SetImage(33);
  button.SetPosition(425, 555);
  EXPECT_FALSE(button.HitTest({430, 560})) << "never drawn: no hit area yet";

  // Only Draw sets Bounds, from the position and the picture's size.
  button.Draw();
  EXPECT_EQ(button.Bounds, Rect(425, 555, 525, 595));
  struct Case {
    TPoint P;
    bool Hit;
  };
  for (const Case& c : {Case{{425, 555}, true}, Case{{524, 594}, true}, Case{{525, 560}, false},
                        Case{{430, 595}, false}, Case{{424, 560}, false}})
    EXPECT_EQ(button.HitTest(c.P), c.Hit) << c.P.X << "," << c.P.Y;

  // Moving changes only the fields; HitTest keeps using the last drawn rectangle.
  button.SetPosition(100, 100);
  EXPECT_TRUE(button.HitTest({430, 560})) << "the old place hits until the next draw";
  EXPECT_FALSE(button.HitTest({110, 110}));
  // The new picture's size (OkSize) becomes the hit area only once it is drawn.
  button.SetImage(29);
  button.Draw();
  EXPECT_EQ(button.Bounds, Rect(100, 100, 100 + OkSize.X, 100 + OkSize.Y));
  EXPECT_FALSE(button.HitTest({430, 560}));
}

TEST_F(GButtonTest, HiddenButtonIsNeitherDrawnNorHitAndKeepsItsBounds) {
  TGButton button(0);
  button.SetImage(33);
  button.SetPosition(200, 100);
  button.Draw();
  // Hiding disables hits at once but keeps Bounds.
  button.SetVisible(false);
  EXPECT_FALSE(button.HitTest({210, 110}));

  TSurface& back = Form1->DXDraw1.Surface();
  back.Fill(0);
  // Drawing while hidden neither paints nor moves Bounds, which stays at the old
  // (200,100)-(300,140).
  button.SetPosition(0, 0);
  button.Draw();
  EXPECT_EQ(back.At(5, 5), 0) << "a hidden button draws nothing";
  EXPECT_EQ(button.Bounds, Rect(200, 100, 300, 140));

  button.SetVisible(true);
  EXPECT_TRUE(button.HitTest({210, 110})) << "shown again, the kept rectangle counts at once";
  // Drawn visible at (0,0), the 100x40 picture colours (5,5) but leaves (100,40), one column past
  // its right edge, black.
  button.Draw();
  EXPECT_EQ(back.At(5, 5), ColorToPixel(PictureColor(33, PlaySalt)));
  EXPECT_EQ(back.At(100, 40), 0);
}

TEST_F(GButtonTest, ButtonWithoutPictureGetsAnEmptyAreaAndABadIndexChangesNothing) {
  TGButton button(0);
  button.SetPosition(50, 60);
  // With no picture, Draw gives a zero-size rectangle at the position, so even (50,60) misses.
  button.Draw();
  EXPECT_EQ(button.Bounds, Rect(50, 60, 50, 60));
  EXPECT_FALSE(button.HitTest({50, 60}));

  button.SetImage(33);
  // Count is one past the last index: the call throws EListError, and picture 33 and its width
  // stay in place.
  EXPECT_THROW(button.SetImage(Form1->DXImageList1.Count()), EListError);
  EXPECT_EQ(button.Width, ButtonSize.X);
  EXPECT_EQ(button.Image, &Form1->DXImageList1.Items(33));
}

}  // namespace
}  // namespace shell
