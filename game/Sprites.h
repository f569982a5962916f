#pragma once
// Unit Sprites: the game's sprite classes, the combat variables through which they talk within one
// move pass, and the panned sound routine.

#include <array>
#include <cstdint>
#include <string>

#include "game/Catalogue.h"
#include "platform/Sprites.h"
#include "platform/Types.h"

// Plays effect `index` of the effect list once, panned by the screen x when stereo is on.
void PlaySound(int32_t index, float x);

// --- combat variables (zero at program start; no new game resets them)
extern TPoint PhaserTarget;
extern TPoint PlayerCenter;
extern int32_t PhaserDamage;
extern bool PhaserHitPending;
extern bool BeamHitPlayer;
extern bool PlayerCloaked;

// The player's warship: steering, phaser, torpedoes, shields, cloak, warp, damage and ramming.
class TPlayer : public TImageSprite {
 public:
  // Energy and shield full, controls on; the ship type comes from SetShipType.
  explicit TPlayer(TSprite* parent);
  [[nodiscard]] const char* ClassName() const override { return "TPlayer"; }
  // Ramming: exchanges hulls with a live enemy ship or supply ship.
  void Collide(TSprite* other) override;
  // One frame: animation, then steering, recharge, phaser, beam hit and ramming unless destroyed or
  // on warp; the warp climb; then the combat variables.
  void Advance(int32_t ms) override;

  // Aims the phaser at p and asks for a shot when the mouse's first button is down.
  void RequestPhaser(TPoint p);
  // The mouse-up hook; does nothing.
  void ReleaseFire() {}
  [[nodiscard]] float GetEnergy() const { return Energy; }
  [[nodiscard]] float GetShield() const { return Shield; }
  [[nodiscard]] int32_t GetHull() const { return Hull; }
  // Round(Hull / full hull * 100).
  [[nodiscard]] int32_t GetHullPercent() const;
  [[nodiscard]] int32_t GetTorpedoes() const { return Torpedoes; }
  // The ship type's full hull.
  void RefillHull();
  // The ship type's full torpedo count.
  void RefillTorpedoes();
  // Shield 100.
  void RefillShield();
  // Cloak on or off, with its picture.
  void SetCloak(bool on);
  // Shields up or down, with their picture.
  void SetShields(bool on);
  // Light (true) or heavy ship: pictures, hull, speed, torpedoes; puts the ship below the screen.
  void SetShipType(bool light);
  // Whether steering reads the keys.
  void SetControls(bool on);
  // A hit of n points: the shield takes it at half rate while up, else the hull; explodes at 0.
  void TakeDamage(int32_t n);
  // Launches a torpedo at angle degrees (0 left, 90 up) unless destroyed, cloaked or out of torpedoes.
  void FireTorpedo(float angle);
  // Warp on or off, with the warp sound when switched on with withSound.
  void SetWarp(bool on, bool withSound);
  [[nodiscard]] bool IsDestroyed() const { return Destroyed; }
  // Shows play picture index, taking its pattern size and count.
  void SetImage(int32_t index);
  // Shows picture index and puts the ship centred below the bottom edge, level, at Z 5.
  void ResetShip(int32_t index);
  // The arrow keys' movement, pattern and clamps.
  void Steer();
  // Energy and shield recovery; the phaser power.
  void Recharge();
  // The requested phaser shot: beams, sound, cost and the pending hit.
  void FirePhaser();
  // Takes the Interpid's beam hit of the last frame.
  void ApplyBeamHit();

  int32_t Hull = 0;             // hull points; 0 once destroyed
  int32_t Speed = 0;            // steering speed, pixels per second
  int32_t TorpedoDamage = 0;    // handed to each torpedo fired
  float Energy = 100;           // phaser energy, 0 to 100 (briefly beyond)
  float Shield = 100;           // shield strength, 0 to 100 (briefly above)
  bool ControlsEnabled = true;  // steering reads the keys
  bool Warp = false;            // flying up by itself, ignoring controls and combat
  bool Cloaked = false;         // cloak on
  bool ShieldsUp = false;       // shields raised
  bool Destroyed = false;       // exploding or exploded
  int32_t PhaserPower = 0;      // Round(Energy * 2.5) of the last recharge
  int32_t Torpedoes = 0;        // torpedoes left
  bool LightShip = false;       // light (true) or heavy ship
  bool FireRequested = false;   // a click asked for a shot; the next phaser step uses it up

 private:
  [[nodiscard]] int32_t FullHull() const { return LightShip ? 1020 : 2040; }
  [[nodiscard]] int32_t PlainPicture() const { return LightShip ? play::LightShip : play::HeavyShip; }
  [[nodiscard]] int32_t CloakedPicture() const {
    return LightShip ? play::LightShipCloaked : play::HeavyShipCloaked;
  }
  [[nodiscard]] int32_t ShieldsPicture() const {
    return LightShip ? play::LightShipShields : play::HeavyShipShields;
  }
};

