// The main menu: hot spots, hover, clicks with their sounds, the five screens' drawing, and the
// two sound routines' pans.
#include <filesystem>

#include "game/Main.h"
#include "game/Menu.h"
#include "game/Sprites.h"
#include "platform/App.h"
#include "tests/game/ShellFixture.h"

namespace shell {
namespace {

// Each test starts from StartProgram, then QuietSounds runs last so that any effect started during
// startup is not counted by a later Press.
class MenuTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    StartProgram();
    QuietSounds();
  }
  // Presses at p and returns the effects that started.
  std::vector<int32_t> Press(TPoint p, TMouseButton button = TMouseButton::mbLeft) {
    // Quieting first means the returned list holds only the effects started by this one press's
    // frame. Nothing moves the pointer here, so MenuHover keeps whatever the last move set.
    QuietSounds();
    B->PushMouseDown(p.X, p.Y, button);
    Frame();
    return EffectsPlaying();
  }
  // Moves the pointer out of the way (top right corner) and runs a frame.
  void Redraw() {
    // One frame after the move lets ScreenAt read the surface as redrawn with the settings just
    // changed.
    B->PushMouseMove(790, 20);
    Frame();
  }
};

// Hover 5 means no spot. The New game spot runs from x 50 to 179 and y 180 to 204: (50, 180) and
// (179, 204) hover 2, while (180, 180), (50, 205) and (49, 190) do not. Likewise (719, 349) is
// inside spot 1 but (720, 349) is not.
TEST_F(MenuTest, MainScreenSpotsHoldTheirLeftAndTopEdgesOnly) {
  struct Case {
    TPoint P;
    uint8_t Hover;
  };
  const std::vector<Case> cases = {
      {{50, 180}, 2},  {{179, 204}, 2}, {{180, 180}, 5}, {{50, 205}, 5}, {{49, 190}, 5},
      {{590, 175}, 3}, {{739, 199}, 3}, {{185, 250}, 0}, {{40, 335}, 4}, {{625, 325}, 1},
      {{719, 349}, 1}, {{720, 349}, 5}, {{400, 300}, 5},
  };
  for (const Case& c : cases) {
    MenuMouseMove(c.P);
    EXPECT_EQ(MenuHover, c.Hover) << c.P.X << "," << c.P.Y;
    // CursorHot is 1 for any of the hovers 0 to 4 and 0 for hover 5.
    EXPECT_EQ(CursorHot, c.Hover != 5 ? 1 : 0) << c.P.X << "," << c.P.Y;
  }
}

// On the main screen spot 2 opens screen 3, spot 3 opens 4, spot 0 opens 1 and spot 1 opens 2.
// Each of screens 1 to 4 has a back spot to screen 0. All five mouse buttons are accepted.
TEST_F(MenuTest, EveryScreenChangePlaysTheConfirmSoundAndAnyButtonPresses) {
  struct Case {
    uint8_t From;
    TPoint P;
    TMouseButton Button;
    uint8_t To;
  };
  const std::vector<Case> cases = {
      {0, {50, 180}, TMouseButton::mbLeft, 3},    {0, {590, 175}, TMouseButton::mbRight, 4},
      {0, {185, 250}, TMouseButton::mbMiddle, 1}, {0, {625, 325}, TMouseButton::mbExtra1, 2},
      {1, {37, 550}, TMouseButton::mbLeft, 0},    {2, {30, 554}, TMouseButton::mbRight, 0},
      {3, {30, 535}, TMouseButton::mbExtra2, 0},  {4, {20, 547}, TMouseButton::mbLeft, 0},
  };
  for (const Case& c : cases) {
    // The screen is set without a frame, so the press's own frame is the one that acts on it.
    MenuScreen = c.From;
    EXPECT_EQ(Press(c.P, c.Button), std::vector<int32_t>{7}) << int(c.From);
    EXPECT_EQ(MenuScreen, c.To) << int(c.From);
    EXPECT_EQ(Form1->DXWaveList1.Items(7).Pan(), 0) << "menu sounds play centred";
  }
  // (322, 578) lies in no spot of screen 2, so there is no sound and no screen change.
  MenuScreen = 2;
  EXPECT_TRUE(Press({322, 578}).empty()) << "outside every spot nothing happens";
  EXPECT_EQ(MenuScreen, 2);
}

