// The torpedo and transport prompts, the grid rule, the transport check and closing a box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GButton.h"
#include "game/Game.h"
#include "game/Main.h"
#include "game/Sprites.h"
#include "game/Texts.h"
#include "tests/game/GameFixture.h"

namespace {

class PromptsTest : public gamefix::FlyingGameTest {
 protected:
  // A supply ship waiting at its station at (x, y).
  void SupplyShipAt(double x, double y) {
    // SpawnSpecialShip with the supply class sets CurrentSupplyShip, which is then moved and
    // marked as waiting; callers change InPosition afterwards when they need a ship still on its
    // way.
    SpawnSpecialShip(&TFriendSupplyShipClass);
    CurrentSupplyShip->X = x;
    CurrentSupplyShip->Y = y;
    CurrentSupplyShip->InPosition = true;
  }
  // Opens the transport prompt, types the answer and lets the next frame close the box.
  void AnswerTransport(const std::string& answer) {
    // Typing the answer with a trailing carriage return submits it; the frame below closes the box
    // and applies the answer.
    ShowTransportDialog();
    Type(answer + "\r");
    // The ships must stand where the test put them while the box closes.
    Paused = 1;
    Frame();
    // Paused is set to 0 afterwards whatever it held before the call.
    Paused = 0;
  }
  [[nodiscard]] static std::vector<std::string> LineTexts() {
    std::vector<std::string> out;
    // Copies the texts in box order, so front and back are the first and last lines.
    for (const TLine& l : GameBox->Lines) out.push_back(l.Text);
    return out;
  }
  // Counts the engine's sprites whose class name is TPlayerPhotonTorpedo; each comparison adds 1
  // or 0.
  [[nodiscard]] static int32_t Torpedoes() {
    int32_t n = 0;
    TSpriteEngine& engine = Form1->DXSpriteEngine1.Engine;
    for (int32_t i = 0; i < engine.Count(); ++i)
      n += std::string(engine.Items(i)->ClassName()) == "TPlayerPhotonTorpedo";
    return n;
  }
};

TEST(GridPosTest, HalvesGoToTheEvenNeighbour) {
  // The pairs fit v / 40 rounded half to even: 20 gives 0.5 and goes to 0, 60 gives 1.5 and goes
  // to 2, 100 gives 2.5 and goes to 2, 380 gives 9.5 and goes to 10, and 25 gives 0.625 and rounds
  // to 1.
  const std::pair<double, int32_t> cases[] = {{380, 10}, {20, 0}, {60, 2}, {480, 12},
                                              {100, 2},  {25, 1}, {0, 0}};
  for (auto [v, g] : cases) EXPECT_EQ(GridPos(v), g) << v;
}

TEST_F(PromptsTest, TorpedoPromptWithAnInput) {
  ShowTorpedoDialog();
  ASSERT_EQ(Overlay, 1);
  EXPECT_EQ(GameBox->Background, &Form1->DXImageList1.Items(31));
  // The box is centred on x 400 using the fixture's SmallBoxSize.
  EXPECT_EQ(GameBox->Left, 400 - gamefix::SmallBoxSize.X / 2);
  const std::vector<std::string> lines = LineTexts();
  EXPECT_EQ(lines.front(), "Fire photon torpedo:");
  EXPECT_TRUE(GameBox->Lines.front().Bold);
  EXPECT_EQ(GameBox->Lines.front().Color, 0x333300u);
  EXPECT_EQ(GameBox->Lines.front().Size, 10);
  EXPECT_EQ(lines.back(), "Type angle (in degrees):");
  EXPECT_TRUE(GameBox->Lines.back().Bold);
  ASSERT_TRUE(GameBox->InputActive);
  // The torpedo prompt's input sits at (470, 309); the transport prompt's sits at (390, 349).
  EXPECT_EQ((TPoint{GameBox->Input.X, GameBox->Input.Y}), (TPoint{470, 309}));
  EXPECT_EQ(GameBox->Input.Mode, 1);
  EXPECT_TRUE(GameBox->CancelButton->Visible);
  // The torpedo prompt gives BoxKind 0, where the transport prompt gives 1 and the information
  // boxes 2.
  EXPECT_EQ(BoxKind, 0);
  EXPECT_EQ(PlayedEffects(), std::vector<int32_t>{6});
  // Controls stay off while the prompt is open.
  EXPECT_FALSE(Player->ControlsEnabled);
}

TEST_F(PromptsTest, TorpedoPromptOutOfTorpedoesAndCloaked) {
  Player->Torpedoes = 0;
  ToggleCloak();
  B->ClearRecords();
  ShowTorpedoDialog();
  const std::vector<std::string> lines = LineTexts();
  ASSERT_GE(lines.size(), 2u);
  // With no torpedoes and the ship cloaked, both refusals are listed, out-of-torpedoes second to
  // last and the cloak last, and the box takes no input and shows no cancel button.
  EXPECT_EQ(lines[lines.size() - 2], "Out of torpedos!!!");
  EXPECT_EQ(lines.back(), "Cannot fire any torpedo, while cloaked!!!");
  EXPECT_FALSE(GameBox->InputActive);
  EXPECT_FALSE(GameBox->CancelButton->Visible);
  // Enter alone closes the box on the next frame, and no torpedo sprite is created.
  Type("\r");
  Frame();
  EXPECT_EQ(Overlay, 0);
  EXPECT_EQ(Torpedoes(), 0);
  // The list matches the opening (6) and closing (7) effects seen in the other prompt tests.
  EXPECT_EQ(PlayedEffects(), (std::vector<int32_t>{6, 7}));
}

TEST_F(PromptsTest, TypedAngleFiresOneTorpedo) {
  // Each angle goes through the whole prompt: t opens it, the digits and Enter answer it, and two
  // frames pass before the count is checked.
  for (const char* angle : {"90", "0", "180"}) {
    const int32_t before = Player->GetTorpedoes();
    Type("t");
    Type(angle);
    Type("\r");
    Frame();
    Frame();
    // Each answer uses exactly one torpedo, and AnswerText keeps the typed angle.
    EXPECT_EQ(Player->GetTorpedoes(), before - 1) << angle;
    EXPECT_EQ(AnswerText, angle);
    EXPECT_EQ(TorpedoButton->Image, &Form1->DXImageList1.Items(21));
    EXPECT_TRUE(Player->ControlsEnabled);
  }
  // The three answers leave three torpedo sprites in the engine.
  EXPECT_EQ(Torpedoes(), 3);
}

TEST_F(PromptsTest, CancelFiresNothingButClosesTheBox) {
  // Paused is remembered so the check below shows cancelling leaves it as it was, unlike closing
  // an information box.
  const uint8_t paused = Paused;
  // The key and the angle are typed together; the frame then processes them, leaving the prompt
  // open with 45 in its input.
  Type("t45");
  Frame();
  B->ClearRecords();
  const TRect cancel = GameBox->CancelButton->Bounds;
  // The click lands one pixel inside the cancel button's top-left corner.
  Click(cancel.Left + 1, cancel.Top + 1);
  Frame();
  EXPECT_EQ(Overlay, 0);
  EXPECT_EQ(AnswerText, "");
  // Cancel fires nothing: the count stays at 15, only effect 7 is recorded and AnswerText stays
  // empty.
  EXPECT_EQ(Player->GetTorpedoes(), 15);
  EXPECT_EQ(PlayedEffects(), std::vector<int32_t>{7});
  EXPECT_EQ(TorpedoButton->Image, &Form1->DXImageList1.Items(21));
  EXPECT_EQ(Paused, paused);
  EXPECT_TRUE(Player->ControlsEnabled);
}

TEST_F(PromptsTest, TransportPromptShowsGridPositionsOnlyWhileTheShipWaits) {
  SupplyShipAt(100, 25);
  // The ship exists but is not yet waiting, so the prompt only reports that no supply ship is
  // present.
  CurrentSupplyShip->InPosition = false;
  ShowTransportDialog();
  EXPECT_EQ(LineTexts().back(), "No supply ship in the area!!!");
  EXPECT_FALSE(GameBox->InputActive);
  // While this box is open the transport button shows picture 24; handling the box puts back 23.
  EXPECT_EQ(TransportButton->Image, &Form1->DXImageList1.Items(24));
  GameBox->KeyPress(13);
  HandleGameBox();
  EXPECT_EQ(TransportButton->Image, &Form1->DXImageList1.Items(23));

  CurrentSupplyShip->InPosition = true;
  // GridPos turns (380, 480) into [10;12] and the ship's (100, 25) into [2;1]: 380/40 = 9.5 rounds
  // to 10, 480/40 = 12, 100/40 = 2.5 rounds to 2, 25/40 = 0.625 rounds to 1.
  Player->X = 380;
  Player->Y = 480;
  ShowTransportDialog();
  const std::vector<std::string> lines = LineTexts();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "Your position: [10;12]");
  EXPECT_EQ(lines[lines.size() - 2], "Supply ship position: [2;1]");
  EXPECT_EQ(lines.back(), "Type distance:");
  EXPECT_EQ((TPoint{GameBox->Input.X, GameBox->Input.Y}), (TPoint{390, 349}));
  EXPECT_EQ(BoxKind, 1);
}