// A photon torpedo of the player: flies straight at 120 pixels per second, hits live ships.
class TPlayerPhotonTorpedo : public TImageSprite {
 public:
  // play::PlayerTorpedo at Z 4; the launcher places and aims it.
  explicit TPlayerPhotonTorpedo(TSprite* parent);
  [[nodiscard]] const char* ClassName() const override { return "TPlayerPhotonTorpedo"; }
  // Hands its damage to a live enemy ship or supply ship and dies.
  void Collide(TSprite* other) override;
  // The picture turned along the flight, centred on (X, Y).
  void Render() override;
  // Flight, collision test, then the edge test.
  void Advance(int32_t ms) override;
  // The damage of a hit.
  void SetDamage(int32_t amount) { Damage = amount; }
  // The flight direction in degrees.
  void SetAngle(float angle) { Angle = angle; }

  float Speed = 120;   // pixels per second
  float Angle = 0;     // degrees: 0 left, 90 up, 180 right, 270 down
  int32_t Damage = 0;  // dealt on a hit

 private:
  // The direction's cosine and sine, worked out again only when Angle is not the one they are for:
  // the long double functions cost more than all the rest of a flight step.
  bool FTurnKnown = false;
  float FTurnAngle = 0;
  long double FCos = 1, FSin = 0;
};

// One star of the star field.
struct TStar {
  float X = 0;          // left edge
  float Y = 0;          // top edge
  float Speed = 0;      // Pattern + 1
  int32_t Pattern = 0;  // 0, 1 or 2
};

// The scrolling star field: 401 stars at three speeds, recycled above the top.
class TBackground : public TImageSprite {
 public:
  static constexpr int32_t StarCount = 401;
  // play::Stars at (0, 0), Z 1; every star at 0 until the first move.
  explicit TBackground(TSprite* parent);
  [[nodiscard]] const char* ClassName() const override { return "TBackground"; }
  // Every star, with the field's own picture transparency.
  void Render() override;
  // The first two moves place every star at random; every move scrolls.
  void Advance(int32_t ms) override;
  // The scroll rate, which is also the rate the distance grows.
  void SetSpeed(float speed) { Speed = speed; }
  [[nodiscard]] float GetSpeed() const { return Speed; }

  uint16_t InitCount = 0;                // placement passes done (0, 1, then 2)
  std::array<TStar, StarCount> Stars{};  // fixed, rewritten in place
  float Speed = 25;                      // pixels per second per unit of star speed

 private:
  // A new pattern (6 chances in 9 for pattern 0) and its speed.
  void NewPattern(TStar& star);
};

// The common base of the enemy ships: hull, phaser test, score, explosion and removal.
class TEnemy : public TImageSprite {
 public:
  // Z 5, neither destroyed nor gone.
  explicit TEnemy(TSprite* parent);
  // The class name of each class, as the special-ship spawning compares it.
  [[nodiscard]] const char* ClassName() const override { return "TEnemy"; }
  // The ship's picture, or the explosion stretched into the class's rectangle.
  void Render() override;
  // Animation, phaser test or end of the explosion, the gone tests, then removal.
  void Advance(int32_t ms) override;
  // Lowers the hull; the killing hit scores by class and starts the explosion.
  virtual void TakeDamage(int32_t amount);
  // Hull, destroyed and gone, for ramming, torpedoes and the game frame.
  [[nodiscard]] virtual int32_t GetHull() const { return Hull; }
  [[nodiscard]] virtual bool IsDestroyed() const { return Destroyed; }
  [[nodiscard]] virtual bool IsGone() const { return Gone; }
  // Takes a pending phaser shot whose target lies in the ship's rectangle.
  virtual void CheckPhaserHit();
  // Marks the ship dead once it is gone.
  virtual void RemoveIfGone();

  int32_t Hull = 0;           // hull points; 0 at destruction, lower after later hits
  std::string Name;           // the type name ("Shuttle"); nothing reads it
  int32_t TorpedoDamage = 0;  // dealt by each torpedo this ship fires
  float Speed = 0;            // pixels per second
  bool Destroyed = false;     // the explosion runs
  bool Gone = false;          // exploded or off the screen

 protected:
  // The picture of a schedule ship, straight.
  void SetShipPicture(int32_t index);
};

// The light enemy ship: flies straight down.
class TEnemyShuttle : public TEnemy {
 public:
  // play::Shuttle, hull 900, 40 pixels per second.
  explicit TEnemyShuttle(TSprite* parent);
  [[nodiscard]] const char* ClassName() const override { return "TEnemyShuttle"; }
  // The base move, then down.
  void Advance(int32_t ms) override;
};

