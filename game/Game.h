#pragma once
// Unit Game: a game from its start to its end, its frame and panel, the schedule runner, the
// in-game controls, prompts and mission texts.

#include <cstdint>

#include "platform/Backend.h"
#include "platform/Types.h"

// Starts a game (the new-game screen's Start spot, RestartGame).
void NewGame();
// Ends the running game and starts a new one / shows the main menu / asks to quit.
void RestartGame();
void ReturnToMenu();
void QuitGame();
// Pauses a running game when the application loses activation.
void PauseGame();
// One game frame.
void GameFrame(int32_t lagCount);
// The game's input routines (the main form routes here while playing).
void GameKeyPress(char key);
void GameMouseDown(TShiftState shift, TPoint p);
void GameMouseUp();
void GameMouseMove(TPoint p);