TEST_F(MenuTest, PressesDoNotMoveTheHoverAndTheHighlightStaysUntilThePointerMoves) {
  B->PushMouseMove(190, 260);  // Options item
  Frame();
  ASSERT_EQ(MenuHover, 0);
  Press({190, 260});
  EXPECT_EQ(MenuScreen, 1);
  EXPECT_EQ(CursorHot, 1) << "no move since the press";
  // This is screen 1's back spot, pressed with no move since the last press. Hover 0 survives, so
  // the main screen at once draws the Options highlight.
  Press({40, 560});  // Back, without a move in between
  EXPECT_EQ(MenuScreen, 0);
  EXPECT_EQ(MenuHover, 0);
  EXPECT_EQ(ScreenAt(369, 252), Shown(2, MenuSalt)) << "the options highlight is drawn at its place";
  EXPECT_EQ(ScreenAt(0, 0), Shown(7, MenuSalt));
  EXPECT_EQ(ScreenAt(799, 599), Shown(7, MenuSalt)) << "the background drawn at x -10 covers the surface";
}

// The highlight picture index is not the hover index: hover 2 shows picture 0, hover 3 shows 1,
// hover 0 shows 2, hover 4 shows 3 and hover 1 shows 4. Each covers at least 40 by 20 pixels from
// its corner, and the pixel just left of or above that corner shows the background, picture 7.
TEST_F(MenuTest, EachHoveredItemShowsItsHighlightAtItsPlace) {
  struct Case {
    TPoint Spot;  // a point of the item's spot
    int32_t Picture;
    TPoint At;  // the highlight's top-left corner
  };
  const Case cases[] = {
      {{60, 190}, 0, {251, 182}}, {{600, 185}, 1, {459, 177}}, {{200, 260}, 2, {369, 252}},
      {{50, 345}, 3, {225, 336}}, {{630, 335}, 4, {537, 329}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Picture);
    B->PushMouseMove(c.Spot.X, c.Spot.Y);
    Frame();
    EXPECT_EQ(ScreenAt(c.At.X, c.At.Y), Shown(c.Picture, MenuSalt));
    EXPECT_EQ(ScreenAt(c.At.X + 39, c.At.Y + 19), Shown(c.Picture, MenuSalt));
    EXPECT_EQ(ScreenAt(c.At.X - 1, c.At.Y), Shown(7, MenuSalt));
    EXPECT_EQ(ScreenAt(c.At.X, c.At.Y - 1), Shown(7, MenuSalt));
  }
}

// The spots of screens 1 to 4 only set CursorHot. MenuHover, preset to 3, stays 3 throughout, and
// a main-screen point such as (50, 180) is not hot on screen 2.
TEST_F(MenuTest, OtherScreensMakeThePointerHotOverTheirSpotsOnly) {
  struct Case {
    uint8_t Screen;
    TPoint P;
    uint8_t Hot;
  };
  const std::vector<Case> cases = {
      {1, {165, 141}, 1}, {1, {198, 141}, 0}, {1, {690, 407}, 1}, {1, {722, 435}, 1}, {1, {333, 576}, 0},
      {2, {30, 554}, 1},  {2, {50, 180}, 0},  {3, {550, 535}, 1}, {3, {608, 296}, 1}, {3, {641, 296}, 0},
      {4, {230, 265}, 1}, {4, {505, 265}, 0}, {4, {20, 547}, 1},
  };
  MenuHover = 3;
  for (const Case& c : cases) {
    MenuScreen = c.Screen;
    MenuMouseMove(c.P);
    EXPECT_EQ(CursorHot, c.Hot) << int(c.Screen) << ": " << c.P.X << "," << c.P.Y;
  }
  EXPECT_EQ(MenuHover, 3);
}

