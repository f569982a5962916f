// The combat variables of the sprites and the class references of the ships the schedule creates.
#include "game/Sprites.h"

TPoint PhaserTarget;
TPoint PlayerCenter;
int32_t PhaserDamage = 0;
bool PhaserHitPending = false;
bool BeamHitPlayer = false;
bool PlayerCloaked = false;

namespace {

// The virtual constructor of a class: a new sprite of it with the given parent.
template <class T>
TSprite* CreateSprite(TSprite* parent) {
  return new T(parent);
}

}  // namespace

const TSpriteClass TEnemyShuttleClass{"TEnemyShuttle", &CreateSprite<TEnemyShuttle>};
const TSpriteClass TEnemyDefiantClass{"TEnemyDefiant", &CreateSprite<TEnemyDefiant>};
const TSpriteClass TEnemyAkiraClass{"TEnemyAkira", &CreateSprite<TEnemyAkira>};
const TSpriteClass TEnemyInterpidClass{"TEnemyInterpid", &CreateSprite<TEnemyInterpid>};
const TSpriteClass TFriendSupplyShipClass{"TFriendSupplyShip", &CreateSprite<TFriendSupplyShip>};
