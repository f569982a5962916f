// The panned effect routine of the game's sprites and in-game interface.
#include "game/Main.h"
#include "game/Sprites.h"

void PlaySound(int32_t index, float x) {
  if (SoundOn == 0) return;
  // Extended precision, ties to even: x 401 gives 14, x 399 gives -14.
  const int32_t pan = StereoOn == 0 ? 0 : Round((static_cast<long double>(x) - 400) / 7 * 100);
  TWaveCollectionItem& item = Form1->DXWaveList1.Items(index);
  item.SetPan(pan);
  item.Play();
}
