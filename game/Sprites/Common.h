#pragma once
// What the sprite classes share: the play pictures, the back surface and the explosion start.

#include <cstdint>

#include "game/Catalogue.h"
#include "game/Main.h"
#include "platform/Images.h"
#include "platform/Sprites.h"

namespace sprites {

// Play picture `index` of the form's picture list.
[[nodiscard]] inline TPictureCollectionItem& PlayPicture(int32_t index) {
  return Form1->DXImageList1.Items(index);
}

// The back surface that every frame draws on.
[[nodiscard]] inline TSurface& BackSurface() { return Form1->DXDraw1.Surface(); }

// The engine's root sprite, the parent of every game sprite.
[[nodiscard]] inline TSprite* Root() { return &Form1->DXSpriteEngine1.Engine; }

// The clock's step in seconds: the shortest frame time a frame can measure above 0.
inline constexpr float ClockStep = 0.001f;

// Shows the explosion above the ships, at the frame time's speed, keeping the sprite's size.
inline void StartExplosion(TImageSprite& s) {
  s.SetZ(s.GetZ() + 1);
  s.Image = &PlayPicture(play::Explosion);
  s.AnimCount = s.Image->PatternCount();
  s.AnimLooped = false;
  // A frame shorter than the clock's step measures 0, and at speed 0 the explosion would never end:
  // it then runs as in the shortest frame measured.
  s.AnimSpeed = FrameTime > 0 ? FrameTime : ClockStep;
  s.AnimPos = 0;
}

}  // namespace sprites
