// The player's warship. Arithmetic follows the original's precision: sums and products are taken
// in extended precision (long double) and stored into the field's own type.
#include <cmath>
#include <numbers>

#include "game/Sprites.h"
#include "game/Sprites/Common.h"

using namespace sprites;

namespace {

// Degrees of an angle given in radians, in extended precision.
[[nodiscard]] long double Degrees(long double radians) {
  return radians * 180.0L / std::numbers::pi_v<long double>;
}

}  // namespace

TPlayer::TPlayer(TSprite* parent) : TImageSprite(parent) {}

// The light build moves at 40 and carries 15 torpedoes, and the heavy build moves at 25 and
// carries 30, which are the counts RefillTorpedoes restores. Both builds give each torpedo 10000
// damage.
void TPlayer::SetShipType(bool light) {
  LightShip = light;
  ResetShip(PlainPicture());
  Hull = FullHull();
  Speed = light ? 40 : 25;
  TorpedoDamage = 10000;
  Torpedoes = light ? 15 : 30;
}

void TPlayer::ResetShip(int32_t index) {
  SetImage(index);
  // The ship is centred on x 400, so a Width of 60 gives X 370. Y starts at Height + 600, below
  // Steer's lower bound of 540 - Height, so the first Steer with controls enabled pulls the ship
  // up to that bound.
  X = 400 - Width / 2;
  Y = Height + 600;
  SetZ(5);
  // AnimPos 1 is the frame Steer chooses when the ship is not moving sideways.
  AnimPos = 1;
}

void TPlayer::SetImage(int32_t index) {
  // Width, Height and AnimCount come from the new picture, so Steer's clamps and PlayerCenter
  // follow whichever picture is current.
  Image = &PlayPicture(index);
  Width = Image->Width();
  Height = Image->Height();
  AnimCount = Image->PatternCount();
}

// While destroyed the flags change but the explosion stays: swapping the picture would cut the
// explosion short of its rest on 8, which the game frame waits for.
void TPlayer::SetCloak(bool on) {
  Cloaked = on;
  if (!Destroyed) SetImage(on ? CloakedPicture() : PlainPicture());
}

void TPlayer::SetShields(bool on) {
  ShieldsUp = on;
  if (!Destroyed) SetImage(on ? ShieldsPicture() : PlainPicture());
}

void TPlayer::SetControls(bool on) { ControlsEnabled = on; }

void TPlayer::SetWarp(bool on, bool withSound) {
  Warp = on;
  if (on && withSound) PlaySound(effect::Warp, 0);
}

// Hull is widened before the division so it is not an integer division. For example, Hull 333 of a
// full 1000 gives 33.3, which rounds to 33.
int32_t TPlayer::GetHullPercent() const { return Round(static_cast<long double>(Hull) / FullHull() * 100); }

void TPlayer::RefillHull() { Hull = FullHull(); }

void TPlayer::RefillTorpedoes() { Torpedoes = LightShip ? 15 : 30; }

void TPlayer::RefillShield() { Shield = 100; }

void TPlayer::Advance(int32_t ms) {
  TImageSprite::Advance(ms);
  // The order matters. Recharge sets PhaserPower before FirePhaser draws with it, and FirePhaser
  // raises PhaserHitPending, which other sprites read during their own Advance. None of these
  // steps run while the ship is destroyed or in warp.
  if (!Destroyed && !Warp) {
    Steer();
    Recharge();
    FirePhaser();
    ApplyBeamHit();
    TestCollisions();
  }
  // In warp the ship climbs by 150 × FrameTime each frame until its bottom edge, Y + Height, has
  // passed above 0.
  if (Warp && Y + Height >= 0) Y = Y - 150.0L * FrameTime;
  // The shared centre is rounded on every frame, even while the ship is destroyed. For example, X
  // 370.4 with Width 60 gives 400.4, which rounds to 400.
  PlayerCenter = TPoint{Round(Width / 2.0L + X), Round(Height / 2.0L + Y)};
  // The heavy ship's phaser does 1.75 times the power. A PhaserPower of 250 gives 437.5, which
  // rounds to 438.
  PhaserDamage = LightShip ? PhaserPower : Round(PhaserPower * 1.75L);
  PlayerCloaked = Cloaked;
}

