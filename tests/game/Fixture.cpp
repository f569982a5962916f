// The shared game fixture: stand-in pictures and effects built in memory, and the pass helpers.
#include "tests/game/Fixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "game/Sprites.h"
#include "tests/support/Synthetic.h"

namespace {

struct TPictureSize {
  int32_t Width, Height, Patterns;
};

// Pattern size and count of every stand-in play picture, by index.
TPictureSize PictureSize(int32_t index) {
  if (index <= 2) return {60, 70, 3};
  if (index <= 5) return {44, 52, 3};
  switch (index) {
    case 6:
      return {30, 30, 3};
    case 7:
      return {50, 60, 3};
    case 8:
      return {60, 70, 3};
    case 9:
      return {70, 80, 3};
    case 10:
      return {60, 50, 3};
    case 11:
    case 12:
      return {4, 16, 1};
    case 13:
    case 14:
      return {8, 8, 1};
    case 15:
      return {2, 2, 3};
    case 16:
      return {32, 32, 9};
    case 31:
      return {300, 150, 1};
    case 32:
      return {500, 400, 1};
    case 33:
      return {200, 50, 1};
    case 34:
      return {100, 20, 1};
    case 35:
      return {120, 130, 1};
    case 36:
      return {9, 400, 1};
    case 37:
      return {800, 65, 1};
    case 38:
    case 39:
      return {212, 15, 1};
    case 40:
      return {17, 380, 1};
    case 41:
    case 42:
      return {4, 9, 1};
    case 43:
      return {9, 4, 1};
    case 44:
      return {400, 300, 1};
    case 53:
      return {80, 20, 1};
    default:
      break;
  }
  if (index >= 45 && index <= 52) return {120, 30, 1};
  return {60, 24, 1};  // the panel and box buttons, 17 to 30
}

// Indexes 0 to 53 are built, so the highest case, 53, is the last picture.
constexpr int32_t PictureCount = 54;
constexpr int32_t EffectCount = 9;

std::filesystem::path EffectArchivePath() {
  // The process id gives each test process its own archive file in the temp directory.
  return std::filesystem::temp_directory_path() / ("starfray-fixture-" + std::to_string(::getpid()) + ".dxw");
}

}  // namespace

const std::vector<uint8_t>& GameFixture::PlayPictureArchive() {
  // Built once on first use and shared by every test; each picture is a row of stripes, one colour
  // per pattern, saved as a 24-bit BMP, with a pattern size set only when there is more than one
  // pattern.
  static const std::vector<uint8_t> bytes =
      synthetic::PictureArchive(PictureCount, "picture ", [](int32_t i) {
        const TPictureSize size = PictureSize(i);
        synthetic::TPicture p;
        p.Bmp = synthetic::EncodeBmp(
            synthetic::Stripes({size.Width, size.Height}, size.Patterns,
                               [i](int32_t pattern) { return PictureColor(i, pattern); }),
            24, false);
        if (size.Patterns > 1) p.Pattern = {size.Width, size.Height};
        return p;
      });
  return bytes;
}

TColor GameFixture::PictureColor(int32_t index, int32_t pattern) {
  // The colour depends on both index and pattern, so a drawn pixel tells which picture and pattern
  // was used: picture 16 pattern 1 is RGB(191, 45, 128).
  return RGB(uint8_t(255 - 4 * index), uint8_t(20 + 25 * pattern), 128);
}

TPixel GameFixture::PicturePixel(int32_t index, int32_t pattern) {
  return ColorToPixel(PictureColor(index, pattern));
}