// Every box press plays effect 4 and toggles one byte. MusicOn goes from 2 to 3 and back to 2, and
// StereoOn from its start value to 0 and back to 1. (170, 210) and (197, 234) both reach the
// stereo box.
TEST_F(MenuTest, CheckBoxesToggleTheirSettingWithTheToggleSound) {
  MenuScreen = 1;
  SoundOn = 1;
  MusicOn = 2;
  struct Case {
    TPoint P;
    uint8_t* Setting;
    uint8_t After;
  };
  const std::vector<Case> cases = {
      {{170, 180}, &MusicOn, 3}, {{170, 210}, &StereoOn, 0}, {{695, 410}, &ShowFps, 1},
      {{170, 180}, &MusicOn, 2}, {{197, 234}, &StereoOn, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Press(c.P), std::vector<int32_t>{4});
    EXPECT_EQ(*c.Setting, c.After);
  }
  Redraw();
  // The music box and the VSync box at (690, 373) both show picture 6. 33 pixels right of the
  // sound box's corner, picture 8 shows instead of the box.
  EXPECT_EQ(ScreenAt(165, 173), Shown(6, MenuSalt)) << "a byte of 2 or 3 is drawn as on";
  EXPECT_EQ(ScreenAt(690, 373), Shown(6, MenuSalt));
  EXPECT_EQ(ScreenAt(165 + 33, 141), Shown(8, MenuSalt));

  EXPECT_EQ(Press({165, 141}), std::vector<int32_t>{4}) << "the toggle plays while sound is still on";
  EXPECT_EQ(SoundOn, 0);
  // This press turns sound back on but plays nothing, because the sound check uses the value from
  // before the toggle.
  EXPECT_TRUE(Press({165, 141}).empty());
  EXPECT_EQ(SoundOn, 1);
  Redraw();
  EXPECT_EQ(ScreenAt(165, 141), Shown(6, MenuSalt));
}

// Each click flips VSyncOn and restarts the display once, so DisplayStarts grows by 1 and
// WaitVBlank follows the new value.
TEST_F(MenuTest, TheVSyncBoxAppliesItsNewValueOnEveryClick) {
  MenuScreen = 1;
  const int32_t starts = B->DisplayStarts;
  Press({690, 373});
  EXPECT_EQ(VSyncOn, 0);
  EXPECT_EQ(B->DisplayStarts, starts + 1);
  EXPECT_FALSE(B->LastMode.WaitVBlank);
  Redraw();
  EXPECT_EQ(ScreenAt(690, 373), Shown(5, MenuSalt)) << "frames run on after the restart";
  Press({690, 373});
  EXPECT_EQ(VSyncOn, 1);
  EXPECT_EQ(B->DisplayStarts, starts + 2);
  EXPECT_TRUE(B->LastMode.WaitVBlank);
}

// Each press flips ShipChoice with xor 1, even when the same box is pressed twice in a row.
// Afterwards the heavy box shows 6 and the light box 5 when ShipChoice is non-zero, and the other
// way round when it is 0.
TEST_F(MenuTest, ShipBoxesSwitchTheShipAndAlwaysShowOppositeStates) {
  MenuScreen = 3;
  for (const TPoint p : {TPoint{365, 142}, TPoint{365, 142}, TPoint{640, 328}}) {
    const uint8_t before = ShipChoice;
    EXPECT_EQ(Press(p), std::vector<int32_t>{4});
    EXPECT_EQ(ShipChoice, before ^ 1);
    Redraw();
    const TColor heavy = ScreenAt(365, 142), light = ScreenAt(608, 296);
    EXPECT_EQ(heavy, Shown(ShipChoice ? 6 : 5, MenuSalt));
    EXPECT_EQ(light, Shown(ShipChoice ? 5 : 6, MenuSalt));
  }
}

