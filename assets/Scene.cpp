// A review scene: the built play pictures drawn by the platform's own picture list at the places
// the game uses, with beams, torpedoes, explosions, a text box and the panel texts.
#include <cmath>

#include "assets/Pictures.h"
#include "platform/Images.h"
#include "platform/Text.h"

namespace art {
namespace {

// Copies the surface into a row-major buffer of three bytes per pixel, red then green then blue,
// converting each pixel through PixelToColor, which is the form EncodePng takes.
TRgb8 ToRgb(const TSurface& s) {
  TRgb8 out{s.Width(), s.Height(), std::vector<uint8_t>(size_t(s.Width()) * size_t(s.Height()) * 3)};
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const TColor c = PixelToColor(s.At(x, y));
      uint8_t* p = out.At(x, y);
      p[0] = GetRValue(c);
      p[1] = GetGValue(c);
      p[2] = GetBValue(c);
    }
  return out;
}

void Write(TSurface& s, int x, int y, const std::string& text, const char* font, int size, bool bold,
           TColor color) {
  // Each call opens its own canvas on the surface and releases it after its one TextOut, so every
  // font setting must be made before drawing and none carries over to the next call.
  TCanvas c(s);
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Name = font;
  c.Font.Size = size;
  c.Font.Bold = bold;
  c.Font.Color = color;
  c.TextOut(x, y, text);
  c.Release();
}

// The beam of the player's phaser or the Interpid from an origin to a target, as the game draws it.
void BeamTo(TDXImageList& l, TSurface& s, int index, float ox, float oy, float tx, float ty, int weight) {
  // The heading is in degrees clockwise from straight up: a target due right gives 90, due left
  // 270, due below 180; for a target down and right at 45 degrees, b is 45, a is 45 and then 180 -
  // 45 = 135.
  const float dx = std::fabs(tx - ox), dy = std::fabs(ty - oy), len = std::sqrt(dx * dx + dy * dy);
  float a = 0;
  // A vertical beam skips the atan, which would divide by a zero dx, and keeps 0, turned to 180
  // when the target lies below.
  if (tx != ox) {
    const float b = std::atan(dy / dx) * 180 / float(M_PI);
    a = tx < ox ? b + 270 : 90 - b;
  }
  if (ty > oy) a = 180 - a;
  // The picture is stretched to 4 pixels wide by the beam's length and turned by a given in 256ths
  // of a turn, so 135 degrees passes 96.
  l[index].DrawRotateAdd(s, int(ox), int(oy), 4, int(len), 0, 0.5, 1.0, int(a / 360 * 256), weight);
}

}  // namespace

