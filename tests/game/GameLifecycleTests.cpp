// Starting, ending and re-entering a game; the pause on losing activation.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/GButton.h"
#include "game/Game.h"
#include "game/Main.h"
#include "game/Sprites.h"
#include "game/Texts.h"
#include "platform/App.h"
#include "tests/game/GameFixture.h"

namespace {

using gamefix::GameTest;

// Every test here starts with the program already running: the base fixture's SetUp runs first,
// then StartProgram, so StartProgram works in whatever state that fixture prepared.
class LifecycleTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartProgram();
  }
};

TEST_F(LifecycleTest, NewGameResetsTheGameAndPlacesTheButtons) {
  // A nonzero score before the start makes the reset to 0 observable; a score already at 0 would
  // pass without any reset.
  Score = 77;
  StartGameFromMenu();
  ASSERT_EQ(GameMode, 0);
  EXPECT_EQ(Overlay, 0);
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(SpecialShip, 2);
  EXPECT_EQ(ScrollHalted, 1);
  EXPECT_EQ(Distance, 0.0L);
  // The nine flags are summed in one check; with each flag 0 or 1, only a sum of 9 shows that
  // every mission text and introduction is queued again for the new game.
  EXPECT_EQ(WelcomePending + Sector2Pending + Sector1ClearedPending + GameCompletedPending +
                ShuttleIntroPending + DefiantIntroPending + AkiraIntroPending + SupplyIntroPending +
                InterpidIntroPending,
            9);
  // The ship is the first sprite, the star field the second.
  TSpriteEngine& engine = Form1->DXSpriteEngine1.Engine;
  // Guards the Items(0) and Items(1) lookups below, which would otherwise read past a shorter
  // engine list.
  ASSERT_GE(engine.Count(), 2);
  EXPECT_EQ(engine.Items(0), Player);
  // Background is cast so both sides of the comparison have the TSprite* type that Items returns.
  EXPECT_EQ(engine.Items(1), static_cast<TSprite*>(Background));
  EXPECT_TRUE(Player->LightShip);
  EXPECT_TRUE(Player->Warp);

  // Button is a reference to the owning unique_ptr because a unique_ptr cannot be copied into the
  // row; the loop reads through it to whatever button the pointer holds at that moment.
  struct Row {
    const std::unique_ptr<TGButton>& Button;
    int32_t Picture;
    TPoint At;
  };
  // The four menu buttons stand in one column at x 294, 40 pixels apart from y 200 to 320.
  const Row rows[] = {
      {TorpedoButton, 21, {425, 555}},      {TransportButton, 23, {610, 555}},
      {GameMenuButton, 25, {689, 98}},      {CloakButton, 18, {250, 548}},
      {ShieldsButton, 20, {336, 548}},      {WarpButton, 28, {264, 568}},
      {MenuNewGameButton, 45, {294, 200}},  {MenuResumeButton, 47, {294, 240}},
      {MenuMainMenuButton, 49, {294, 280}}, {MenuExitButton, 51, {294, 320}},
  };
  for (const Row& r : rows) {
    // The picture index is streamed into each failure message so a failing row can be told apart.
    EXPECT_EQ(r.Button->Image, &Form1->DXImageList1.Items(r.Picture)) << r.Picture;
    // The extra parentheses keep the comma inside the braced TPoint from splitting the macro's
    // arguments.
    EXPECT_EQ((TPoint{r.Button->X, r.Button->Y}), r.At) << r.Picture;
  }
}

TEST_F(LifecycleTest, HeavyShipWhenChosen) {
  // ShipChoice 1 gives the heavy ship, whose width must match the fixture's HeavyShipSize.
  ShipChoice = 1;
  NewGame();
  EXPECT_FALSE(Player->LightShip);
  EXPECT_EQ(Player->Width, gamefix::HeavyShipSize.X);
}