TEST_F(MenuTest, StartPlaysTheConfirmSoundAndBeginsAGame) {
  MenuScreen = 3;
  B->PushMouseMove(560, 540);
  EXPECT_EQ(Press({560, 540}), std::vector<int32_t>{7});
  EXPECT_EQ(GameMode, 0);
  B->PushMouseMove(60, 190);  // over the main screen's New game item: the game owns the pointer now
  Frame();
  EXPECT_EQ(CursorHot, 1) << "the pointer stays hot as the menu left it";
  EXPECT_EQ(MenuHover, 5);
  EXPECT_EQ(MenuScreen, 3) << "leaving the menu keeps its screen until the next ShowMainMenu";
  // ShowMainMenu resets GameMode to 1, the screen to 0 and the hover to 5, and it loads 12
  // pictures into the image list.
  ShowMainMenu();
  EXPECT_EQ((std::array<uint8_t, 3>{GameMode, MenuScreen, MenuHover}), (std::array<uint8_t, 3>{1, 0, 5}));
  EXPECT_EQ(Form1->DXImageList1.Count(), 12);
}

// Screen 4 draws exactly one text per frame: the best score in decimal, so 0 and negative scores
// are written too.
TEST_F(MenuTest, BestScoreScreenWritesTheScoreInVerdanaAndSendAsksToQuit) {
  for (const int32_t best : {0, -500, 123456}) {
    BestScore = best;
    MenuScreen = 4;
    // The records are cleared first so that only this frame's text is counted.
    B->ClearRecords();
    Frame();
    ASSERT_EQ(B->Texts.size(), 1u);
    const TTextRecord& t = B->Texts[0];
    EXPECT_EQ(t.Text, std::to_string(best));
    EXPECT_EQ(t.FontName, "Verdana");
    EXPECT_EQ(t.Size, 25);
    EXPECT_FALSE(t.Bold);
    EXPECT_EQ(t.Color, 4281649u);
    EXPECT_EQ((TPoint{t.X, t.Y}), (TPoint{245, 213}));
  }
  // The send spot plays 7, sets RunUploader, terminates the application and starts
  // "Data/Transfer".
  EXPECT_EQ(Press({504, 299}), std::vector<int32_t>{7});
  EXPECT_EQ(RunUploader, 1);
  EXPECT_TRUE(Application().Terminated);
  EXPECT_EQ(B->Started, std::vector<std::string>{"Data/Transfer"});
}

// With the archive gone, the EArchiveError from loading escapes ShowMainMenu.
TEST_F(MenuTest, MissingMenuPicturesReachTheCaller) {
  std::filesystem::remove("Data/MGraphics.dxg");
  EXPECT_THROW(ShowMainMenu(), EArchiveError);
}

// The pan is Round((x - 400) / 7 * 100). For example x 0 gives -5714.28, so -5714, and x 750 gives
// 5000. When StereoOn is 0 the pan is 0, and PlayMenuSound always uses 0.
TEST_F(MenuTest, SoundRoutinesPanByScreenXOrCentreAndObeyTheSettings) {
  struct Case {
    float X;
    int32_t Pan;
  };
  const std::vector<Case> cases = {{0, -5714}, {350, -714}, {399, -14}, {400, 0},
                                   {401, 14},  {750, 5000}, {800, 5714}};
  TWaveCollectionItem& explosion = Form1->DXWaveList1.Items(3);
  for (const Case& c : cases) {
    // Quieting before each play keeps PlayingCount at exactly 1.
    QuietSounds();
    PlaySound(3, c.X);
    EXPECT_EQ(explosion.Pan(), c.Pan) << c.X;
    EXPECT_EQ(explosion.PlayingCount(), 1);
    ASSERT_FALSE(B->Sounds.empty());
    EXPECT_EQ(B->Sounds.back().Pan, c.Pan);
  }
  PlayMenuSound(3);
  EXPECT_EQ(explosion.Pan(), 0) << "the menu routine centres whatever stereo says";
  StereoOn = 0;
  PlaySound(3, 0);
  EXPECT_EQ(B->Sounds.back().Pan, 0);

  StereoOn = 1;
  SoundOn = 0;
  const size_t played = B->Sounds.size();
  // With SoundOn 0, neither routine plays or sets the pan, so the pan stays at the 0 that
  // PlayMenuSound left.
  PlaySound(3, 800);
  PlayMenuSound(3);
  EXPECT_EQ(B->Sounds.size(), played);
  EXPECT_EQ(explosion.Pan(), 0) << "with sound off not even the pan is set";
}

}  // namespace
}  // namespace shell
