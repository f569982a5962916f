#pragma once
// The pictures and sounds that the asset builder makes, and how each is stored.

#include <string>
#include <vector>

#include "assets/Encode.h"
#include "assets/Raster.h"
#include "platform/Archive.h"

namespace art {

// One finished picture: its archive record and the pixels as stored (for the review sheets).
struct TBuilt {
  archive::TPictureRecord Record;
  TRgb8 Pixels;
};

// A keyed sprite (24-bit BMP, magenta key) with patterns of the given size (0: one pattern).
[[nodiscard]] TBuilt StoreKeyed(const std::string& name, const TImage& img, int patternW = 0, int patternH = 0);
// An opaque picture (24-bit BMP), composited over black.
[[nodiscard]] TBuilt StoreOpaque(const std::string& name, const TImage& img, int patternW = 0, int patternH = 0);
// An opaque picture stored as JPEG (the menu backgrounds).
[[nodiscard]] TBuilt StoreJpeg(const std::string& name, const TImage& img);

// Ships: heavy and light Vorkhan ship (state 0 plain, 1 cloaked, 2 shields), three banking patterns.
[[nodiscard]] TImage PlayerShip(bool heavy, int state);
// The enemy ships and the supply ship, three patterns each: 6 shuttle .. 10 supply ship.
[[nodiscard]] TImage OtherShip(int index);
// A ship drawn large and level for the new-game screen.
[[nodiscard]] TImage ShowcaseShip(bool heavy, int scale);

// Beams (11 player, 12 Interpid), torpedoes (13 player, 14 enemy), stars (15), explosion (16).
[[nodiscard]] TImage Beam(bool player);
[[nodiscard]] TImage Torpedo(bool player);
[[nodiscard]] TImage Stars();
[[nodiscard]] TImage Explosion();

// The play pictures 0..53 in index order.
[[nodiscard]] std::vector<TBuilt> PlayPictures();
// The panel, bars, buttons, boxes and in-game menu, appended to the play pictures at 17..53.
void PanelPictures(std::vector<TBuilt>& out);
// The menu pictures 0..11 in index order.
[[nodiscard]] std::vector<TBuilt> MenuPictures();
// The two pointer pictures ("Cursor", "Cursor_Red").
[[nodiscard]] std::vector<TBuilt> CursorPictures();

// The sound effects 0..8 and the music item 0.
[[nodiscard]] std::vector<archive::TWaveRecord> Effects();
[[nodiscard]] std::vector<archive::TWaveRecord> Music();

// A review sheet of pictures labelled with their indexes (from firstIndex), as a PNG file's bytes.
[[nodiscard]] std::vector<uint8_t> ContactSheet(const std::vector<TBuilt>& pictures, int columns, float scale,
                                            int firstIndex = 0);

// Review scenes drawn by the platform's picture list: a game in progress, and the torpedo prompt.
[[nodiscard]] std::vector<uint8_t> PlayScene(const std::vector<uint8_t>& playArchive);
[[nodiscard]] std::vector<uint8_t> BoxScene(const std::vector<uint8_t>& playArchive);

}  // namespace art
