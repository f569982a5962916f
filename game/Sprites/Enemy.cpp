// The enemy ships of the schedule, their common base and the enemy torpedo.
#include "game/Sprites.h"
#include "game/Sprites/Common.h"

using namespace sprites;

namespace {

// The ship sinks at its speed, also while it explodes; true while it is alive to drift and fire.
bool Sink(TEnemy& ship) {
  // Moves the ship even while it explodes; callers use the result to skip drifting and firing.
  ship.Y = ship.Y + static_cast<long double>(ship.Speed) * FrameTime;
  return !ship.Destroyed;
}

// Launches a torpedo once the reload has reached the threshold (place sets its corner); reloads.
template <class TPlace>
void FireWhenReloaded(const TEnemy& ship, float& reload, float threshold, TPlace place) {
  // The reload grows after the check, including on the frame that fires, so it restarts at 5 *
  // FrameTime. Example: at 5 per second, a threshold of 20 fires every 4 seconds.
  if (reload >= threshold) {
    PlaySound(effect::TorpedoLaunch, static_cast<float>(ship.X));
    // The torpedo's parent is the engine's root, not the ship.
    auto* torpedo = new TEnemyPhotonTorpedo(Root());
    place(*torpedo);
    torpedo->SetDamage(ship.TorpedoDamage);
    reload = 0;
  }
  reload = static_cast<float>(reload + 5.0L * FrameTime);
}

}  // namespace

// --- TEnemy

TEnemy::TEnemy(TSprite* parent) : TImageSprite(parent) { SetZ(5); }

void TEnemy::SetShipPicture(int32_t index) {
  Image = &PlayPicture(index);
  Width = Image->Width();
  Height = Image->Height();
  AnimCount = Image->PatternCount();
  AnimPos = 1.0;
}

// The hull keeps dropping after destruction, but the score and the explosion come only once.
// Example: a Shuttle at 900 hit for 1000 reaches -100, scores 25 and is set to 0.
void TEnemy::TakeDamage(int32_t amount) {
  Hull = Hull - amount;
  if (Hull > 0 || Destroyed) return;
  // Classes not listed score nothing.
  if (dynamic_cast<TEnemyShuttle*>(this)) {
    Score += 25;
  } else if (dynamic_cast<TEnemyDefiant*>(this)) {
    Score += 50;
  } else if (dynamic_cast<TEnemyAkira*>(this)) {
    Score += 100;
  } else if (dynamic_cast<TEnemyInterpid*>(this)) {
    Score += 200;
  }
  PlaySound(effect::Explosion, static_cast<float>(X));
  Destroyed = true;
  Hull = 0;
  StartExplosion(*this);
}

void TEnemy::Render() {
  if (!Destroyed) {
    TImageSprite::Render();
    return;
  }
  // The explosion is stretched into a rectangle that depends on the class.
  const int32_t pattern = Round(AnimPos);
  const int32_t w = Width, h = Height;
  TSurface& surface = BackSurface();
  auto draw = [&](int32_t left, int32_t top, int32_t width, int32_t height) {
    Image->DrawRotate(surface, left, top, width, height, pattern, 0, 0, 0);
  };
  // Each ship matches one test. Example: a Shuttle with w 40 draws from X - 20 at width 80.
  if (dynamic_cast<TEnemyShuttle*>(this))
    draw(Round(X - w / 2.0L), Round(Y - h / 3.0L), 2 * w, Round(h * 1.5L));
  if (dynamic_cast<TEnemyDefiant*>(this)) draw(Round(X - w * 0.1L), Round(Y), Round(w * 1.2L), h);
  if (dynamic_cast<TEnemyAkira*>(this)) draw(Round(X - w * 0.2L), Round(Y), Round(w * 1.5L), h);
  if (dynamic_cast<TEnemyInterpid*>(this)) draw(Round(X - w / 2.0L), Round(Y), 2 * w, h);
}

void TEnemy::Advance(int32_t ms) {
  TImageSprite::Advance(ms);
  if (!Destroyed) {
    CheckPhaserHit();
  } else if (AnimPos == 8.0) {
    Gone = true;
  }
  // Gone below 600, past 800 on the right, or fully off the left edge; the top is not tested, so
  // ships can enter from above.
  if (Y >= 600) {
    Gone = true;
  } else if (X >= 800) {
    Gone = true;
  } else if (!(X + Width > 0)) {
    Gone = true;
  }
  // Virtual: the Interpid overrides it to do nothing.
  RemoveIfGone();
}

