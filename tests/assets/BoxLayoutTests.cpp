// Every text box of the game, filled by the game's own routines over the built play pictures and
// laid out by the text box's rules: the text stays on the box's light plate, above OK and Cancel,
// and each prompt's last line stands level with its input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "game/Game.h"
#include "game/Main.h"
#include "game/Sprites.h"
#include "game/Texts.h"
#include "platform/Text.h"
#include "platform/backend/Headless.h"

namespace {

class BoxLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    FOldDir = old;
    // The game reads "Data\GGraphics.dxg" relative to its folder.
    ASSERT_EQ(chdir(STARFRAY_DIST_DIR), 0);
    UseHeadlessBackend();
    SoundOn = 0;
    MusicOn = 0;
    Form1 = std::make_unique<TForm1>();
    if (Form1->DXDraw1.Surface().Width() == 0) Form1->DXDraw1.Surface().SetSize(800, 600);
    ShipChoice = 1;
    NewGame();
    ASSERT_NE(Player, nullptr);
    ASSERT_EQ(Form1->DXImageList1.Count() >= 54, true);
  }
  void TearDown() override {
    Overlay = 0;
    EndGame();
    Form1.reset();
    ASSERT_EQ(chdir(FOldDir.c_str()), 0);
  }

  // Opens one box through `show` and checks its layout; returns the last line's top edge.
  int32_t Check(const std::string& what, const std::function<void()>& show) {
    SCOPED_TRACE(what);
    Overlay = 0;
    show();
    EXPECT_EQ(Overlay, 1);
    if (Overlay != 1 || !GameBox) return -1;
    const int32_t last = CheckBox(*GameBox);
    GameBox.reset();
    Overlay = 0;
    return last;
  }

  // Lays the box's lines out as its Draw does and checks every line against the box and buttons.
  static int32_t CheckBox(TMessageBox& box) {
    EXPECT_GE(box.Left, 0);
    EXPECT_GE(box.Top, 0);
    EXPECT_LE(box.Left + box.Width, 800);
    EXPECT_LE(box.Top + box.Height, 600);
    const int32_t buttonsTop = box.OkButton->Y;
    EXPECT_EQ(box.CancelButton->Y, buttonsTop);
    TSurface scratch(8, 8);
    TCanvas canvas(scratch);
    int32_t y = box.Top + box.Margin, last = y;
    for (const TLine& line : box.Lines) {
      y += box.LineSpacing;
      canvas.Font.Name = "Courier New";
      canvas.Font.Size = line.Size;
      canvas.Font.Bold = line.Bold;
      if (!line.Text.empty()) {
        const TPoint e = canvas.TextExtent(line.Text);
        const int32_t x = box.Left + box.Margin;
        EXPECT_LE(x + e.X, box.Left + box.Width - 10) << "too wide: \"" << line.Text << "\"";
        EXPECT_LE(y + e.Y, buttonsTop) << "runs into the buttons: \"" << line.Text << "\"";
        last = y;
      }
      y += line.Size;
    }
    if (box.InputActive) {
      canvas.Font.Bold = false;
      canvas.Font.Size = box.Input.Size;
      const TPoint e = canvas.TextExtent("888888|");
      EXPECT_LE(box.Input.X + e.X, box.Left + box.Width - 10) << "input too wide";
      EXPECT_LE(box.Input.Y + e.Y, buttonsTop) << "input runs into the buttons";
      EXPECT_EQ(box.Input.Y, last) << "the input stands level with the last line";
    }
    return last;
  }

  std::string FOldDir;
};

TEST_F(BoxLayout, MissionTextsAndIntroductions) {
  Check("welcome", ShowWelcomeText);
  Check("sector 1 cleared", ShowSector1ClearedText);
  Check("sector 2", ShowSector2Text);
  Check("game completed", ShowGameCompletedText);
  Check("shuttle", ShowShuttleIntro);
  Check("Defiant", ShowDefiantIntro);
  Check("Akira", ShowAkiraIntro);
  Check("supply ship", ShowSupplyShipIntro);
  Check("Interpid", ShowInterpidIntro);
}

TEST_F(BoxLayout, PromptsPutTheirLastLineLevelWithTheInput) {
  CloakOn = 0;
  EXPECT_EQ(Check("torpedo angle", ShowTorpedoDialog), 309);
  CloakOn = 1;
  Player->Torpedoes = 0;
  Check("no torpedoes, cloaked", ShowTorpedoDialog);
  CloakOn = 0;
  SpecialShip = 2;
  Check("no supply ship", ShowTransportDialog);
  auto* supply = new TFriendSupplyShip(&Form1->DXSpriteEngine1.Engine);
  supply->X = 380;
  supply->Y = 40;
  supply->InPosition = true;
  CurrentSupplyShip = supply;
  SpecialShip = 1;
  Player->X = 390;
  Player->Y = 480;
  EXPECT_EQ(Check("transport distance", ShowTransportDialog), 349);
  SpecialShip = 2;
}

TEST_F(BoxLayout, BestScoreQuestion) {
  ShowBestScoreDialog();
  ASSERT_NE(BestScoreBox, nullptr);
  CheckBox(*BestScoreBox);
  EXPECT_TRUE(BestScoreBox->CancelButton->Visible);
  BestScoreBox.reset();
  GameMode = 0;
}

}  // namespace