// Draws back to front on an 800x600 black surface, because each later picture covers the earlier
// ones: stars, ships, explosions and torpedoes, the beams, the shielded heavy ship over the beams'
// start, the panel pieces and the panel texts last.
std::vector<uint8_t> PlayScene(const std::vector<uint8_t>& playArchive) {
  TDXImageList l;
  l.LoadFromMemory(playArchive, "play pictures");
  TSurface s(800, 600);
  s.Fill(0);
  for (int i = 0; i < 401; ++i) {
    // Each of the 401 stars takes its position from Hash01 of its index scaled to the screen; its
    // pattern is 0 when the first value is under 0.66, otherwise 1 or 2 by a second value.
    const int p = Hash01(uint32_t(i), 1, 9) < 0.66f ? 0 : (Hash01(uint32_t(i), 2, 9) < 0.5f ? 1 : 2);
    l[play::Stars].Draw(s, int(Hash01(uint32_t(i), 3, 9) * 800), int(Hash01(uint32_t(i), 4, 9) * 600), p);
  }
  l[play::SupplyShip].Draw(s, 70, 30, 0);
  l[play::Interpid].Draw(s, 440, 24, 1);
  l[play::Akira].Draw(s, 170, 150, 0);
  l[play::Defiant].Draw(s, 600, 170, 2);
  l[play::Shuttle].Draw(s, 330, 250, 1);
  l[play::Shuttle].Draw(s, 520, 300, 1);
  // A shuttle blowing up (stretched as an enemy's explosion) and an Akira a little later.
  l[play::Explosion].DrawRotate(s, 505, 288, 60, 54, 3, 0, 0, 0);
  l[play::Explosion].DrawRotate(s, 640, 380, 72, 50, 5, 0, 0, 0);
  l[play::EnemyTorpedo].Draw(s, 620, 240, 0);
  l[play::EnemyTorpedo].Draw(s, 200, 240, 0);
  l[play::PlayerTorpedo].DrawRotate(s, 300, 330, l[play::PlayerTorpedo].Width(),
                                    l[play::PlayerTorpedo].Height(), 0, 0.5, 0.5, 240);
  l[play::PlayerTorpedo].DrawRotate(s, 455, 360, l[play::PlayerTorpedo].Width(),
                                    l[play::PlayerTorpedo].Height(), 0, 0.5, 0.5, 16);
  // The heavy ship with shields up fires both beams at the Akira; the Interpid burns down at it.
  const int px = 360, py = 430;
  // Both phaser beams leave the heavy ship 5 pixels in from its left and right edges and 20 above
  // its middle, and meet on the Akira at (200, 180); they come before the ship so its hull covers
  // their start.
  BeamTo(l, s, play::PlayerPhaser, px + 5, py + l[play::HeavyShip].Height() / 2 - 20, 200, 180, 250);
  BeamTo(l, s, play::PlayerPhaser, px + l[play::HeavyShip].Width() - 5,
         py + l[play::HeavyShip].Height() / 2 - 20, 200, 180, 250);
  // This beam starts at the centre of the Interpid drawn at (440, 24) and ends 40 right and 44
  // down from the heavy ship's corner.
  BeamTo(l, s, play::InterpidBeam, 440 + l[play::Interpid].Width() / 2.0f,
         24 + l[play::Interpid].Height() / 2.0f, px + 40, py + 44, 255);
  l[play::HeavyShipShields].Draw(s, px, py, 0);
  for (auto [i, x, y] : {std::tuple{play::HudPlate, 0, 0},
                         {play::HudCrest, 9, 0},
                         {play::TopRight, 680, 0},
                         {play::RightRail, 791, 138},
                         {play::BottomPanel, 0, 535},
                         {play::HullFrame, 763, 148},
                         {play::EnergyFrame, 30, 553},
                         {play::ShieldFrame, 30, 572},
                         {play::Emblem, 712, 10}})
    l[i].Draw(s, x, y, 0);
  // The gauge fills are stretched to the amounts shown: energy 150 pixels wide, shield 90, and
  // hull 260 pixels tall rising from its bottom at 523.
  l[play::EnergyFill].StretchDraw(s, Rect(33, 556, 33 + 150, 565), 0);
  l[play::ShieldFill].StretchDraw(s, Rect(33, 575, 33 + 90, 584), 0);
  l[play::HullFill].StretchDraw(s, Rect(767, 523 - 260, 776, 523), 0);
  for (auto [i, x, y] : {std::tuple{play::Torpedo, 425, 555},
                         {play::Transport, 610, 555},
                         {play::GameMenu, 689, 98},
                         {play::CloakOff, 250, 548},
                         {play::ShieldsOn, 336, 548},
                         {play::WarpArmed, 264, 568}})
    l[i].Draw(s, x, y, 0);
  Write(s, 10, 10, "Score: 12375", "Verdana", 8, false, 0x333972);
  Write(s, 10, 22, "Torpedos: 27", "Verdana", 8, false, 0x333972);
  Write(s, 10, 34, "FPS: 60", "Verdana", 8, false, 0x333972);
  return EncodePng(ToRgb(s));
}

std::vector<uint8_t> BoxScene(const std::vector<uint8_t>& playArchive) {
  TDXImageList l;
  l.LoadFromMemory(playArchive, "play pictures");
  TSurface s(800, 600);
  s.Fill(0x100806);
  // The torpedo prompt as the game fills it, centred: lines 10 pixels apart, input at (470, 309).
  const int left = 400 - l[play::BoxSmall].Width() / 2, top = 300 - l[play::BoxSmall].Height() / 2;
  l[play::BoxSmall].Draw(s, left, top, 0);
  const std::pair<const char*, bool> lines[] = {{"Fire photon torpedo:", true},
                                                {"", false},
                                                {"Photon torpedo is a mighty gun, ", false},
                                                {"which is especially effective ", false},
                                                {"against big ships.", false},
                                                {"", false},
                                                {"You have to input angle, in ", false},
                                                {"which will be photon torpedo ", false},
                                                {"fired.", false},
                                                {"", false},
                                                {"Type angle (in degrees):", true}};
  int y = top + 20;
  for (const auto& [text, bold] : lines) {
    Write(s, left + 20, y, text, "Courier New", 10, bold, 0x333300);
    // Lines with text step 10 pixels and blank ones 15, so after the title at top + 20 the blank
    // line sits at top + 30 and the first body line at top + 45.
    y += *text ? 10 : 15;
  }
  // The typed angle with its caret sits at fixed screen coordinates, not relative to the box.
  Write(s, 470, 309, "135|", "Courier New", 10, false, 0x333300);
  // Ok sits 85 and Cancel 150 pixels left of the box's right edge, both 40 pixels above its
  // bottom.
  l[play::Ok].Draw(s, left + l[play::BoxSmall].Width() - 85, top + l[play::BoxSmall].Height() - 40, 0);
  l[play::Cancel].Draw(s, left + l[play::BoxSmall].Width() - 150, top + l[play::BoxSmall].Height() - 40, 0);
  return EncodePng(ToRgb(s));
}

}  // namespace art
