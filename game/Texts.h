#pragma once
// Unit Texts: the game's text box, with word-wrapped lines, OK and Cancel buttons and an optional
// one-line input with a blinking caret.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/GButton.h"
#include "platform/Images.h"
#include "platform/Types.h"

// The colour of the texts in the game's boxes.
inline constexpr TColor BoxTextColor = 0x333300;

// One line of text as cut by the word wrap (a trailing blank included); empty for a space line.
struct TLine {
  std::string Text;   // the characters of the line
  bool Bold = false;  // drawn in bold
  int32_t Size = 0;   // font size in points; also the line's height in the layout
  TColor Color = 0;   // text colour
};

// The state of the one-line input.
struct TEditLine {
  int32_t X = 0;         // left edge of the input text, surface coordinates
  int32_t Y = 0;         // top edge of the input text, surface coordinates
  std::string Text;      // the characters typed so far
  int32_t Size = 0;      // font size in points
  TColor Color = 0;      // text colour
  float CaretTimer = 0;  // caret phase: grows by 50 per second while the box is drawn
  uint8_t Mode = 0;      // 0 lower-case letters, 1 digits; any other value accepts nothing
  int32_t Length = 0;    // characters typed, 0 to 6
  std::string Result;    // the answer handed to the owner
};

// The game's dialog box, drawn over the frame; its owner feeds it keys and presses and asks IsDone.
class TMessageBox {
 public:
  // Create: the argument is ignored (every caller passes 0). The buttons take play pictures 29 and
  // 30 now, so a box is made only while the play pictures are loaded.
  explicit TMessageBox(int32_t ignored = 0);
  // Destroy: frees the buttons and the lines.
  virtual ~TMessageBox();
  TMessageBox(const TMessageBox&) = delete;
  TMessageBox& operator=(const TMessageBox&) = delete;

  // Left := x, Top := y; the buttons stay where they are.
  virtual void SetPosition(int32_t x, int32_t y);
  // Bold style for the lines added next.
  virtual void SetBold(bool value);
  // Point size for the lines and input added next.
  virtual void SetFontSize(int32_t value);
  // Colour for the lines and input added next.
  virtual void SetFontColor(TColor value);
  // Extra pixels before each line.
  virtual void SetLineSpacing(int32_t value);
  // An inactive box is not drawn and takes no presses.
  virtual void SetActive(bool value);
  // Background := play picture `index`; shows OK and places both buttons for the current Left/Top.
  virtual void SetBackground(int32_t index);
  // Centres the box on the drawing surface, shows OK and places the buttons again.
  virtual void Center();
  // Appends Text, word-wrapped to the box's width; always at least one line.
  virtual void AddText(const std::string& text);
  // Appends an empty line of height n: a vertical gap.
  virtual void AddSpace(int32_t n);
  // Starts the one-line input at (x, y) on the surface, accepting the class `mode`; shows Cancel.
  virtual void BeginInput(int32_t x, int32_t y, uint8_t mode);
  // One typed character (backspace 8, Enter 13).
  virtual void KeyPress(char key);
  // A mouse press at p, whatever the button.
  virtual void MouseDown(TPoint p);
  // Removes every line.
  virtual void Clear();
  // Draws the box on the back surface; the caret blinks by FrameTime.
  virtual void Draw();
  // Offers Cancel although there is no input; shows the Cancel button.
  virtual void EnableCancel();
  // The box has been answered.
  [[nodiscard]] virtual bool IsDone();
  // The box was confirmed.
  [[nodiscard]] virtual bool IsAccepted();
  // The input's answer, empty for a box without input.
  [[nodiscard]] virtual std::string GetResult();

  int32_t Left = 0;                              // left edge on the surface
  int32_t Top = 0;                               // top edge on the surface
  int32_t Width = 0;                             // width of the background picture
  int32_t Height = 0;                            // height of the background picture
  bool HasBackground = false;                    // a background picture is set
  TPictureCollectionItem* Background = nullptr;  // not owned: an item of DXImageList1
  bool Active = true;                            // drawn and takes presses
  bool Bold = false;                             // style given to the lines added next
  int32_t FontSize = 10;                         // size given to the lines and input added next
  TColor FontColor = 65280;                      // colour given to the lines and input added next
  int32_t Margin = 20;                     // inner margin, left and top, and on each side for the wrap width
  int32_t LineSpacing = 0;                 // extra pixels before each line
  std::vector<TLine> Lines;                // the text lines, in drawing order
  bool InputActive = false;                // a one-line input has been started
  TEditLine Input;                         // the input state
  std::unique_ptr<TGButton> OkButton;      // play::Ok
  std::unique_ptr<TGButton> CancelButton;  // play::Cancel
  bool CancelEnabled = false;              // Cancel offered without an input
  bool Accepted = false;                   // the box was confirmed
  bool Done = false;                       // the box has been answered; its owner closes it

 private:
  // Puts OK and Cancel 40 pixels above the bottom edge, 85 and 150 pixels left of the right edge.
  void PlaceButtons();
};
