// The friendly supply ship.
#include "game/Sprites.h"
#include "game/Sprites/Common.h"
#include "platform/Random.h"

using namespace sprites;

TFriendSupplyShip::TFriendSupplyShip(TSprite* parent) : TImageSprite(parent) {
  Image = &PlayPicture(play::SupplyShip);
  Height = Image->Height();
  Width = Image->Width();
  X = Random(Form1->DXDraw1.SurfaceWidth() - Width);
  // The ship starts 20 pixels above the top edge, fully out of sight.
  Y = -20 - Height;
  SetZ(5);
}

void TFriendSupplyShip::Advance(int32_t ms) {
  TImageSprite::Advance(ms);
  if (Destroyed) {
    // A destroyed ship is removed only once its explosion animation reaches frame 8.
    if (AnimPos == 8.0) Gone = true;
    return;
  }
  CheckPhaserHit();
  // After 60 Timer units, or once Supplied is set, the ship climbs back out and is removed when
  // fully above the top. Until then it descends to StopY and waits.
  if (Timer >= 60.0f || Supplied) {
    Y = Y - static_cast<long double>(Speed) * FrameTime;
    InPosition = false;
    if (Y + Height < 0) Gone = true;
  } else {
    if (Y > StopY) {
      InPosition = true;
    } else {
      Y = Y + static_cast<long double>(Speed) * FrameTime;
      InPosition = false;
    }
    Timer = static_cast<float>(Timer + 1.0L * FrameTime);
  }
}

void TFriendSupplyShip::TakeDamage(int32_t amount) {
  Hull = Hull - amount;
  // The Destroyed check charges the 500-point penalty only once.
  if (Hull > 0 || Destroyed) return;
  Score -= 500;
  PlaySound(effect::Explosion, static_cast<float>(X));
  Destroyed = true;
  Hull = 0;
  StartExplosion(*this);
}

void TFriendSupplyShip::CheckPhaserHit() {
  if (!PhaserHitPending) return;
  if (PtInRect(GetBounds(), PhaserTarget)) {
    TakeDamage(PhaserDamage);
    // Consuming the flag lets one phaser shot hit this ship only once.
    PhaserHitPending = false;
  }
}