void TEnemy::CheckPhaserHit() {
  if (!PhaserHitPending) return;
  // Kept: the hit goes to the first live ship in move order whose rectangle holds the target.
  if (PtInRect(GetBounds(), PhaserTarget)) {
    TakeDamage(PhaserDamage);
    // Clearing the request lets one shot hit at most one ship.
    PhaserHitPending = false;
  }
}

void TEnemy::RemoveIfGone() {
  if (Gone) MarkDead();
}

// --- the schedule ships

TEnemyShuttle::TEnemyShuttle(TSprite* parent) : TEnemy(parent) {
  SetShipPicture(play::Shuttle);
  Hull = 900;
  Speed = 40.0f;
  Name = "Shuttle";
}

void TEnemyShuttle::Advance(int32_t ms) {
  TEnemy::Advance(ms);
  // The Shuttle neither drifts nor fires, so Sink's result is ignored.
  Sink(*this);
}

TEnemyDefiant::TEnemyDefiant(TSprite* parent) : TEnemy(parent) {
  SetShipPicture(play::Defiant);
  Hull = 3040;
  Speed = 30.0f;
  Name = "Defiant";
  TorpedoDamage = 50;
}

void TEnemyDefiant::Advance(int32_t ms) {
  TEnemy::Advance(ms);
  // c is the X that centres the ship on 400; the drift moves it further away from c. At speed 30
  // the drift is 10 pixels per second.
  const int32_t c = 400 - Image->Width() / 2;
  if (!Sink(*this)) return;
  const long double drift = Speed / 3.0L * FrameTime;
  if (X < c) {
    X = X - drift;
    AnimPos = 0;
  } else if (X > c) {
    X = X + drift;
    AnimPos = 2;
  } else {
    AnimPos = 1;
  }
  // Fire runs only while the ship is alive and the player is visible, so the reload does not grow
  // while the player is cloaked.
  if (!PlayerCloaked) Fire();
}

void TEnemyDefiant::Fire() {
  FireWhenReloaded(*this, Reload, 20.0f, [this](TEnemyPhotonTorpedo& t) {
    // Centres the torpedo on the ship.
    t.X = X + Width / 2 - t.Width / 2;
    t.Y = Y + Height / 2 - t.Height / 2;
  });
}

TEnemyAkira::TEnemyAkira(TSprite* parent) : TEnemy(parent) {
  SetShipPicture(play::Akira);
  Hull = 5500;
  Speed = 28.0f;
  Name = "Akira";
  TorpedoDamage = 250;
}

void TEnemyAkira::Advance(int32_t ms) {
  TEnemy::Advance(ms);
  const int32_t half = Image->Width() / 2;
  const int32_t c = 400 - half;
  if (!Sink(*this)) return;
  const long double drift = Speed / 2.8L * FrameTime;
  if (X < c) {
    // The drift stops at the lane, where the left edge is 200 - half or 600 - half, and the
    // straight pattern is shown.
    if (X > 200 - half) {
      X = X - drift;
      AnimPos = 0;
    } else {
      AnimPos = 1;
    }
  } else if (X > c) {
    if (X < 600 - half) {
      X = X + drift;
      AnimPos = 2;
    } else {
      AnimPos = 1;
    }
  } else {
    AnimPos = 1;
  }
  if (!PlayerCloaked) Fire();
}

void TEnemyAkira::Fire() {
  FireWhenReloaded(*this, Reload, 10.0f, [this](TEnemyPhotonTorpedo& t) {
    t.X = X + Width / 2.0L - t.Width / 2.0L;
    // The torpedo starts two thirds of the way down the ship.
    t.Y = Y + Height / 1.5L - t.Height / 2.0L;
  });
}

// --- TEnemyPhotonTorpedo

TEnemyPhotonTorpedo::TEnemyPhotonTorpedo(TSprite* parent) : TImageSprite(parent) {
  Image = &PlayPicture(play::EnemyTorpedo);
  SetZ(4);
  Width = Image->Width();
  Height = Image->Height();
}

void TEnemyPhotonTorpedo::Advance(int32_t ms) {
  TImageSprite::Advance(ms);
  Y = Y + static_cast<long double>(Speed) * FrameTime;
  TestCollisions();
  // Any edge ends the torpedo, so one placed at or above the top edge dies on its first move.
  if (X >= 800 || X <= 0 || Y >= 600 || Y <= 0) MarkDead();
}

void TEnemyPhotonTorpedo::Collide(TSprite* other) {
  // A destroyed player is ignored and the torpedo flies on.
  if (auto* player = dynamic_cast<TPlayer*>(other); player && !player->IsDestroyed()) {
    player->TakeDamage(Damage);
    MarkDead();
  }
}
