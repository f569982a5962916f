// Unit Texts: the text box.
#include "game/Texts.h"

#include <algorithm>

#include "game/Catalogue.h"
#include "game/Main.h"

namespace {

// Sets the canvas for one text in the box's fixed-pitch font.
void PrepareCanvas(TCanvas& canvas, bool bold, TColor color, int32_t size) {
  // A clear brush lets the background picture show behind the text.
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Font.Name = "Courier New";
  canvas.Font.Bold = bold;
  canvas.Font.Color = color;
  canvas.Font.Size = size;
}

}  // namespace

TMessageBox::TMessageBox(int32_t) {
  OkButton = std::make_unique<TGButton>(0);
  OkButton->SetImage(play::Ok);
  OkButton->SetVisible(false);
  CancelButton = std::make_unique<TGButton>(0);
  CancelButton->SetImage(play::Cancel);
  CancelButton->SetVisible(false);
}

TMessageBox::~TMessageBox() = default;

void TMessageBox::SetPosition(int32_t x, int32_t y) {
  Left = x;
  Top = y;
}

void TMessageBox::SetBold(bool value) { Bold = value; }
void TMessageBox::SetFontSize(int32_t value) { FontSize = value; }
void TMessageBox::SetFontColor(TColor value) { FontColor = value; }
void TMessageBox::SetLineSpacing(int32_t value) { LineSpacing = value; }
void TMessageBox::SetActive(bool value) { Active = value; }

void TMessageBox::SetBackground(int32_t index) {
  TPictureCollectionItem& item = Form1->DXImageList1.Items(index);  // raises before anything changes
  Background = &item;
  // The picture's size sets both the wrap width used by AddText and the button placement.
  Width = item.Width();
  Height = item.Height();
  HasBackground = true;
  OkButton->SetVisible(true);
  PlaceButtons();
}

void TMessageBox::Center() {
  // The centring uses Width and Height, so it needs a background set first. An 800×600 surface and
  // a 400×300 box give Left 200 and Top 150.
  Left = Form1->DXDraw1.SurfaceWidth() / 2 - Width / 2;
  Top = Form1->DXDraw1.SurfaceHeight() / 2 - Height / 2;
  OkButton->SetVisible(true);
  PlaceButtons();
}

void TMessageBox::PlaceButtons() {
  // Left 200 with Width 400 puts OK at x 515 and Cancel at x 450.
  OkButton->SetPosition(Left + Width - 85, Top + Height - 40);
  CancelButton->SetPosition(Left + Width - 150, Top + Height - 40);
}

void TMessageBox::AddText(const std::string& text) {
  // For example, Width 400 with Margin 20 gives 360 available pixels. FontSize 11 gives a
  // charWidth of 9, so n is 40 characters.
  const int32_t available = Width - 2 * Margin;
  // The character width is held in single precision; the division is not.
  const float charWidth = float((long double)FontSize * 9 / 11);
  // A box narrower than its margins or a size of 0 or less would never advance: wrap at every character.
  const int32_t n = charWidth > 0 ? std::max(0, Trunc((long double)available / charWidth)) : 0;
  const size_t length = text.size();
  size_t start = 0;
  // Only text longer than n is cut, and the remainder always becomes the last line, so empty text
  // still yields one empty line.
  while (length - start > size_t(n)) {
    const size_t window = size_t(n) + 1;
    // The search for a blank starts at start + n, so a blank at the window's last position still
    // ends the line, and that blank stays on it.
    const size_t blank = text.rfind(' ', start + window - 1);
    size_t count;
    if (blank != std::string::npos && blank >= start) {
      count = blank - start + 1;
    } else {
      // kept: without a blank the cut takes one character more than the window
      count = std::min(window + 1, length - start);
    }
    Lines.push_back(TLine{text.substr(start, count), Bold, FontSize, FontColor});
    start += count;
  }
  Lines.push_back(TLine{text.substr(start), Bold, FontSize, FontColor});
}

// Draw adds a line's Size to the height, so n is the gap in pixels.
void TMessageBox::AddSpace(int32_t n) { Lines.push_back(TLine{"", Bold, n, FontColor}); }