TEST_F(PromptsTest, TransportAcceptsOneEitherSideOfTheDistance) {
  struct Case {
    double Px, Py, Sx, Sy;
    const char* Answer;
    bool Accepted;
  };
  // From [10;12] to [2;1] the steps are 8 and 11, a straight-line distance of sqrt(185), about
  // 13.6; answers 13 to 15 are accepted, 12 and 16 refused. With both ships on one spot the
  // distance is 0, so 0 and 1 pass and 2 fails.
  const Case cases[] = {
      {380, 480, 100, 25, "12", false}, {380, 480, 100, 25, "13", true},  {380, 480, 100, 25, "14", true},
      {380, 480, 100, 25, "15", true},  {380, 480, 100, 25, "16", false}, {200, 400, 200, 400, "0", true},
      {200, 400, 200, 400, "1", true},  {200, 400, 200, 400, "2", false},
  };
  for (const Case& c : cases) {
    SupplyShipAt(c.Sx, c.Sy);
    Player->X = c.Px;
    Player->Y = c.Py;
    // Hull, torpedoes, shield and score start low so an accepted transport shows as a refill to
    // 1020, 15 and 100 and a score of 1000.
    Player->Hull = 5;
    Player->Torpedoes = 1;
    Player->Shield = 3;
    Score = 0;
    B->ClearRecords();
    AnswerTransport(c.Answer);
    EXPECT_EQ(CurrentSupplyShip->Supplied, c.Accepted) << c.Answer;
    EXPECT_EQ(Score, c.Accepted ? 1000 : 0) << c.Answer;
    // An accepted transport records effect 2 after the prompt's 6 and 7.
    EXPECT_EQ(PlayedEffects(), c.Accepted ? (std::vector<int32_t>{6, 7, 2}) : (std::vector<int32_t>{6, 7}));
    EXPECT_EQ(Player->Hull, c.Accepted ? 1020 : 5);
    EXPECT_EQ(Player->Torpedoes, c.Accepted ? 15 : 1);
    EXPECT_EQ(Player->Shield, c.Accepted ? 100 : 3);
    // The ship is marked gone and checked out so the next case's SupplyShipAt spawns a new one.
    CurrentSupplyShip->Gone = true;
    CheckSpecialShipGone();
  }
}

