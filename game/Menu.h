#pragma once
// Unit Menu: the main menu's five screens, their hot spots, and the centred menu sound.

#include <cstdint>

#include "platform/Types.h"

// The screen shown: 0 main, 1 options, 2 info, 3 new game, 4 best score.
extern uint8_t MenuScreen;
// The main-screen item under the pointer: 0 options, 1 info, 2 new game, 3 best score, 4 quit, 5 none.
extern uint8_t MenuHover;

// Plays effect `index` once, centred, when sound is on.
void PlayMenuSound(int32_t index);
// Enters the menu on its main screen and loads "Data\MGraphics.dxg" (a failure reaches the caller).
void ShowMainMenu();
// Draws the screen that MenuScreen names.
void MenuFrame();
// The five screens.
void DrawMainScreen();
void DrawOptionsScreen();
void DrawInfoScreen();
void DrawNewGameScreen();
void DrawBestScoreScreen();
// A press of any mouse button at p: the first hot spot of the screen that holds p acts.
void MenuMouseDown(TPoint p);
// Updates MenuHover (main screen) and CursorHot for the pointer at p.
void MenuMouseMove(TPoint p);