TEST_F(LifecycleTest, MusicFollowsMusicOn) {
  MusicOn = 1;
  NewGame();
  // With MusicOn 1, starting a game records just -1, and the single entry of DXWaveList2 is
  // playing once and looped.
  EXPECT_EQ(PlayedEffects(), std::vector<int32_t>{-1});
  EXPECT_TRUE(Form1->DXWaveList2.Items(0).Looped());
  EXPECT_EQ(Form1->DXWaveList2.Items(0).PlayingCount(), 1);
  ReturnToMenu();
  // Returning to the menu stops that entry, so its playing count drops from 1 to 0.
  EXPECT_EQ(Form1->DXWaveList2.Items(0).PlayingCount(), 0);

  MusicOn = 0;
  B->ClearRecords();
  NewGame();
  RestartGame();
  // With MusicOn 0, neither the new start nor the restart records -1.
  for (int32_t e : PlayedEffects()) EXPECT_NE(e, -1);
}

TEST_F(LifecycleTest, EndingRaisesTheBestScoreOnlyWhenAbove) {
  struct Case {
    int32_t Best, Score;
    int32_t BestAfter;
    uint8_t NewBest;
  };
  // The three cases show a strict comparison: a score equal to the best (100 against 100) and a
  // negative score leave the best at 100 with no flag, while 101 raises it to 101 and sets
  // NewBestScore.
  for (const Case& c : {Case{100, 100, 100, 0}, Case{100, -400, 100, 0}, Case{100, 101, 101, 1}}) {
    BestScore = c.Best;
    // NewBestScore is cleared each round so a flag set by an earlier case cannot satisfy a later
    // one.
    NewBestScore = 0;
    NewGame();
    Score = c.Score;
    ReturnToMenu();
    EXPECT_EQ(BestScore, c.BestAfter) << c.Score;
    EXPECT_EQ(NewBestScore, c.NewBest) << c.Score;
    // Whatever the score, ending the game leaves GameMode at 1.
    EXPECT_EQ(GameMode, 1);
  }
}

TEST_F(LifecycleTest, RestartComparesTheOldScoreBeforeResetting) {
  NewGame();
  Score = 500;
  // A best of 500 can only appear if RestartGame compares the old score before zeroing it;
  // comparing after the reset would see 0.
  RestartGame();
  EXPECT_EQ(BestScore, 500);
  EXPECT_EQ(NewBestScore, 1);
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(GameMode, 0);
  // After the restart the new ship is again the engine's first sprite.
  EXPECT_EQ(Form1->DXSpriteEngine1.Engine.Items(0), Player);
}

TEST_F(LifecycleTest, UnreadablePlayPicturesGiveAnErrorBoxAndTheMenu) {
  WritePlayPictures(20);
  // Truncate the archive so that it cannot be read.
  std::filesystem::resize_file("Data/GGraphics.dxg", 100);
  StartGameFromMenu();
  // Exactly one error box is expected; GameMode stays 1 and the engine holds no sprites, so no
  // part of the game is left built.
  ASSERT_EQ(B->Boxes.size(), 1u);
  EXPECT_EQ(B->Boxes[0].Caption, "Vorkhan Sarveth: Error");
  EXPECT_FALSE(B->Boxes[0].Text.empty());
  EXPECT_EQ(GameMode, 1);
  EXPECT_EQ(Form1->DXSpriteEngine1.Engine.Count(), 0);
  Frames(3);  // the menu runs on
  EXPECT_EQ(GameMode, 1);
}

TEST_F(LifecycleTest, ReenterPlayerPutsTheShipBelowRefilled) {
  NewGame();
  Player->Hull = 3;
  Player->Torpedoes = 0;
  Player->Shield = 1;
  Player->Warp = true;
  ArrivalDone = 1;
  ReenterPlayer();
  EXPECT_EQ(ArrivalDone, 0);
  // The ship is centred on x 400 using integer halving of its width, and its top is set its own
  // height below y 600.
  EXPECT_EQ(Player->X, 400 - gamefix::LightShipSize.X / 2);
  EXPECT_EQ(Player->Y, gamefix::LightShipSize.Y + 600);
  // The low values set above make the refill visible: hull 3 becomes 1020, torpedoes 0 become 15,
  // shield 1 becomes 100, and ArrivalDone is cleared.
  EXPECT_EQ(Player->Hull, 1020);
  EXPECT_EQ(Player->Torpedoes, 15);
  EXPECT_EQ(Player->Shield, 100);
  // Warp, already true, stays true.
  EXPECT_TRUE(Player->Warp);
}