TEST_F(PromptsTest, AnswerAfterTheSupplyShipHasGoneIsNotAccepted) {
  SupplyShipAt(200, 30);
  Player->X = 200;
  Player->Y = 30;
  ShowTransportDialog();
  // The answer 0 would match here, since both ships stand at (200, 30).
  Type("0\r");
  // The ship leaves and is freed before the answer is applied.
  CurrentSupplyShip->Gone = true;
  CheckSpecialShipGone();
  Form1->DXSpriteEngine1.Engine.Dead();
  // The frame closes the box but, with the ship freed, adds no score.
  Frame();
  EXPECT_EQ(Overlay, 0);
  EXPECT_EQ(Score, 0);

  // A destroyed supply ship, or a destroyed ship of the player's, takes no transport either.
  for (bool supplyDestroyed : {true, false}) {
    SupplyShipAt(200, 30);
    Score = 0;
    if (supplyDestroyed) {
      // TakeDamage(100000) destroys the chosen ship; a destroyed supply ship costs 500 points,
      // while a destroyed player ship leaves the score at 0, and in neither case is the ship
      // supplied.
      CurrentSupplyShip->TakeDamage(100000);
    } else {
      Player->TakeDamage(100000);
    }
    AnswerTransport("0");
    EXPECT_EQ(Score, supplyDestroyed ? -500 : 0);
    EXPECT_FALSE(CurrentSupplyShip->Supplied);
    CurrentSupplyShip->Gone = true;
    CheckSpecialShipGone();
  }
}

TEST_F(PromptsTest, ClosingAnInformationBoxResumesTheWorld) {
  // WelcomePending with Distance 20 lets the welcome box open within 5 frames, pausing the world
  // and taking the controls.
  WelcomePending = 1;
  Distance = 20;
  ASSERT_TRUE(RunUntil([] { return Overlay == 1; }, 5));
  EXPECT_EQ(Paused, 1);
  EXPECT_FALSE(Player->ControlsEnabled);
  Frame();
  const TRect ok = GameBox->OkButton->Bounds;
  B->ClearRecords();
  // The OK click lands one pixel inside the button; the next frame closes the box, clears Paused,
  // gives the controls back and records only effect 7.
  Click(ok.Left + 1, ok.Top + 1);
  Frame();
  EXPECT_EQ(Overlay, 0);
  EXPECT_EQ(Paused, 0);
  EXPECT_EQ(AnswerText, "");
  EXPECT_TRUE(Player->ControlsEnabled);
  EXPECT_EQ(PlayedEffects(), std::vector<int32_t>{7});
}

}  // namespace
