#pragma once
// Every item of the four archives and of the pointer pictures, by the index the game addresses it
// with. The asset builder puts each item at its index here, so the order it writes and the order the
// game reads are one list. Self-contained, so the builder includes it without linking the game.

#include <cstdint>

// The play pictures ("Data\GGraphics.dxg"), loaded while a game runs or the best-score box is open.
namespace play {
enum : int32_t {
  // The player's ships, three pictures each in this order: plain, cloaked, shields.
  HeavyShip = 0,
  HeavyShipCloaked = 1,
  HeavyShipShields = 2,
  LightShip = 3,
  LightShipCloaked = 4,
  LightShipShields = 5,
  Shuttle = 6,
  Defiant = 7,
  Akira = 8,
  Interpid = 9,
  SupplyShip = 10,
  PlayerPhaser = 11,
  InterpidBeam = 12,
  PlayerTorpedo = 13,
  EnemyTorpedo = 14,
  Stars = 15,
  Explosion = 16,  // nine patterns: the owners of exploding sprites wait for the rest on 8
  CloakOn = 17,
  CloakOff = 18,
  ShieldsOn = 19,
  ShieldsOff = 20,
  Torpedo = 21,
  TorpedoOpen = 22,
  Transport = 23,
  TransportOpen = 24,
  GameMenu = 25,
  GameMenuOpen = 26,
  WarpArmed = 27,
  WarpIdle = 28,
  Ok = 29,
  Cancel = 30,
  BoxSmall = 31,
  BoxLarge = 32,
  HudPlate = 33,
  HudCrest = 34,
  TopRight = 35,
  RightRail = 36,
  BottomPanel = 37,
  EnergyFrame = 38,
  ShieldFrame = 39,
  HullFrame = 40,
  EnergyFill = 41,
  ShieldFill = 42,
  HullFill = 43,
  GameMenuPanel = 44,
  // The in-game menu's buttons, each followed by its highlighted picture.
  MenuNewGame = 45,
  MenuNewGameHot = 46,
  MenuResume = 47,
  MenuResumeHot = 48,
  MenuMainMenu = 49,
  MenuMainMenuHot = 50,
  MenuExit = 51,
  MenuExitHot = 52,
  Emblem = 53,
  Count = 54
};
}  // namespace play

// The menu pictures ("Data\MGraphics.dxg"), loaded while the main menu is shown.
namespace menu {
enum : int32_t {
  HighlightNewGame = 0,
  HighlightBestScore = 1,
  HighlightOptions = 2,
  HighlightQuit = 3,
  HighlightInfo = 4,
  CheckOff = 5,
  CheckOn = 6,
  MainScreen = 7,
  OptionsScreen = 8,
  BestScoreScreen = 9,
  InfoScreen = 10,
  NewGameScreen = 11,
  Count = 12
};
}  // namespace menu

// The pointer pictures, built into the program (see game/CursorPictures.h).
namespace pointer {
enum : int32_t { Cursor = 0, CursorRed = 1, Count = 2 };
}  // namespace pointer

// The sound effects ("Data\Sound.dxw").
namespace effect {
enum : int32_t {
  Phaser = 0,
  TorpedoLaunch = 1,
  Transport = 2,
  Explosion = 3,
  Toggle = 4,  // cloak, shields and the menu's boxes
  Spare = 5,   // not played
  Open = 6,
  Close = 7,  // also confirms
  Warp = 8,
  Count = 9
};
}  // namespace effect

// The music ("Data\Music.dxw").
namespace music {
enum : int32_t { Space = 0, Count = 1 };
}  // namespace music
