#pragma once
// Unit Sprites: the game's sprite classes, the combat variables through which they talk within one
// move pass, and the panned sound routine.

#include <cstdint>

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

// The sprite classes (TPlayer, TPlayerPhotonTorpedo, TBackground, TEnemy and its subclasses,
// TEnemyPhotonTorpedo, TFriendSupplyShip) are declared below.