void TMessageBox::BeginInput(int32_t x, int32_t y, uint8_t mode) {
  // The input takes the current font size and colour and starts empty.
  InputActive = true;
  Input.Text.clear();
  Input.X = x;
  Input.Y = y;
  Input.Size = FontSize;
  Input.Color = FontColor;
  Input.Mode = mode;
  Input.Length = 0;
  Input.Result.clear();
  CancelButton->SetVisible(true);
}

void TMessageBox::KeyPress(char key) {
  // Without an input, only Enter answers the box, and it counts as confirmed.
  if (!InputActive) {
    if (key == 13) {
      Done = true;
      Accepted = true;
      Active = false;
    }
    return;
  }
  if (key == 8 && Input.Length > 0) {
    Input.Text.pop_back();
    --Input.Length;
  }
  // The backspace is handled first, so a full six-character input can shrink. Only keys of the
  // chosen class are added.
  if (Input.Length < 6) {
    const bool letter = Input.Mode == 0 && key >= 'a' && key <= 'z';
    const bool digit = Input.Mode == 1 && key >= '0' && key <= '9';
    if (letter || digit) {
      Input.Text += key;
      ++Input.Length;
    }
  }
  // Enter copies the text into Result and closes the box, leaving Accepted as it was.
  if (key == 13) {
    Input.Result = Input.Text;
    Done = true;
    Active = false;
  }
}

void TMessageBox::MouseDown(TPoint p) {
  if (!Active) return;
  // With an input or Cancel enabled, OK confirms, Cancel rejects with an empty Result, and a press
  // elsewhere empties Result without closing.
  if (InputActive || CancelEnabled) {
    if (OkButton->HitTest(p)) {
      if (InputActive) Input.Result = Input.Text;
      Done = true;
      Accepted = true;
      Active = false;
    } else if (CancelButton->HitTest(p)) {
      Input.Result.clear();
      Done = true;
      Accepted = false;
      Active = false;
    } else {
      Input.Result.clear();
    }
    return;
  }
  if (OkButton->HitTest(p)) {
    Done = true;
    Accepted = true;
    Active = false;
  }
}

void TMessageBox::Clear() { Lines.clear(); }

void TMessageBox::Draw() {
  if (!Active) return;
  TSurface& surface = Form1->DXDraw1.Surface();
  TCanvas& canvas = Form1->DXDraw1.Canvas();
  if (HasBackground) Background->Draw(surface, Left, Top, 0);
  const int32_t x = Left + Margin;
  int32_t y = Top + Margin;
  for (const TLine& line : Lines) {
    // With Top 100, Margin 20, LineSpacing 2 and two lines of size 10, the first line is drawn at
    // y 122 and the second at y 134.
    y += LineSpacing;
    PrepareCanvas(canvas, line.Bold, line.Color, line.Size);
    canvas.TextOut(x, y, line.Text);
    canvas.Release();
    y += line.Size;  // the point size counts as pixels here
  }
  if (InputActive) {
    Input.CaretTimer = float((long double)Input.CaretTimer + 50.0L * FrameTime);
    PrepareCanvas(canvas, false, Input.Color, Input.Size);
    // The caret is hidden for phase 0 to 10, shown from 10 to 20, and the phase resets at 20.
    if (Input.CaretTimer >= 0 && Input.CaretTimer < 10) {
      canvas.TextOut(Input.X, Input.Y, Input.Text);
    } else {
      canvas.TextOut(Input.X, Input.Y, Input.Text + "|");
      if (Input.CaretTimer >= 20) Input.CaretTimer = 0;
    }
    canvas.Release();
  }
  OkButton->Draw();
  CancelButton->Draw();
}

void TMessageBox::EnableCancel() {
  CancelEnabled = true;
  CancelButton->SetVisible(true);
}

bool TMessageBox::IsDone() { return Done; }
bool TMessageBox::IsAccepted() { return Accepted; }
// The result is empty when no input was started.
std::string TMessageBox::GetResult() { return InputActive ? Input.Result : std::string(); }
