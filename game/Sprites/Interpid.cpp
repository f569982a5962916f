// The Interpid: the special enemy with the chase and the beam.
#include <cmath>
#include <numbers>

#include "game/Sprites.h"
#include "game/Sprites/Common.h"
#include "platform/Random.h"

using namespace sprites;

TEnemyInterpid::TEnemyInterpid(TSprite* parent) : TEnemy(parent) {
  Image = &PlayPicture(play::Interpid);
  Width = Image->Width();
  Height = Image->Height();
  X = Random(Form1->DXDraw1.SurfaceWidth() - Width);
  Y = -20 - Height;
  AnimCount = Image->PatternCount();
  AnimPos = 1.0;
  Hull = 60000;
  Speed = 20.0f;
  Name = "Interpid";
}

void TEnemyInterpid::Advance(int32_t ms) {
  TEnemy::Advance(ms);
  // Clamped before it recovers, so the charge can stand a little above 255 after this.
  if (!(Charge > 0)) Charge = 0;
  if (Charge >= 255.0f) Charge = 255.0f;
  if (Charge < 255.0f) Charge = static_cast<float>(Charge + 15.0L * FrameTime);
  if (!Destroyed) AnimPos = 1.0;
  if (Y > StopY) {
    if (!Destroyed && !PlayerCloaked && Charge >= 254.0f) Fire();
  } else {
    Y = Y + static_cast<long double>(Speed) * FrameTime;
  }
}

void TEnemyInterpid::Fire() {
  const auto cx = static_cast<float>(X + Width / 2.0L);
  const auto cy = static_cast<float>(Y + Height / 2.0L);
  const long double px = PlayerCenter.X, py = PlayerCenter.Y;
  // Both differences are absolute: a player above gets the angle of the point mirrored below.
  const auto dx = static_cast<float>(std::fabs(px - cx));
  const auto dy = static_cast<float>(std::fabs(py - cy));
  const auto dist =
      static_cast<float>(std::sqrt(static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy));
  float angle = 180;
  if (px != cx) {
    const auto a = static_cast<float>(std::atan(static_cast<long double>(dy) / dx) * 180.0L /
                                      std::numbers::pi_v<long double>);
    angle = px > cx ? static_cast<float>(a + 90.0L) : static_cast<float>(270.0L - a);
  }
  angle = static_cast<float>(angle / 360.0L * 256);
  if (dist < 400.0f) {
    PlayPicture(play::InterpidBeam)
        .DrawRotateAdd(BackSurface(), Round(cx), Round(cy), 4, Trunc(dist), 0, 0.5, 1.0, Trunc(angle),
                       Round(Charge));
    BeamHitPlayer = true;
    Charge = Charge - 1.0f;
    // Kept: an exact equality, so only a charge that lands on 253.0 loses the extra 50.
    if (Charge == 253.0f) Charge = Charge - 50.0f;
  } else {
    const long double diff = px - cx;
    if (diff > 0) {
      X = X + static_cast<long double>(Speed) * FrameTime;
      AnimPos = 2.0;
    } else if (diff < 0) {
      X = X - static_cast<long double>(Speed) * FrameTime;
      AnimPos = 0.0;
    }
  }
}
