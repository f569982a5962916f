#pragma once
// Unit GButton: the game's one clickable picture (panel, in-game menu, OK and Cancel of a text box).

#include <cstdint>

#include "platform/Images.h"
#include "platform/Types.h"

// A picture of DXImageList1 drawn at a fixed place, hit-tested against where it was last drawn.
class TGButton {
 public:
  // Create: the argument is ignored (every caller passes 0); visible, no picture, at (0, 0).
  explicit TGButton(int32_t ignored = 0);
  // The button owns nothing: the picture belongs to the picture list.
  virtual ~TGButton() = default;

  // Stores X and Y; the hit area moves only at the next visible Draw.
  virtual void SetPosition(int32_t x, int32_t y);
  // Stores Visible; nothing else.
  virtual void SetVisible(bool value);
  // Takes item `index` of DXImageList1 and one pattern's size; raises EListError (unchanged) when absent.
  virtual void SetImage(int32_t index);
  // True when visible and P lies in Bounds (right and bottom edges outside).
  [[nodiscard]] virtual bool HitTest(TPoint p);
  // When visible: Bounds := the drawn rectangle, then the picture's pattern 0 at (X, Y).
  virtual void Draw();

  int32_t X = 0;                            // left edge on the surface
  int32_t Y = 0;                            // top edge on the surface
  int32_t Width = 0;                        // one pattern's width, taken by SetImage
  int32_t Height = 0;                       // one pattern's height, taken by SetImage
  bool Visible = true;                      // drawn and hittable
  TRect Bounds;                             // where the button was last drawn while visible: the hit area
  bool HasImage = false;                    // a picture has been given
  TPictureCollectionItem* Image = nullptr;  // not owned: an item of DXImageList1
};
