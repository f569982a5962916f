// The play pictures in the order the game addresses them, and the two pointer pictures.
#include <future>
#include <map>
#include <stdexcept>

#include "assets/Draft.h"
#include "assets/Pictures.h"

namespace art {

std::vector<TBuilt> PlayPictures() {
  // Put throws on a repeated or out-of-range index, and Take throws if any index stayed empty.
  TCatalogued<TBuilt> out("GGraphics.dxg", play::Count);
  // The panel indexes are filled on a second thread; out is captured by reference, so the future
  // is waited on before out is read or destroyed.
  auto panel = std::async(std::launch::async, [&out] { PanelPictures(out); });
  const char* playerNames[] = {"HeavyShip", "HeavyShipCloaked", "HeavyShipShields",
                               "LightShip", "LightShipCloaked", "LightShipShields"};
  // i = 4 gives the light ship in state 1 (cloaked) at play::HeavyShip + 4 with 56 by 64 patterns;
  // heavy ones use 80 by 88.
  for (int i = 0; i < 6; ++i) {
    const bool heavy = i < 3;
    out.Put(play::HeavyShip + i,
            StoreKeyed(playerNames[i], PlayerShip(heavy, i % 3), heavy ? 80 : 56, heavy ? 88 : 64));
  }
  const char* otherNames[] = {"Shuttle", "Defiant", "Akira", "Interpid", "SupplyShip"};
  for (int i = play::Shuttle; i <= play::SupplyShip; ++i) {
    const TImage strip = OtherShip(i);
    // Each strip splits into three patterns of a third of its width.
    out.Put(i, StoreKeyed(otherNames[i - play::Shuttle], strip, strip.W / 3, strip.H));
  }
  // Beams are added to the surface, so black is their transparent.
  out.Put(play::PlayerPhaser, StoreOpaque("PlayerPhaser", Beam(true)));
  out.Put(play::InterpidBeam, StoreOpaque("InterpidBeam", Beam(false)));
  out.Put(play::PlayerTorpedo, StoreKeyed("PlayerTorpedo", Torpedo(true)));
  out.Put(play::EnemyTorpedo, StoreKeyed("EnemyTorpedo", Torpedo(false)));
  out.Put(play::Stars, StoreKeyed("Stars", Stars(), 3, 3));
  out.Put(play::Explosion, StoreKeyed("Explosion", Explosion(), 96, 96));
  // Waits for the panel thread and rethrows its exception, so Take sees all its puts.
  panel.get();
  return out.Take();
}

namespace {

// A nose-up arrowhead ship whose centre pip marks the hot spot at (16, 16).
TImage Pointer(bool red) {
  TDraft d(26, 25, 0, 4);
  const TRgba hi = red ? Rgb(255, 96, 72) : Rgb(240, 200, 120);
  const TRgba lo = red ? Rgb(150, 16, 12) : Rgb(130, 84, 40);
  const TPoly outline = {{16, 2.5f}, {19.5f, 12}, {25, 22}, {25, 24}, {19, 21.5f},
                         {16, 23},   {13, 21.5f}, {7, 24},  {7, 22},  {12.5f, 12}};
  // The dark outline goes first and the smaller inner plate over it, leaving a dark rim.
  d.Plate(Transform(outline, 1, {0, 0}), Rgb(10, 8, 6), Rgb(10, 8, 6), 0.2f, 0.2f, 0.0f);
  const TPoly inner = {{16, 4.8f}, {18.6f, 12.5f}, {23.2f, 21.2f}, {19, 19.6f},
                       {16, 21},   {13, 19.6f},    {8.8f, 21.2f},  {13.4f, 12.5f}};
  d.Plate(inner, hi, lo, 1.2f, 1.4f, 0.8f);
  d.Seam({16, 6}, {16, 13.5f}, false, 0.6f, 0.6f);
  d.Lamp({16, 16}, 1.3f, red ? Rgb(255, 230, 200) : Rgb(255, 255, 230), 1.0f);
  return d.Finish(1, 0.45f, 0.8f, 0.8f);
}

// An 8-bit picture keyed on an exact colour: drawn pixels quantised until they fit the palette.
TBuilt StorePointer(const std::string& name, const TImage& img, uint32_t keyRgb) {
  TRgb8 px = Keyed(img, keyRgb);
  // Each pass restarts from the unquantised pixels and clears the low `bits` bits of drawn
  // channels, keeping the key exact; passes up to bits 7 are tried before throwing.
  for (int bits = 0;; ++bits) {
    TRgb8 q = px;
    std::map<uint32_t, int> colours;
    for (int y = 0; y < q.H; ++y)
      for (int x = 0; x < q.W; ++x) {
        uint8_t* p = q.At(x, y);
        const uint32_t c = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        if (c != keyRgb && bits > 0)
          for (int ch = 0; ch < 3; ++ch) p[ch] = uint8_t((p[ch] >> bits) << bits);
        colours[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]]++;
      }
    if (colours.size() <= 256) {
      px = q;
      break;
    }
    if (bits > 6) throw std::runtime_error("pointer picture does not fit a palette");
  }
  TBuilt b;
  b.Record.Name = name;
  b.Record.Transparent = true;
  b.Record.TransparentColor = ToColorRef(keyRgb);
  b.Record.Encoding = archive::TEncoding::Bmp;
  b.Record.Data = EncodeBmp8(px);
  b.Pixels = px;
  return b;
}

}  // namespace

std::vector<TBuilt> CursorPictures() {
  // The colours 16515836 and 15991548 (0x00BBGGRR) as RGB.
  TCatalogued<TBuilt> out("pointer pictures", pointer::Count);
  out.Put(pointer::Cursor, StorePointer("Cursor", Pointer(false), 0xFC02FC));
  out.Put(pointer::CursorRed, StorePointer("Cursor_Red", Pointer(true), 0xFC02F4));
  return out.Take();
}

}  // namespace art