void GameFixture::SetUp() {
  // Every global the game reads is reset, so no test sees another test's score, flags or
  // positions.
  Headless = &UseHeadlessBackend();
  Score = 0;
  FrameTime = 0;
  SoundOn = 1;
  StereoOn = 1;
  PhaserTarget = {};
  PlayerCenter = {};
  PhaserDamage = 0;
  PhaserHitPending = false;
  BeamHitPlayer = false;
  PlayerCloaked = false;
  Form1 = std::make_unique<TForm1>();
  Form1->DXImageList1.LoadFromMemory(PlayPictureArchive(), "the stand-in play pictures");

  synthetic::WriteBytes(
      EffectArchivePath().string(),
      synthetic::WaveArchive(EffectCount, "effect ", false, synthetic::SilentWave(8000, 16)));
  Form1->DXWaveList1.LoadFromFile(EffectArchivePath().string());
  // Each item loads its sound on its first play; playing each once maps sound ids to indexes.
  for (int32_t i = 0; i < EffectCount; ++i) {
    Form1->DXWaveList1.Items(i).Play();
    ASSERT_FALSE(Headless->Sounds.empty()) << "the headless backend records no sound";
    const TSoundId id = Headless->Sounds.back().Sound;
    // Sound ids need not be dense; slots with no effect hold -1.
    if (size_t(id) >= FSoundIndex.size()) FSoundIndex.resize(size_t(id) + 1, -1);
    FSoundIndex[size_t(id)] = i;
  }
  // Finishing voices and remembering the record count makes TakePlayed skip these mapping plays.
  Headless->FinishVoices();
  FSeenSounds = Headless->Sounds.size();
}

void GameFixture::TearDown() {
  Form1.reset();
  std::error_code ignored;
  // A failed removal is ignored so TearDown never fails a test.
  std::filesystem::remove(EffectArchivePath(), ignored);
}

void GameFixture::SetFrameTime(float seconds) { FrameTime = seconds; }

TSpriteEngine& GameFixture::Engine() { return Form1->DXSpriteEngine1.Engine; }

TSurface& GameFixture::Surface() { return Form1->DXDraw1.Surface(); }

void GameFixture::MovePass(int32_t ms) { Engine().Move(ms); }

void GameFixture::DeadPass() { Engine().Dead(); }

void GameFixture::DrawPass() { Engine().Draw(); }

// Move, then Dead, then Draw, the order a game frame uses in these tests.
void GameFixture::Passes(int32_t ms) {
  MovePass(ms);
  DeadPass();
  DrawPass();
}

void GameFixture::DrainEvents() {
  TEvent e;
  // Polls until the backend reports no more events, so every pushed event is taken before the
  // caller goes on.
  while (Headless->PollEvent(e)) {
  }
}

void GameFixture::HoldKeys(const std::vector<uint16_t>& keys) {
  // Keys held before but missing now are released, every listed key is pressed even if already
  // held, and DXInput is updated so the game reads the new state.
  for (uint16_t k : FHeld)
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) Headless->PushKeyUp(k);
  for (uint16_t k : keys) Headless->PushKeyDown(k);
  FHeld = keys;
  DrainEvents();
  Form1->DXInput1.Update();
}

void GameFixture::MouseDown(int32_t x, int32_t y) {
  Headless->PushMouseDown(x, y);
  DrainEvents();
}

void GameFixture::MouseUp(int32_t x, int32_t y) {
  Headless->PushMouseUp(x, y);
  DrainEvents();
}

std::vector<TPlayedEffect> GameFixture::TakePlayed() {
  std::vector<TPlayedEffect> played;
  // Only Play records since the last call are reported, mapped to effect indexes through
  // FSoundIndex with -1 for unknown ids; advancing FSeenSounds reports each play once.
  for (size_t i = FSeenSounds; i < Headless->Sounds.size(); ++i) {
    const TSoundRecord& r = Headless->Sounds[i];
    if (r.Action != TSoundRecord::TAction::Play) continue;
    const int32_t index = size_t(r.Sound) < FSoundIndex.size() ? FSoundIndex[size_t(r.Sound)] : -1;
    played.push_back({index, r.Pan});
  }
  FSeenSounds = Headless->Sounds.size();
  return played;
}

int32_t GameFixture::LitPixels() {
  const TSurface& s = Surface();
  // Counts every non-zero pixel over the whole surface, width times height.
  return int32_t(std::count_if(s.Data(), s.Data() + size_t(s.Width()) * size_t(s.Height()),
                               [](TPixel p) { return p != 0; }));
}
