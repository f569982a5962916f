// Unit Game: the four mission texts and the five ship introductions.
#include <initializer_list>

#include "game/Game.h"
#include "game/Texts.h"

namespace {

// The common form of the eight short texts: a bold title, a space of 15, regular body texts.
void ShowInfo(uint8_t large, const char* title, std::initializer_list<const char*> body) {
  // Expects Overlay to be 0, as RunSchedule checks before showing a text: only then does
  // OpenGameBox make the box, disable the player's controls and set Overlay to 1, and the lines
  // below write into whatever GameBox holds.
  OpenGameBox(large);
  GameBox->SetFontSize(10);
  GameBox->SetBold(true);
  GameBox->SetFontColor(BoxTextColor);
  GameBox->AddText(title);
  GameBox->AddSpace(15);
  GameBox->SetBold(false);
  // Each body text gets its own AddText call, in list order, with no space between them.
  for (const char* text : body) GameBox->AddText(text);
  // Kind 2 marks an information box: on closing, ApplyAnswer reads no number from it because it
  // acts only on kinds 0 and 1, and HandleGameBox clears the Paused that RunSchedule set when the
  // text opened.
  BoxKind = 2;
}

// OpenGameBox takes 0 as the small background and any other value as the large one.
constexpr uint8_t SmallBox = 0;
constexpr uint8_t LargeBox = 1;

}  // namespace

// Written out rather than through ShowInfo because after the body it adds a second bold part, the
// controls, set apart by a space of 50.
void ShowWelcomeText() {
  OpenGameBox(LargeBox);
  GameBox->SetFontSize(10);
  GameBox->SetBold(true);
  GameBox->SetFontColor(BoxTextColor);
  GameBox->AddText("Welcome to the game: Vorkhan Sarveth...");
  GameBox->AddSpace(15);
  GameBox->SetBold(false);
  GameBox->AddText(
      "You are a captain of a one ship from the vorkhan fleet. Your house guiled the federation and other "
      "vorkhans. You are the only survival from squadron, which was sended to ambush the federation fleet. "
      "Now "
      "you must face against superiority of federation ships. Cardassians, whose are in this area, have "
      "promised us to help you with resupply, so do not shoot on them! Use your shields for protection, "
      "cloak "
      "for sneak attack and weapons to destroy as much enemy ships as is possible, the victory of your house "
      "depends on you...");
  GameBox->AddText("Win or die with honor!!!");
  GameBox->AddSpace(50);
  GameBox->SetBold(true);
  GameBox->AddText("Controls:");
  GameBox->AddSpace(15);
  // Label padded to 15, six dots, a blank, the keys: the dots line up in the fixed-pitch font.
  for (const char* line :
       {"Player move    ...... arrows (A,S,D,W)", "Fire phaser    ...... left mouse",
        "Fire torpedo   ...... T", "Cloak ship     ...... C", "Enable shields ...... right mouse (H)",
        "Transport      ...... R", "Game menu      ...... ESC (M)"})
    GameBox->AddText(line);
  // Same kind as ShowInfo's boxes, so closing it unpauses the game and gives the player back
  // control.
  BoxKind = 2;
}

void ShowSector1ClearedText() {
  // The schedule shows this at 17000 as a sector end, which also arms the warp button and halts
  // the scrolling, so the warp the text asks for is ready.
  ShowInfo(
      LargeBox, "Sector1 cleared",
      {"Congratulations, you have quietly destroyed many of your enemies, now it is time for move to the "
       "next sector, closer to federation headquarters. You have proven your skills, now you could "
       "experience yourself in greater battle.",
       "Press Warp and fly to the next misson..."});
}

void ShowSector2Text() {
  // Due at 17015 in the schedule, 15 past the Sector1 end text.
  ShowInfo(
      LargeBox, "Sector2",
      {"Many of star fleet commanders become dissatisfied with fact, that their ships, which has been "
       "sended to this area, are not responding. So federation has decided to send numerous reinforcements "
       "to this sector. You cannot retreat now, only chance to survival is dead of your enemies.",
       "Cardassians will help you again, but they had not many ships around here, so you must more "
       "economize with your photon torpedos and of cause be more careful about your ship.",
       "Win or die with honor!"});
}

void ShowGameCompletedText() {
  // Also a sector end in the schedule, at 27700.
  ShowInfo(
      LargeBox, "Game completed",
      {"You have destroyed whole foremost federation fleet, your bravery and abilities amazed other vorkhan "
       "houses and they will join you. Vorkhans will be able now to defeat the federation. Activate warp for "
       "return to your base and enjoy the victory."});
}

void ShowShuttleIntro() {
  // The five ship introductions use the small box; the four mission texts use the large one.
  ShowInfo(
      SmallBox, "Federation Shuttle",
      {"Your sensors have spotted a federation shuttle. A small non-combat ship. You are ordered to destroy "
       "as much shuttles, as you can, before they could inform other-bigger ships about your presence in "
       "this sector."});
}

void ShowDefiantIntro() {
  ShowInfo(
      SmallBox, "Federation Defiant",
      {"Defiant class is a powerful ship, attested in battles with the Borgs. Be ware of photon torpedos, "
       "which could defiant endanger you with."});
}

void ShowAkiraIntro() {
  ShowInfo(
      SmallBox, "Federation Akira",
      {"Akira class is a versatile light crusier. This ship dispose of relatively large gunpower and owing "
       "to good construction, it is also very resistant."});
}

void ShowSupplyShipIntro() {
  // The distance is typed in the transport prompt, which accepts an answer within 1 of the rounded
  // grid distance: for grid offsets of 3 and 4 the distance is 5, so 4, 5 or 6 is taken.
  ShowInfo(
      SmallBox, "Cardassian supply ship",
      {"Cardassians kept their word and they are sending you a first supply ship. Do not attack it! The "
       "ship cannot delay too long, so you will have to quick calculate approximate distance between you "
       "and supply ship for transport of supplies."});
}

void ShowInterpidIntro() {
  ShowInfo(
      SmallBox, "Federation Interpid",
      {"Interpid class is a small but very operative federation crusier, which could cause you many "
       "troubles. You practically cannot destroy it with face to face attack, use your cloak to move pass "
       "the Interpid and find good shooting position."});
}
