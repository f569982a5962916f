#pragma once
// Unit Game: a game from its start to its end, its frame and panel, the schedule runner, the
// in-game controls, prompts and mission texts.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/Types.h"

class TPlayer;
class TBackground;
class TEnemyInterpid;
class TFriendSupplyShip;
class TMessageBox;
class TGButton;
struct TSpriteClass;

// --- unit variables, in declared order
extern TPlayer* Player;          // the player's ship of the running game; owned by the sprite engine
extern TBackground* Background;  // the star field of the running game; owned by the sprite engine
// The Interpid present, valid only while SpecialShip is 0; owned by the sprite engine.
extern TEnemyInterpid* CurrentInterpid;
// The supply ship present, valid only while SpecialShip is 1; owned by the sprite engine.
extern TFriendSupplyShip* CurrentSupplyShip;
extern uint8_t Overlay;                       // 0 nothing open, 1 GameBox open, 2 in-game menu open
extern std::unique_ptr<TMessageBox> GameBox;  // the open text box while Overlay is 1, else none
extern uint8_t WelcomePending;                // the welcome text (distance 15) is still to be shown
extern uint8_t Sector2Pending;                // the second-sector text (17015) is still to be shown
extern uint8_t Sector1ClearedPending;  // the first-sector-cleared text (17000); 0 arms its warp-out wait
extern uint8_t GameCompletedPending;   // the game-completed text (27700); 0 arms the end-of-game wait
extern uint8_t BoxKind;         // kind of the open box: 0 torpedo prompt, 1 transport prompt, 2 information
extern std::string AnswerText;  // the answer typed in the box that closed last
extern long double Distance;    // distance flown, compared with the schedule rows' Time
extern int32_t StartFrames;     // unpaused schedule runs counted from the start, stopping at 11
extern uint8_t ScrollHalted;    // non-zero: the distance does not grow
extern int32_t NextSpawnRow;    // index of the next row of SpawnTable
extern int32_t NextSpecialRow;  // index of the next row of SpecialTable
extern uint8_t SpecialShip;     // 0 an Interpid present, 1 the supply ship present, 2 none
// The ten buttons exist from CreateButtons to FreeButtons.
extern std::unique_ptr<TGButton> TorpedoButton;       // panel: the torpedo prompt
extern std::unique_ptr<TGButton> TransportButton;     // panel: the transport prompt
extern std::unique_ptr<TGButton> GameMenuButton;      // top right: opens the in-game menu
extern std::unique_ptr<TGButton> CloakButton;         // panel: cloak toggle
extern std::unique_ptr<TGButton> ShieldsButton;       // panel: shields toggle
extern std::unique_ptr<TGButton> WarpButton;          // panel: warp-out while armed
extern std::unique_ptr<TGButton> MenuNewGameButton;   // in-game menu: new game
extern std::unique_ptr<TGButton> MenuResumeButton;    // in-game menu: resume
extern std::unique_ptr<TGButton> MenuMainMenuButton;  // in-game menu: back to the main menu
extern std::unique_ptr<TGButton> MenuExitButton;      // in-game menu: quit
extern uint8_t CloakOn;                               // the cloak toggle is on
extern uint8_t ShieldsOn;                             // the shields toggle is on
extern uint8_t ArrivalDone;                           // the ship has flown in and has been given control
extern uint8_t WarpEnabled;                           // the warp button is armed
extern uint8_t Paused;               // non-zero: no sprite moves and the schedule stands still
extern float EndTimer;               // seconds waited after the death or a warp-out; shared by the four waits
extern uint8_t ShuttleIntroPending;  // the shuttle introduction (300) is still to be shown
extern uint8_t DefiantIntroPending;  // the Defiant introduction (950) is still to be shown
extern uint8_t AkiraIntroPending;    // the Akira introduction (17350) is still to be shown
extern uint8_t SupplyIntroPending;   // the supply-ship introduction (3850) is still to be shown
extern uint8_t InterpidIntroPending;  // the Interpid introduction (4350) is still to be shown

// --- lifecycle
// Starts a game (the new-game screen's Start spot, RestartGame); an unreadable play-picture
// archive shows an error box and returns to the main menu instead.
void NewGame();
// Creates Player (warping, of the chosen type) and then Background.
void CreatePlayerAndBackground();
// Creates the ten buttons with their first pictures and places.
void CreateButtons();
// Frees the ten buttons, in creation order.
void FreeButtons();
// Ends the running game: music off, best score, open box, buttons and every sprite freed.
void EndGame();
// Ends the running game and starts a new one.
void RestartGame();
// Ends the running game and shows the main menu.
void ReturnToMenu();
// Ends the running game and makes the quit request.
void QuitGame();
// Brings the ship back from below, refilled, after the first-sector warp-out.
void ReenterPlayer();
// Pauses a running game when the application loses activation.
void PauseGame();

// --- frame and panel
// One game frame.
void GameFrame(int32_t lagCount);
// Removes a special ship that has left or blown up and lets the distance grow again.
void CheckSpecialShipGone();
// Draws the panel pictures, the bars, the panel buttons and, while open, the in-game menu.
void DrawHud();
// Length in pixels of a panel bar: Round(value x factor) in extended precision.
[[nodiscard]] int32_t BarLength(long double value, long double factor);

// --- schedule
// Spawns due rows and special ships, opens due texts and advances Distance.
void RunSchedule();
// Creates the special ship of class c when none is present.
void SpawnSpecialShip(const TSpriteClass* c);

// --- controls
// A typed character while playing: the toggles, the prompts, the menu, or the open box.
void GameKeyPress(char key);
// A mouse press while playing: the box, the menu's commands, the menu button, phaser or panel.
void GameMouseDown(TShiftState shift, TPoint p);
// A mouse release while playing.
void GameMouseUp();
// The pointer moved while playing: highlights the in-game menu's buttons.
void GameMouseMove(TPoint p);
// Cloak on or off; switching it on drops the shields.
void ToggleCloak();
// Shields on or off; switching them on drops the cloak.
void ToggleShields();
// Opens the in-game menu (pausing the world) or closes it; nothing while a box is open.
void ToggleGameMenu();

// --- prompts
// Opens GameBox: 0 the small box (play::BoxSmall), 1 the large box (play::BoxLarge); only while Overlay is 0.
void OpenGameBox(uint8_t large);
// The torpedo prompt: an angle in degrees, unless out of torpedoes or cloaked.
void ShowTorpedoDialog();
// The transport prompt: the distance to the waiting supply ship on the 40-pixel grid.
void ShowTransportDialog();
// Once per frame: draws GameBox or, once answered, applies the answer and closes it.
void HandleGameBox();
// Fires the typed torpedo angle or judges the transport estimate.
void ApplyAnswer();
// A sprite coordinate on the 40-pixel grid, halves to the even neighbour.
[[nodiscard]] int32_t GridPos(double v);

// --- mission texts (large box) and ship introductions (small box)
// The welcome with the story and the controls.
void ShowWelcomeText();
// The end of the first sector: warp to the next.
void ShowSector1ClearedText();
// The start of the second sector.
void ShowSector2Text();
// The end of the game: warp home.
void ShowGameCompletedText();
// The first shuttle.
void ShowShuttleIntro();
// The first Defiant.
void ShowDefiantIntro();
// The first Akira.
void ShowAkiraIntro();
// The first supply ship.
void ShowSupplyShipIntro();
// The first Interpid.
void ShowInterpidIntro();
