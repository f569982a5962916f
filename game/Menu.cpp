// Unit Menu: the main menu.
#include "game/Menu.h"

#include <array>
#include <exception>
#include <string>

#include "game/Catalogue.h"
#include "game/Game.h"
#include "game/Main.h"

// Picks the screen that MenuFrame draws and the handler that MenuMouseDown uses; values outside 0
// to 4 draw nothing and ignore clicks.
uint8_t MenuScreen = 0;
// Compared with each TMainItem's Hover in DrawMainScreen; 5 matches no item, so no highlight is
// drawn.
uint8_t MenuHover = 0;

namespace {

// A main-screen item: its spot, hover value and highlight picture.
struct TMainItem {
  // The press and hover rectangle; the table is searched in order and the first rectangle that
  // holds the point acts.
  TRect Spot;
  // The value MenuHover takes while the pointer is inside Spot.
  uint8_t Hover;
  // Drawn at At only while MenuHover equals Hover.
  int32_t Picture;
  TPoint At;
  // The screen a press switches to.
  uint8_t Screen;  // 255: the quit item
};

// Screens run from 0 to 4, so 255 cannot be mistaken for a screen.
constexpr uint8_t QuitItem = 255;

// Example: a press at (100, 190) falls in the first Spot {50, 180, 180, 205}, so MenuScreen
// becomes 3 (new game).
const std::array<TMainItem, 5> MainItems = {{
    {{50, 180, 180, 205}, 2, menu::HighlightNewGame, {251, 182}, 3},
    {{590, 175, 740, 200}, 3, menu::HighlightBestScore, {459, 177}, 4},
    {{185, 250, 290, 275}, 0, menu::HighlightOptions, {369, 252}, 1},
    {{40, 335, 170, 360}, 4, menu::HighlightQuit, {225, 336}, QuitItem},
    {{625, 325, 720, 350}, 1, menu::HighlightInfo, {537, 329}, 2},
}};

// The check boxes of the options screen, in table order after Back.
struct TOptionBox {
  TRect Spot;
  // Toggled with ^= 1 and drawn as checked when nonzero, so the flag must hold 0 or 1 for a click
  // to flip its check.
  uint8_t* Setting;
};

// Tested before the boxes by both OptionsMouseDown and OnSpot.
const TRect OptionsBack{37, 550, 333, 577};
const std::array<TOptionBox, 5> OptionBoxes = {{
    {{165, 141, 198, 170}, &SoundOn},
    {{165, 173, 198, 202}, &MusicOn},
    {{165, 206, 198, 235}, &StereoOn},
    {{690, 373, 723, 402}, &VSyncOn},
    {{690, 407, 723, 436}, &ShowFps},
}};

const TRect InfoBack{30, 554, 322, 578};
const TRect NewGameBack{30, 535, 322, 561};
const TRect NewGameStart{550, 535, 738, 561};
const TRect HeavyShipBox{365, 142, 398, 175};
const TRect LightShipBox{608, 296, 641, 329};
const TRect BestScoreBack{20, 547, 309, 571};
const TRect BestScoreSend{230, 265, 505, 300};

// Draws pattern 0 of a picture from the form's image list onto the display surface.
void DrawPicture(int32_t index, int32_t x, int32_t y) {
  Form1->DXImageList1.Items(index).Draw(Form1->DXDraw1.Surface(), x, y, 0);
}

void DrawCheck(bool on, const TRect& spot) {
  DrawPicture(on ? menu::CheckOn : menu::CheckOff, spot.Left, spot.Top);
}

// Plays the effect, then changes the screen.
void GoTo(uint8_t screen) {
  PlayMenuSound(effect::Close);
  MenuScreen = screen;
}

// Puts the new VSyncOn into force; a display that refuses it gets the mode that ran before back,
// and when even that is refused the program closes, saving the setting that last worked.
void SwitchVSync() {
  // The reason is copied out so that the restoring ApplyVSync runs outside the first catch block.
  std::string reason;
  try {
    ApplyVSync(VSyncOn);
    return;
  } catch (const std::exception& e) {
    reason = e.what();
  }
  // Undoes the flip made by OptionsMouseDown. Example: VSyncOn was 1, the click made it 0,
  // applying 0 failed, so it is back at 1 and the message says "off".
  VSyncOn ^= 1;
  const std::string message =
      "Cannot switch the vertical sync " + std::string(VSyncOn != 0 ? "off" : "on") + ": " + reason;
  try {
    ApplyVSync(VSyncOn);
  } catch (const std::exception& e) {
    CloseAfterError(message + "\nThe previous display mode cannot be restored either: " + e.what());
    return;
  }
  // The message box appears only after the previous mode has been restored.
  MessageBoxA(message, GameErrorCaption, MB_OK | MB_ICONERROR);
}

// Back is checked first; a box plays the toggle sound, then flips its flag.
void OptionsMouseDown(TPoint p) {
  if (PtInRect(OptionsBack, p)) return GoTo(0);
  for (const TOptionBox& box : OptionBoxes) {
    if (!PtInRect(box.Spot, p)) continue;
    PlayMenuSound(effect::Toggle);
    *box.Setting ^= 1;
    // Called after the flip, so SwitchVSync applies the new value.
    if (box.Setting == &VSyncOn) SwitchVSync();
    return;
  }
}

void NewGameMouseDown(TPoint p) {
  if (PtInRect(NewGameBack, p)) return GoTo(0);
  if (PtInRect(NewGameStart, p)) {
    PlayMenuSound(effect::Close);
    // The surface is cleared to 0 before NewGame takes over.
    Form1->DXDraw1.Fill(0);
    NewGame();
    return;
  }
  // Either box flips ShipChoice, so pressing the box that is already checked also switches the
  // ship.
  if (PtInRect(HeavyShipBox, p) || PtInRect(LightShipBox, p)) {
    PlayMenuSound(effect::Toggle);
    ShipChoice ^= 1;
  }
}

void BestScoreMouseDown(TPoint p) {
  if (PtInRect(BestScoreBack, p)) return GoTo(0);
  if (PtInRect(BestScoreSend, p)) {
    PlayMenuSound(effect::Close);
    // The flag is set before the quit request; the menu does nothing further.
    RunUploader = 1;
    RequestQuit();
  }
}

// True when p lies in any spot of screens 1 to 4.
bool OnSpot(TPoint p) {
  // Must list the same spots as the press handlers, or the cursor and the clicks disagree.
  switch (MenuScreen) {
    case 1:
      if (PtInRect(OptionsBack, p)) return true;
      for (const TOptionBox& box : OptionBoxes)
        if (PtInRect(box.Spot, p)) return true;
      return false;
    case 2:
      return PtInRect(InfoBack, p);
    case 3:
      return PtInRect(NewGameBack, p) || PtInRect(NewGameStart, p) || PtInRect(HeavyShipBox, p) ||
             PtInRect(LightShipBox, p);
    case 4:
      return PtInRect(BestScoreBack, p) || PtInRect(BestScoreSend, p);
    default:
      return false;
  }
}

}  // namespace

