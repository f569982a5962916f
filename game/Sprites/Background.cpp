// The star field.
#include "game/Sprites.h"
#include "game/Sprites/Common.h"
#include "platform/Random.h"

using namespace sprites;

TBackground::TBackground(TSprite* parent) : TImageSprite(parent) {
  Image = &PlayPicture(play::Stars);
  Width = Image->Width();
  Height = Image->Height();
  X = 0;
  Y = 0;
  SetZ(1);
  AnimCount = Image->PatternCount();
  AnimPos = 0;
}

void TBackground::NewPattern(TStar& star) {
  // Random(9) gives 6, 7 or 8 in 3 cases of 9, and those get pattern 1 or 2; the other 6 get
  // pattern 0. Speed is then 1, 2 or 3.
  star.Pattern = Random(9) >= 6 ? Random(2) + 1 : 0;
  star.Speed = static_cast<float>(star.Pattern + 1);
}

void TBackground::Advance(int32_t) {
  // The only places that seed the generator: the first two moves of a field.
  if (InitCount < 2) {
    Randomize();
    for (TStar& star : Stars) {
      // The first placement spreads Y from -150 to 449.
      star.Y = static_cast<float>(Random(600) - 150);
      star.X = static_cast<float>(Random(800) - Width);
      NewPattern(star);
    }
    InitCount = static_cast<uint16_t>(InitCount + 1);
  }
  for (TStar& star : Stars) {
    // Example: field Speed 25, star speed 3 and FrameTime 0.02 move a star 1.5 pixels.
    star.Y = static_cast<float>(star.Y + static_cast<long double>(star.Speed) * FrameTime * Speed);
    // A star that reaches 600 is recycled at -150 with a new X from 0 to 799 - Width and a new
    // pattern.
    if (star.Y >= 600.0f) {
      star.Y = -150.0f;
      star.X = static_cast<float>(Random(800 - Width));
      NewPattern(star);
    }
  }
}

void TBackground::Render() {
  TSurface& surface = BackSurface();
  for (const TStar& star : Stars) Image->Draw(surface, Trunc(star.X), Trunc(star.Y), star.Pattern);
}
