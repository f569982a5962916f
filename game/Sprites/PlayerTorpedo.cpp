// The player's photon torpedo.
#include <cmath>
#include <numbers>

#include "game/Sprites.h"
#include "game/Sprites/Common.h"

using namespace sprites;

TPlayerPhotonTorpedo::TPlayerPhotonTorpedo(TSprite* parent) : TImageSprite(parent) {
  Image = &PlayPicture(play::PlayerTorpedo);
  SetZ(4);
  Width = Image->Width();
  Height = Image->Height();
}

void TPlayerPhotonTorpedo::Advance(int32_t ms) {
  TImageSprite::Advance(ms);
  const float step = Speed * FrameTime;
  if (!FTurnKnown || FTurnAngle != Angle) {
    // 0 degrees flies left, 90 up: the direction is the angle less half a turn.
    const long double r = (Angle - 180.0L) * std::numbers::pi_v<long double> / 180.0L;
    FCos = std::cos(r);
    FSin = std::sin(r);
    FTurnAngle = Angle;
    FTurnKnown = true;
  }
  X = X + static_cast<float>(FCos * step);
  Y = Y + static_cast<float>(FSin * step);
  TestCollisions();
  if (X >= 800 || X <= 0 || Y >= 600 || Y <= 0) MarkDead();
}

void TPlayerPhotonTorpedo::Render() {
  Image->DrawRotate(BackSurface(), Trunc(X), Trunc(Y), Width, Height, 0, 0.5, 0.5,
                    Round((Angle - 90.0L) / 360.0L * 256));
}

void TPlayerPhotonTorpedo::Collide(TSprite* other) {
  // Kept: the pass goes on after MarkDead, so every live ship overlapped in one pass is hit.
  if (auto* enemy = dynamic_cast<TEnemy*>(other); enemy && !enemy->IsDestroyed()) {
    enemy->TakeDamage(Damage);
    MarkDead();
  }
  if (auto* supply = dynamic_cast<TFriendSupplyShip*>(other); supply && !supply->IsDestroyed()) {
    supply->TakeDamage(Damage);
    MarkDead();
  }
}
