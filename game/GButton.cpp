// Unit GButton: the picture button.
#include "game/GButton.h"

#include "game/Main.h"

TGButton::TGButton(int32_t) {}

void TGButton::SetPosition(int32_t x, int32_t y) {
  X = x;
  Y = y;
}

void TGButton::SetVisible(bool value) { Visible = value; }

void TGButton::SetImage(int32_t index) {
  TPictureCollectionItem& item = Form1->DXImageList1.Items(index);  // raises before anything changes
  Image = &item;
  Width = item.Width();
  Height = item.Height();
  HasImage = true;
}

bool TGButton::HitTest(TPoint p) { return Visible && PtInRect(Bounds, p); }

void TGButton::Draw() {
  if (!Visible) return;
  // Bounds is refreshed only here, so a new position or picture moves the hit area only after the
  // next visible Draw. Without a picture, Width and Height stay 0 and Bounds takes no clicks.
  Bounds = Rect(X, Y, X + Width, Y + Height);
  if (HasImage) Image->Draw(Form1->DXDraw1.Surface(), X, Y, 0);
}