void TPlayer::Steer() {
  if (!ControlsEnabled) return;
  const float step = static_cast<float>(Speed) * FrameTime;
  const TDXInputStates& keys = Form1->DXInput1.States;
  if (keys.Contains(isUp)) {
    Y = Y - step;
    AnimPos = 1;
  }
  if (keys.Contains(isDown)) {
    Y = Y + step;
    AnimPos = 1;
  }
  // When left and right are both held, the two moves cancel and the right key sets AnimPos to 2.
  // Any sideways key overrides the AnimPos set by the up and down keys.
  const bool left = keys.Contains(isLeft), right = keys.Contains(isRight);
  if (left) {
    X = X - step;
    AnimPos = 0;
  }
  if (right) {
    X = X + step;
    AnimPos = 2;
  }
  if (!left && !right) AnimPos = 1;
  // The ship is clamped to x 1 to 800 - Width and y 1 to 540 - Height.
  if (Y < 1) Y = 1;
  if (Y > 540 - Height) Y = 540 - Height;
  if (X < 1) X = 1;
  if (X > 800 - Width) X = 800 - Width;
}

void TPlayer::Recharge() {
  // The clamps run before the recharge, so Energy or Shield can end a frame just above 100 and is
  // pulled back on the next frame. Energy recharges at 35 per FrameTime unit with shields down and
  // 11 with shields up.
  if (Energy <= 0) Energy = 0;
  if (Energy >= 100) Energy = 100;
  if (!ShieldsUp) {
    if (Energy < 100) Energy = static_cast<float>(Energy + 35.0L * FrameTime);
  } else {
    if (Energy < 100) Energy = static_cast<float>(Energy + 11.0L * FrameTime);
    if (Shield <= 0) Shield = 0;
    if (Shield >= 100) Shield = 100;
    if (Shield < 100) Shield = static_cast<float>(Shield + 5.0L * FrameTime);
  }
  // PhaserPower ranges from 0 to 250, because Energy 100 gives 250 and Energy 40 gives 100.
  PhaserPower = Round(Energy * 2.5L);
}

void TPlayer::FirePhaser() {
  // The flag lasts only for the frame that fired. FireRequested is cleared at the end whether or
  // not a shot went out, so one request gives at most one shot.
  PhaserHitPending = false;
  if (FireRequested && !Cloaked) {
    struct TOrigin {
      float X, Y;
    };
    TOrigin origins[2];
    int32_t count = 0;
    // The light ship fires from its centre. The heavy ship fires from two points, 5 pixels in from
    // each side and 20 above the centre.
    if (LightShip) {
      origins[count++] = {static_cast<float>(X + Width / 2.0L), static_cast<float>(Y + Height / 2.0L)};
    } else {
      const auto oy = static_cast<float>(Y + Height / 2.0L - 20);
      origins[count++] = {static_cast<float>(X + 5), oy};
      origins[count++] = {static_cast<float>(X + Width - 5), oy};
    }
    const int32_t tx = PhaserTarget.X, ty = PhaserTarget.Y;
    // The target must lie above the origins; both heavy origins share their height.
    if (ty - static_cast<long double>(origins[0].Y) < 0) {
      PlaySound(effect::Phaser, static_cast<float>(tx));
      TPictureCollectionItem& beam = PlayPicture(play::PlayerPhaser);
      for (int32_t i = 0; i < count; ++i) {
        const TOrigin o = origins[i];
        // For an origin at (100, 300) and a target at (200, 200), dx and dy are both 100, so the
        // length is 141.4, which truncates to 141. atan(1) is 45°, and a target to the right gives
        // 90 - 45 = 45. A target to the left would give 45 + 270 = 315, and a target straight
        // above gives 0.
        const auto dx = static_cast<float>(std::fabs(tx - static_cast<long double>(o.X)));
        const auto dy = static_cast<float>(std::fabs(ty - static_cast<long double>(o.Y)));
        const auto length = static_cast<float>(
            std::sqrt(static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy));
        float a = 0;
        if (static_cast<long double>(tx) != o.X) {
          const auto b = static_cast<float>(Degrees(std::atan(static_cast<long double>(dy) / dx)));
          a = static_cast<long double>(tx) < o.X ? static_cast<float>(b + 270.0L)
                                                 : static_cast<float>(90.0L - b);
        }
        // The angle is scaled from a 360-degree turn to 256 steps, so 45 becomes 32.
        a = static_cast<float>(a / 360.0L * 256);
        beam.DrawRotateAdd(BackSurface(), Trunc(o.X), Trunc(o.Y), 4, Trunc(length), 0, 0.5, 1.0, Trunc(a),
                           PhaserPower);
      }
      PhaserHitPending = true;
      // Each shot costs 10 energy, whether one beam or two are drawn.
      Energy = static_cast<float>(Energy - 10.0L);
    }
  }
  FireRequested = false;
}

