/*
 * Builds a throwaway game folder and resets the shell's globals around each test. SetUp makes a
 * temporary folder, writes the menu, play and wave archives into its Data folder, resets the Main
 * and Menu state and selects the headless backend; TearDown resets the state again, frees the form
 * and removes the folder. StartProgram must follow SetUp, because it creates Form1 over those
 * files. Frame, EffectsPlaying and ScreenAt then work through the backend pointer B and Form1.
 * PictureColor ties each picture's fill to its index and salt, so Shown tells a test which picture
 * lies under a screen pixel.
 */
#include "tests/game/ShellFixture.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "game/Main.h"
#include "game/Menu.h"
#include "game/Texts.h"
#include "platform/App.h"
#include "platform/Surface.h"
#include "tests/support/Synthetic.h"

namespace shell {

namespace {

// The vector's length sets the archive's item count, and each index keeps its own size, because
// the shell picks pictures by index.
std::vector<TPoint> MenuSizes() {
  std::vector<TPoint> sizes(12, TPoint{40, 20});                      // 0..4 highlights
  sizes[5] = sizes[6] = TPoint{33, 29};                               // check boxes
  for (int i = 7; i <= 11; ++i) sizes[size_t(i)] = TPoint{810, 600};  // backgrounds
  return sizes;
}

// The archive holds 64 play pictures, all 8 by 8 except 29 to 33, which take the sizes the box and
// button tests measure against. The count of 64 is what the scenarios check of DXImageList1.
std::vector<TPoint> PlaySizes() {
  std::vector<TPoint> sizes(64, TPoint{8, 8});
  sizes[29] = OkSize;
  sizes[30] = CancelSize;
  sizes[31] = SmallBoxSize;
  sizes[32] = TPoint{500, 300};
  sizes[33] = ButtonSize;
  return sizes;
}

}  // namespace

// Each channel is truncated to uint8_t, so red and blue wrap for large indexes. For example, index
// 31 with salt 2 gives red 288 - 256 = 32, green 120 and blue 250 - 248 = 2.
TColor PictureColor(int32_t index, int32_t salt) {
  return RGB(uint8_t(40 + 8 * index), uint8_t(60 * salt), uint8_t(250 - 8 * index));
}

// Item i is a flat picture of sizes[i] in PictureColor(i, salt), encoded as an 8-bit BMP and named
// with the "Picture" prefix.
std::vector<uint8_t> PictureArchive(const std::vector<TPoint>& sizes, int32_t salt) {
  return synthetic::PictureArchive(int32_t(sizes.size()), "Picture", [&](int32_t i) {
    const TPoint size = sizes[size_t(i)];
    return synthetic::TPicture{
        synthetic::EncodeBmp(synthetic::Flat(size.X, size.Y, PictureColor(i, salt)), 8, false)};
  });
}

// Every item is the same silent sample, made by SilentWave(11025, 8), and count sets how many
// items there are.
std::vector<uint8_t> WaveArchive(int32_t count, bool looped) {
  return synthetic::WaveArchive(count, "Wave", looped, synthetic::SilentWave(11025, 8));
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  synthetic::WriteBytes(path, bytes);
}

std::vector<uint8_t> ReadBytes(const std::string& path) { return synthetic::ReadBytes(path); }

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

// This runs in both SetUp and TearDown, so no test inherits a mode, score, best-score box, option
// flag or cursor state from an earlier test.
void ResetShellState() {
  BestScoreBox.reset();
  GameMode = 0;
  CursorClipRect = TRect{};
  CursorHot = 0;
  FrameTime = 0;
  NewBestScore = 0;
  BestScore = 0;
  Score = 0;
  Fps = 0;
  SoundOn = StereoOn = MusicOn = VSyncOn = ShowFps = 0;
  ShipChoice = 0;
  RunUploader = 0;
  SettingsRecord = TScoreRecord{};
  FrameCount = CurrentTime = LastFpsTime = LastFrameTime = 0;
  CursorPos = TPoint{};
  MenuScreen = 0;
  MenuHover = 0;
}

// mkdtemp fills in the XXXXXX in place, so pattern becomes the real folder name. On failure an
// empty string comes back and oldDir is left unchanged. The old directory is recorded before the
// change, so that LeaveGameFolder can return to it.
std::string EnterGameFolder(const std::string& prefix, std::string& oldDir) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  oldDir = std::filesystem::current_path().string();
  std::filesystem::create_directory(pattern + "/Data");
  std::filesystem::current_path(pattern);
  return pattern;
}

