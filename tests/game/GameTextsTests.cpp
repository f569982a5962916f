// The mission texts and ship introductions: box, texts in order, styles and spaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Main.h"
#include "game/Texts.h"
#include "tests/game/GameFixture.h"

namespace {

// Every test opens a box through a Show function and reads it back through Runs.
class MissionTextsTest : public gamefix::StartedGameTest {
 protected:
  // The box's lines as runs: consecutive lines of one style joined (the wrap keeps every
  // character), a space line as "<N>", each run prefixed with "B:" when bold.
  [[nodiscard]] static std::vector<std::string> Runs() {
    // Example: a bold title line, a space line of size 15 and wrapped plain body lines give
    // {"B:title", "<15>", "body"}.
    std::vector<std::string> out;
    bool lastBold = false;
    bool open = false;
    for (const TLine& l : GameBox->Lines) {
      // Every line of every box is expected in this one colour.
      EXPECT_EQ(l.Color, 0x333300u);
      // An empty line of size 10 does not count as a space; it falls through and adds nothing to
      // the open run.
      if (l.Text.empty() && l.Size != 10) {
        out.push_back("<" + std::to_string(l.Size) + ">");
        // Closing the run makes the first text line after a space start a new entry.
        open = false;
        continue;
      }
      EXPECT_EQ(l.Size, 10);
      // Joining needs both an open run and the same boldness, so a bold line after a plain one
      // starts a new entry even with no space between.
      if (open && l.Bold == lastBold) {
        out.back() += l.Text;
      } else {
        // Bold runs carry the "B:" prefix; plain runs carry none.
        out.push_back((l.Bold ? "B:" : "") + l.Text);
      }
      lastBold = l.Bold;
      open = true;
    }
    return out;
  }
};

TEST_F(MissionTextsTest, ShortTextsHaveABoldTitleASpaceAndTheirBody) {
  struct Case {
    void (*Show)();
    int32_t Picture;
    std::vector<std::string> Runs;
  };
  // Each case gives the Show function, the picture index the box must use and its expected runs;
  // adjacent string literals join with nothing between, so "to the " and "next " form one
  // continuous body exactly as the wrapped lines join.
  const Case cases[] = {
      {ShowSector1ClearedText,
       32,
       {"B:Sector1 cleared", "<15>",
        "Congratulations, you have quietly destroyed many of your enemies, now it is time for move to the "
        "next "
        "sector, closer to federation headquarters. You have proven your skills, now you could experience "
        "yourself in greater battle.Press Warp and fly to the next misson..."}},
      {ShowSector2Text,
       32,
       {"B:Sector2", "<15>",
        "Many of star fleet commanders become dissatisfied with fact, that their ships, which has been "
        "sended to "
        "this area, are not responding. So federation has decided to send numerous reinforcements to this "
        "sector. You cannot retreat now, only chance to survival is dead of your enemies.Cardassians will "
        "help "
        "you again, but they had not many ships around here, so you must more economize with your photon "
        "torpedos and of cause be more careful about your ship.Win or die with honor!"}},
      {ShowGameCompletedText,
       32,
       {"B:Game completed", "<15>",
        "You have destroyed whole foremost federation fleet, your bravery and abilities amazed other vorkhan "
        "houses and they will join you. Vorkhans will be able now to defeat the federation. Activate warp "
        "for "
        "return to your base and enjoy the victory."}},
      {ShowShuttleIntro,
       31,
       {"B:Federation Shuttle", "<15>",
        "Your sensors have spotted a federation shuttle. A small non-combat ship. You are ordered to destroy "
        "as "
        "much shuttles, as you can, before they could inform other-bigger ships about your presence in this "
        "sector."}},
      {ShowDefiantIntro,
       31,
       {"B:Federation Defiant", "<15>",
        "Defiant class is a powerful ship, attested in battles with the Borgs. Be ware of photon torpedos, "
        "which "
        "could defiant endanger you with."}},
      {ShowAkiraIntro,
       31,
       {"B:Federation Akira", "<15>",
        "Akira class is a versatile light crusier. This ship dispose of relatively large gunpower and owing "
        "to "
        "good construction, it is also very resistant."}},
      {ShowSupplyShipIntro,
       31,
       {"B:Cardassian supply ship", "<15>",
        "Cardassians kept their word and they are sending you a first supply ship. Do not attack it! The "
        "ship "
        "cannot delay too long, so you will have to quick calculate approximate distance between you and "
        "supply "
        "ship for transport of supplies."}},
      {ShowInterpidIntro,
       31,
       {"B:Federation Interpid", "<15>",
        "Interpid class is a small but very operative federation crusier, which could cause you many "
        "troubles. "
        "You practically cannot destroy it with face to face attack, use your cloak to move pass the "
        "Interpid "
        "and find good shooting position."}},
  };
  for (const Case& c : cases) {
    // Sector and completion texts use picture 32 and the introductions 31; every one is an
    // information box (BoxKind 2) with no input and no cancel button.
    c.Show();
    ASSERT_EQ(Overlay, 1);
    EXPECT_EQ(BoxKind, 2);
    EXPECT_EQ(GameBox->Background, &Form1->DXImageList1.Items(c.Picture));
    EXPECT_EQ(Runs(), c.Runs);
    EXPECT_FALSE(GameBox->InputActive);
    EXPECT_FALSE(GameBox->CancelButton->Visible);
    // Enter closes each box before the next case; AnswerText stays empty since no input was taken.
    GameBox->KeyPress(13);
    HandleGameBox();
    EXPECT_EQ(AnswerText, "");
  }
}

TEST_F(MissionTextsTest, WelcomeWithItsStoryAndControls) {
  ShowWelcomeText();
  EXPECT_EQ(GameBox->Background, &Form1->DXImageList1.Items(32));
  // The welcome gives seven runs: bold title, a 15 space, the story, a 50 space, the bold Controls
  // heading, another 15 space, and the control lines joined as one bold run.
  const std::vector<std::string> runs = Runs();
  ASSERT_EQ(runs.size(), 7u);
  EXPECT_EQ(runs[0], "B:Welcome to the game: Vorkhan Sarveth...");
  EXPECT_EQ(runs[1], "<15>");
  // rfind from position 0 only matches at the start, so this is a starts-with test; the story's
  // middle is not compared.
  EXPECT_EQ(runs[2].rfind("You are a captain of a one ship from the vorkhan fleet.", 0), 0u);
  EXPECT_TRUE(runs[2].ends_with("the victory of your house depends on you...Win or die with honor!!!"));
  EXPECT_EQ(runs[3], "<50>");
  EXPECT_EQ(runs[4], "B:Controls:");
  EXPECT_EQ(runs[5], "<15>");
  // Each control line is one line of the fixed-pitch font, its dots in one column.
  const std::vector<std::string> controls = {"Player move    ...... arrows (A,S,D,W)",
                                             "Fire phaser    ...... left mouse",
                                             "Fire torpedo   ...... T",
                                             "Cloak ship     ...... C",
                                             "Enable shields ...... right mouse (H)",
                                             "Transport      ...... R",
                                             "Game menu      ...... ESC (M)"};
  // The controls are the box's last seven lines, one line each, so they are read from the end.
  const size_t n = GameBox->Lines.size();
  ASSERT_GE(n, controls.size());
  for (size_t i = 0; i < controls.size(); ++i) {
    const TLine& line = GameBox->Lines[n - controls.size() + i];
    EXPECT_EQ(line.Text, controls[i]);
    EXPECT_TRUE(line.Bold);
    // Every label is padded to 15 characters, so the first dot is at index 15: "Fire torpedo" has
    // 12 characters and 3 spaces.
    EXPECT_EQ(line.Text.find('.'), 15u);
  }
}

}  // namespace