// The middle enemy ship: drifts away from the centre line and fires every 4 seconds.
class TEnemyDefiant : public TEnemy {
 public:
  // play::Defiant, hull 3040, 30 pixels per second, torpedoes of 50.
  explicit TEnemyDefiant(TSprite* parent);
  [[nodiscard]] const char* ClassName() const override { return "TEnemyDefiant"; }
  // The base move, down, the drift and, unless the player is cloaked, Fire.
  void Advance(int32_t ms) override;
  // Launches a torpedo when reloaded; reloads.
  virtual void Fire();

  float Reload = 0;  // +5 per second of un-cloaked life; fires at 20
};

// The heavy enemy ship: drifts out to x 200 or 600 and fires every 2 seconds.
class TEnemyAkira : public TEnemy {
 public:
  // play::Akira, hull 5500, 28 pixels per second, torpedoes of 250.
  explicit TEnemyAkira(TSprite* parent);
  [[nodiscard]] const char* ClassName() const override { return "TEnemyAkira"; }
  // The base move, down, the drift out to its lane and, unless the player is cloaked, Fire.
  void Advance(int32_t ms) override;
  // Launches a torpedo when reloaded; reloads.
  virtual void Fire();

  float Reload = 0;  // +5 per second of un-cloaked life; fires at 10
};

// The special enemy: descends to its line, then chases the player or burns it with its beam.
class TEnemyInterpid : public TEnemy {
 public:
  // Random x, 20 pixels above the top edge.
  explicit TEnemyInterpid(TSprite* parent);
  [[nodiscard]] const char* ClassName() const override { return "TEnemyInterpid"; }
  // Charge, descent, then the attack.
  void Advance(int32_t ms) override;
  // The game frame removes it; it never removes itself.
  void RemoveIfGone() override {}
  // The beam within 400 pixels of the player's centre, else the chase.
  virtual void Fire();

  float StopY = 20;    // the descent ends once the top edge is below this line
  float Charge = 255;  // beam charge; the beam needs 254
};

// An enemy torpedo: flies straight down and hits a live player.
class TEnemyPhotonTorpedo : public TImageSprite {
 public:
  // play::EnemyTorpedo at Z 4; the firing ship places it.
  explicit TEnemyPhotonTorpedo(TSprite* parent);
  [[nodiscard]] const char* ClassName() const override { return "TEnemyPhotonTorpedo"; }
  // Damages a live player and dies.
  void Collide(TSprite* other) override;
  // Down, collision test, then the edge test.
  void Advance(int32_t ms) override;
  // The damage of a hit.
  void SetDamage(int32_t amount) { Damage = amount; }

  float Speed = 120;   // pixels per second, straight down
  int32_t Damage = 0;  // dealt to the player
};

// The friendly supply ship: waits near the top for a transport, then leaves.
class TFriendSupplyShip : public TImageSprite {
 public:
  // Random x, 20 pixels above the top edge.
  explicit TFriendSupplyShip(TSprite* parent);
  [[nodiscard]] const char* ClassName() const override { return "TFriendSupplyShip"; }
  // Descent, waiting with its 60-second timer, leaving; the explosion's end.
  void Advance(int32_t ms) override;
  // Lowers the hull; the killing hit costs 500 points and starts the explosion.
  virtual void TakeDamage(int32_t amount);
  // Takes a pending phaser shot whose target lies in the ship's rectangle.
  virtual void CheckPhaserHit();
  // A transport succeeded: the ship leaves from its next move on.
  virtual void MarkSupplied() { Supplied = true; }
  // Hull, destroyed, gone and waiting at its station.
  [[nodiscard]] virtual int32_t GetHull() const { return Hull; }
  [[nodiscard]] virtual bool IsDestroyed() const { return Destroyed; }
  [[nodiscard]] virtual bool IsGone() const { return Gone; }
  [[nodiscard]] virtual bool IsInPosition() const { return InPosition; }

  int32_t Hull = 5000;      // hull points; 0 at destruction
  float Speed = 20;         // pixels per second, down and away
  float StopY = 20;         // the waiting line
  float Timer = 0;          // seconds of staying; it leaves at 60
  bool Supplied = false;    // a transport succeeded
  bool Destroyed = false;   // the explosion runs
  bool Gone = false;        // climbed out or exploded
  bool InPosition = false;  // waiting at its station
};

// --- class references of the ships that the schedule creates
extern const TSpriteClass TEnemyShuttleClass;
extern const TSpriteClass TEnemyDefiantClass;
extern const TSpriteClass TEnemyAkiraClass;
extern const TSpriteClass TEnemyInterpidClass;
extern const TSpriteClass TFriendSupplyShipClass;
