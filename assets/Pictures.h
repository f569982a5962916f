#pragma once
// The pictures and sounds that the asset builder makes, and how each is stored.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "assets/Encode.h"
#include "assets/Raster.h"
#include "game/Catalogue.h"
#include "platform/Archive.h"

namespace art {

// One finished picture: its archive record and the pixels as stored (for the review sheets).
struct TBuilt {
  archive::TPictureRecord Record;
  TRgb8 Pixels;
};

// The items of one archive, each put at its index of game/Catalogue.h exactly once, so that the
// archive's order is the catalogue's. Different indexes may be put from different threads.
template <class T>
class TCatalogued {
 public:
  TCatalogued(std::string archive, int32_t count)
      : Archive(std::move(archive)), Items(size_t(count)), Filled(size_t(count)) {}

  void Put(int32_t index, T item) {
    if (index < 0 || size_t(index) >= Items.size() || Filled[size_t(index)])
      throw std::logic_error(Archive + ": item " + std::to_string(index) +
                             " put twice or outside the catalogue");
    Items[size_t(index)] = std::move(item);
    Filled[size_t(index)] = 1;
  }

  // The items in index order; every index must have been put.
  [[nodiscard]] std::vector<T> Take() {
    for (size_t i = 0; i < Items.size(); ++i)
      if (!Filled[i])
        throw std::logic_error(Archive + ": item " + std::to_string(i) + " of the catalogue is missing");
    return std::move(Items);
  }

 private:
  std::string Archive;
  std::vector<T> Items;
  std::vector<uint8_t> Filled;  // bytes, not vector<bool>: threads put different indexes
};

// A keyed sprite (24-bit BMP, magenta key) with patterns of the given size (0: one pattern).
[[nodiscard]] TBuilt StoreKeyed(const std::string& name, const TImage& img, int patternW = 0,
                                int patternH = 0);
// An opaque picture (24-bit BMP), composited over black.
[[nodiscard]] TBuilt StoreOpaque(const std::string& name, const TImage& img, int patternW = 0,
                                 int patternH = 0);
// An opaque picture stored as JPEG (the menu backgrounds).
[[nodiscard]] TBuilt StoreJpeg(const std::string& name, const TImage& img);

// Ships: heavy and light Vorkhan ship (state 0 plain, 1 cloaked, 2 shields), three banking patterns.
[[nodiscard]] TImage PlayerShip(bool heavy, int state);
// The enemy ships and the supply ship, three patterns each: play::Shuttle .. play::SupplyShip.
[[nodiscard]] TImage OtherShip(int index);
// A ship drawn large and level for the new-game screen.
[[nodiscard]] TImage ShowcaseShip(bool heavy, int scale);

// The beams, the torpedoes, the stars and the explosion.
[[nodiscard]] TImage Beam(bool player);
[[nodiscard]] TImage Torpedo(bool player);
[[nodiscard]] TImage Stars();
[[nodiscard]] TImage Explosion();

// The play pictures in catalogue order.
[[nodiscard]] std::vector<TBuilt> PlayPictures();
// The panel, bars, buttons, boxes and in-game menu: play::CloakOn .. play::Emblem.
void PanelPictures(TCatalogued<TBuilt>& out);
// The menu pictures in catalogue order.
[[nodiscard]] std::vector<TBuilt> MenuPictures();
// The two pointer pictures ("Cursor", "Cursor_Red").
[[nodiscard]] std::vector<TBuilt> CursorPictures();

// The sound effects and the music, in catalogue order.
[[nodiscard]] std::vector<archive::TWaveRecord> Effects();
[[nodiscard]] std::vector<archive::TWaveRecord> Music();

// A review sheet of pictures labelled with their indexes (from firstIndex), as a PNG file's bytes.
[[nodiscard]] std::vector<uint8_t> ContactSheet(const std::vector<TBuilt>& pictures, int columns, float scale,
                                                int firstIndex = 0);

// Review scenes drawn by the platform's picture list: a game in progress, and the torpedo prompt.
[[nodiscard]] std::vector<uint8_t> PlayScene(const std::vector<uint8_t>& playArchive);
[[nodiscard]] std::vector<uint8_t> BoxScene(const std::vector<uint8_t>& playArchive);

}  // namespace art
