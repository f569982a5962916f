// Unit Game. Until the playing code lands these do nothing.
#include "game/Game.h"

void NewGame() {}
void RestartGame() {}
void ReturnToMenu() {}
void QuitGame() {}
void PauseGame() {}
void GameFrame(int32_t) {}
void GameKeyPress(char) {}
void GameMouseDown(TShiftState, TPoint) {}
void GameMouseUp() {}
void GameMouseMove(TPoint) {}