void TPlayer::ApplyBeamHit() {
  if (!BeamHitPlayer) return;
  TakeDamage(10);
  BeamHitPlayer = false;
}

void TPlayer::TakeDamage(int32_t n) {
  // Shields take damage at half rate, so 30 damage against Shield 50 leaves Shield at 35. If the
  // shield cannot absorb it all, the hull takes what the shield could not cover. For example, 30
  // damage against Shield 10 costs the hull 30 - 20 = 10.
  if (ShieldsUp) {
    const long double s = Shield - n / 2.0L;
    if (s > 0) {
      Shield = static_cast<float>(s);
    } else {
      Hull = Hull - (n - Round(Shield * 2.0L));
      Shield = 0;
    }
  } else {
    Hull = Hull - n;
  }
  // The Destroyed check means the sound and explosion start only once, however many hits follow.
  if (Hull <= 0 && !Destroyed) {
    PlaySound(effect::Explosion, static_cast<float>(X));
    Destroyed = true;
    Hull = 0;
    StartExplosion(*this);
  }
}

void TPlayer::Collide(TSprite* other) {
  if (auto* enemy = dynamic_cast<TEnemy*>(other); enemy && !enemy->IsDestroyed()) {
    // The hull is saved before TakeDamage lowers it, so each side loses the other's hull as it was
    // before the ram. For example, a player with Hull 100 and an enemy with Hull 40 means the
    // player takes 40 and the enemy takes 100.
    const int32_t h = Hull;
    TakeDamage(enemy->GetHull());
    enemy->TakeDamage(h);
  }
  if (auto* supply = dynamic_cast<TFriendSupplyShip*>(other); supply && !supply->IsDestroyed()) {
    const int32_t h = Hull;
    TakeDamage(supply->GetHull());
    supply->TakeDamage(h);
  }
}

void TPlayer::FireTorpedo(float angle) {
  if (Destroyed || Cloaked || Torpedoes <= 0) return;
  PlaySound(effect::TorpedoLaunch, 0);
  // The torpedo is given Root() as its parent and starts at the ship's centre.
  auto* torpedo = new TPlayerPhotonTorpedo(Root());
  torpedo->X = X + Width / 2;
  torpedo->Y = Y + Height / 2;
  torpedo->SetAngle(angle);
  torpedo->SetDamage(TorpedoDamage);
  Torpedoes = Torpedoes - 1;
}

void TPlayer::RequestPhaser(TPoint p) {
  // The target is always stored, but a shot is requested only while button 0 is down. The next
  // Advance fires it through FirePhaser.
  PhaserTarget = p;
  Form1->DXInput1.Mouse.Update();
  if (Form1->DXInput1.Mouse.Buttons[0]) FireRequested = true;
}