TEST_F(LifecycleTest, LosingActivationCancelsAPromptAndOpensTheMenu) {
  struct Case {
    std::string Key;
    const std::unique_ptr<TGButton>* Button;
    int32_t Picture;  // the button's picture again
  };
  StartAndFlyIn();
  // Each case opens a prompt by its key, t for the torpedo prompt and r for the transport prompt,
  // and later checks that the button is back on the given picture.
  for (const Case& c : {Case{"t", &TorpedoButton, 21}, Case{"r", &TransportButton, 23}}) {
    SCOPED_TRACE(c.Key);
    Type(c.Key);
    Frame();
    ASSERT_EQ(Overlay, 1);
    ASSERT_FALSE(Player->ControlsEnabled);
    // A half-typed answer of 90 sits in the box when activation is lost; the unchanged torpedo
    // count and score below show it is dropped, not applied.
    Type("90");
    B->ClearRecords();
    const int32_t torpedoes = Player->GetTorpedoes();
    const int32_t score = Score;
    // One frame with activation lost moves Overlay from the prompt (1) to the menu (2), sets
    // Paused, gives control back and records effect 6 once.
    B->PushActivate(false);
    Frame();
    EXPECT_EQ(Overlay, 2);
    EXPECT_EQ(Paused, 1);
    EXPECT_EQ((*c.Button)->Image, &Form1->DXImageList1.Items(c.Picture));
    EXPECT_TRUE(Player->ControlsEnabled);
    EXPECT_EQ(Player->GetTorpedoes(), torpedoes);
    EXPECT_EQ(Score, score);
    EXPECT_EQ(PlayedEffects(), std::vector<int32_t>{6});

    // With the menu already open nothing more happens.
    B->ClearRecords();
    // Calling PauseGame again while the menu is open changes nothing and records no effect.
    PauseGame();
    EXPECT_EQ(Overlay, 2);
    EXPECT_TRUE(PlayedEffects().empty());
    ToggleGameMenu();  // closed again for the next prompt
    B->PushActivate(true);
    // Activation comes back and a frame runs so Overlay is 0 again before the next case opens its
    // prompt.
    Frame();
    ASSERT_EQ(Overlay, 0);
  }
}

TEST_F(LifecycleTest, LosingActivationLeavesAnInformationBoxOpen) {
  StartAndFlyIn();
  // Runs at most 200 frames until a box opens; BoxKind 2 is the kind these tests see for
  // information boxes.
  ASSERT_TRUE(RunUntil([] { return Overlay == 1; }, 200));
  ASSERT_EQ(BoxKind, 2);
  TMessageBox* box = GameBox.get();
  PauseGame();
  EXPECT_EQ(Overlay, 1);
  // The same pointer shows the box was neither freed nor replaced; only Paused changes.
  EXPECT_EQ(GameBox.get(), box);
  EXPECT_EQ(Paused, 1);
}

TEST_F(LifecycleTest, EveryWayOfFreeingTheBoxLeavesGameBoxEmpty) {
  struct Case {
    std::string Name;
    void (*Close)();
  };
  StartAndFlyIn();
  NoTexts();
  // The game's end comes last: it starts a new game.
  const Case cases[] = {
      {"answered",
       [] {
         // Key 13 is Enter; HandleGameBox then acts on the answered box, after which GameBox must
         // be empty.
         GameBox->KeyPress(13);
         HandleGameBox();
       }},
      {"cancelled by the pause",
       [] {
         // PauseGame cancels the prompt and opens the menu, and ToggleGameMenu closes that menu so
         // Overlay returns to 0.
         PauseGame();
         ToggleGameMenu();
       }},
      {"freed with the game", [] { RestartGame(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case opens a fresh torpedo prompt with t and one frame before closing it its own way.
    Type("t");
    Frame();
    ASSERT_EQ(Overlay, 1);
    ASSERT_NE(GameBox, nullptr);
    c.Close();
    EXPECT_EQ(Overlay, 0);
    EXPECT_EQ(GameBox, nullptr);
  }
}

}  // namespace