void PlayMenuSound(int32_t index) {
  // With sound off, the effect list is not touched.
  if (SoundOn == 0) return;
  TWaveCollectionItem& item = Form1->DXWaveList1.Items(index);
  // Pan 0 keeps the menu effect centred.
  item.SetPan(0);
  item.Play(false);
}

void ShowMainMenu() {
  GameMode = 1;
  MenuScreen = 0;
  // 5 means no item is hovered.
  MenuHover = 5;
  // The list is cleared before the load, so a failing load leaves it empty rather than holding the
  // old pictures.
  Form1->DXImageList1.Clear();
  Form1->DXImageList1.LoadFromFile(MenuPicturesName);
}

void MenuFrame() {
  switch (MenuScreen) {
    case 0:
      return DrawMainScreen();
    case 1:
      return DrawOptionsScreen();
    case 2:
      return DrawInfoScreen();
    case 3:
      return DrawNewGameScreen();
    case 4:
      return DrawBestScoreScreen();
    default:
      return;
  }
}

void DrawMainScreen() {
  // Every screen draws its background picture at x -10.
  DrawPicture(menu::MainScreen, -10, 0);
  for (const TMainItem& item : MainItems)
    if (item.Hover == MenuHover) DrawPicture(item.Picture, item.At.X, item.At.Y);
}

void DrawOptionsScreen() {
  DrawPicture(menu::OptionsScreen, -10, 0);
  for (const TOptionBox& box : OptionBoxes) DrawCheck(*box.Setting != 0, box.Spot);
}

void DrawInfoScreen() { DrawPicture(menu::InfoScreen, -10, 0); }

void DrawNewGameScreen() {
  DrawPicture(menu::NewGameScreen, -10, 0);
  // Exactly one of the two boxes shows checked: heavy when ShipChoice is nonzero.
  DrawCheck(ShipChoice != 0, HeavyShipBox);
  DrawCheck(ShipChoice == 0, LightShipBox);
}

void DrawBestScoreScreen() {
  DrawPicture(menu::BestScoreScreen, -10, 0);
  // The canvas is released after the text is drawn.
  TCanvas& canvas = Form1->DXDraw1.Canvas();
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Font.Name = "Verdana";
  canvas.Font.Size = 25;
  canvas.Font.Bold = false;
  canvas.Font.Color = 4281649;
  // The score is printed in decimal.
  canvas.TextOut(245, 213, std::to_string(BestScore));
  canvas.Release();
}

void MenuMouseDown(TPoint p) {
  switch (MenuScreen) {
    case 0:
      for (const TMainItem& item : MainItems) {
        if (!PtInRect(item.Spot, p)) continue;
        // The sound plays before the quit request or the screen change.
        PlayMenuSound(effect::Close);
        if (item.Screen == QuitItem)
          RequestQuit();
        else
          MenuScreen = item.Screen;
        return;
      }
      // A press outside every item does nothing.
      return;
    case 1:
      return OptionsMouseDown(p);
    case 2:
      if (PtInRect(InfoBack, p)) GoTo(0);
      return;
    case 3:
      return NewGameMouseDown(p);
    case 4:
      return BestScoreMouseDown(p);
    default:
      return;
  }
}

// On screens 1 to 4 only CursorHot changes. MenuHover keeps the item pressed on the main screen,
// so that item stays highlighted after Back until the pointer moves again.
void MenuMouseMove(TPoint p) {
  if (MenuScreen == 0) {
    for (const TMainItem& item : MainItems) {
      if (PtInRect(item.Spot, p)) {
        MenuHover = item.Hover;
        CursorHot = 1;
        return;
      }
    }
    // Outside every item: no highlight and the plain cursor.
    MenuHover = 5;
    CursorHot = 0;
    return;
  }
  CursorHot = OnSpot(p) ? 1 : 0;
}