// The current directory moves out first, so remove_all never deletes the directory the process is
// standing in.
void LeaveGameFolder(const std::string& dir, const std::string& oldDir) {
  std::filesystem::current_path(oldDir);
  std::filesystem::remove_all(dir);
}

void WriteWaveArchives() {
  WriteBytes("Data/Sound.dxw", WaveArchive(9, false));
  WriteBytes("Data/Music.dxw", WaveArchive(1, true));
}

// The archives are built once per test binary through function-local statics and written into each
// new folder. If the folder cannot be made, ASSERT_FALSE returns from SetUp early and B stays
// null.
void ShellTest::SetUp() {
  Dir = EnterGameFolder("starfray-shell", FOldDir);
  ASSERT_FALSE(Dir.empty());
  static const std::vector<uint8_t> menu = PictureArchive(MenuSizes(), MenuSalt);
  static const std::vector<uint8_t> play = PictureArchive(PlaySizes(), PlaySalt);
  WriteBytes("Data/MGraphics.dxg", menu);
  WriteBytes("Data/GGraphics.dxg", play);
  WriteWaveArchives();
  ResetShellState();
  // Application() is shared by all tests, so a terminated flag or title left by an earlier quit is
  // cleared here.
  Application().Terminated = false;
  Application().Title.clear();
  B = &UseHeadlessBackend();
}

// The state and the form are dropped while the game folder is still current; leaving and removing
// the folder comes last.
void ShellTest::TearDown() {
  ResetShellState();
  Form1.reset();
  Application().Terminated = false;
  LeaveGameFolder(Dir, FOldDir);
}

// The scenarios expect form captions that begin with this title, so it is set before the form
// exists.
void ShellTest::StartProgram(bool withPointerPictures) {
  Application().Title = "Vorkhan Sarveth";
  Form1 = std::make_unique<TForm1>();
  // DXImageList2 receives the two 26 by 25 pointer pictures, or is emptied so the program runs
  // with no pointer pictures. Create comes only after that choice.
  if (withPointerPictures)
    Form1->DXImageList2.LoadFromMemory(PictureArchive({PointerSize, PointerSize}, PointerSalt), "pointer");
  else
    Form1->DXImageList2.Clear();
  Form1->Create();
}

// The play pictures are loaded with the program's backslash path. ClearRecords drops what start-up
// recorded, so a test sees only its own texts and starts.
void PlayPicturesTest::SetUp() {
  ShellTest::SetUp();
  StartProgram();
  Form1->DXImageList1.LoadFromFile("Data\\GGraphics.dxg");
  B->ClearRecords();
}

void ShellTest::Frame(uint32_t ms) {
  // The clock advances before messages are dispatched, so the handlers of this frame see the new
  // tick count.
  B->AdvanceTicks(ms);
  Application().ProcessMessages();
}

void ShellTest::QuietSounds() { B->FinishVoices(); }

// Every wave of DXWaveList1 is scanned in index order, which is why the result comes out
// ascending.
std::vector<int32_t> ShellTest::EffectsPlaying() const {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < Form1->DXWaveList1.Count(); ++i)
    if (Form1->DXWaveList1.Items(i).PlayingCount() > 0) out.push_back(i);
  return out;
}

TColor ShellTest::ScreenAt(int32_t x, int32_t y) const { return PixelToColor(B->Screen.At(x, y)); }

TColor ShellTest::Shown(int32_t index, int32_t salt) {
  // The colour makes a round trip through ColorToPixel and back, so the expected value carries the
  // same precision loss as a pixel that ScreenAt reads from the screen.
  return PixelToColor(ColorToPixel(PictureColor(index, salt)));
}

}  // namespace shell
