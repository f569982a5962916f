#include "tests/game/ShellFixture.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/Main.h"
#include "game/Menu.h"
#include "game/Texts.h"
#include "platform/App.h"
#include "platform/Archive.h"
#include "platform/Surface.h"

namespace shell {

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// An 8-bit BMP of one colour (a one-entry palette).
std::vector<uint8_t> SolidBmp(int32_t w, int32_t h, TColor c) {
  const uint32_t stride = (uint32_t(w) + 3) & ~3u;
  const uint32_t offset = 54 + 4;
  std::vector<uint8_t> b{'B', 'M'};
  b.reserve(offset + stride * uint32_t(h));
  Put32(b, offset + stride * uint32_t(h));
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, uint32_t(w));
  Put32(b, uint32_t(h));
  Put16(b, 1);
  Put16(b, 8);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 1);  // colours used
  Put32(b, 0);
  b.push_back(GetBValue(c));
  b.push_back(GetGValue(c));
  b.push_back(GetRValue(c));
  b.push_back(0);
  b.resize(b.size() + size_t(stride) * size_t(h), 0);
  return b;
}

// A RIFF WAVE of a few silent 8-bit samples.
std::vector<uint8_t> SilentWave() {
  std::vector<uint8_t> b{'R', 'I', 'F', 'F'};
  Put32(b, 36 + 8);
  for (char c : std::string("WAVEfmt ")) b.push_back(uint8_t(c));
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, 1);
  Put32(b, 11025);
  Put32(b, 11025);
  Put16(b, 1);
  Put16(b, 8);
  for (char c : std::string("data")) b.push_back(uint8_t(c));
  Put32(b, 8);
  for (int i = 0; i < 8; ++i) b.push_back(128);
  return b;
}

std::vector<TPoint> MenuSizes() {
  std::vector<TPoint> sizes(12, TPoint{40, 20});  // 0..4 highlights
  sizes[5] = sizes[6] = TPoint{33, 29};  // check boxes
  for (int i = 7; i <= 11; ++i) sizes[size_t(i)] = TPoint{810, 600};  // backgrounds
  return sizes;
}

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

TColor PictureColor(int32_t index, int32_t salt) {
  return RGB(uint8_t(40 + 8 * index), uint8_t(60 * salt), uint8_t(250 - 8 * index));
}

std::vector<uint8_t> PictureArchive(const std::vector<TPoint>& sizes, int32_t salt) {
  std::vector<archive::TPictureRecord> items;
  for (size_t i = 0; i < sizes.size(); ++i) {
    archive::TPictureRecord r;
    r.Name = "Picture" + std::to_string(i);
    r.Data = SolidBmp(sizes[i].X, sizes[i].Y, PictureColor(int32_t(i), salt));
    items.push_back(std::move(r));
  }
  return archive::WritePictures(items);
}

std::vector<uint8_t> WaveArchive(int32_t count, bool looped) {
  std::vector<archive::TWaveRecord> items;
  for (int32_t i = 0; i < count; ++i) {
    archive::TWaveRecord r;
    r.Name = "Wave" + std::to_string(i);
    r.Looped = looped && i == 0;
    r.Data = SilentWave();
    items.push_back(std::move(r));
  }
  return archive::WriteWaves(items);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

void ResetShellState() {
  delete BestScoreBox;
  BestScoreBox = nullptr;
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

void ShellTest::SetUp() {
  char pattern[] = "/tmp/starfray-shell-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  Dir = pattern;
  FOldDir = std::filesystem::current_path().string();
  std::filesystem::create_directory(Dir + "/Data");
  std::filesystem::current_path(Dir);
  static const std::vector<uint8_t> menu = PictureArchive(MenuSizes(), MenuSalt);
  static const std::vector<uint8_t> play = PictureArchive(PlaySizes(), PlaySalt);
  WriteBytes("Data/MGraphics.dxg", menu);
  WriteBytes("Data/GGraphics.dxg", play);
  WriteBytes("Data/Sound.dxw", WaveArchive(9, false));
  WriteBytes("Data/Music.dxw", WaveArchive(1, true));
  ResetShellState();
  Application().Terminated = false;
  Application().Title.clear();
  B = &UseHeadlessBackend();
}

void ShellTest::TearDown() {
  ResetShellState();
  delete Form1;
  Form1 = nullptr;
  Application().Terminated = false;
  std::filesystem::current_path(FOldDir);
  std::filesystem::remove_all(Dir);
}

void ShellTest::StartProgram(bool withPointerPictures) {
  Application().Title = "Vorkhan Sarveth";
  Form1 = new TForm1;
  if (withPointerPictures)
    Form1->DXImageList2.LoadFromMemory(PictureArchive({PointerSize, PointerSize}, PointerSalt), "pointer");
  else
    Form1->DXImageList2.Clear();
  Form1->Create();
}

void PlayPicturesTest::SetUp() {
  ShellTest::SetUp();
  StartProgram();
  Form1->DXImageList1.LoadFromFile("Data\\GGraphics.dxg");
  B->ClearRecords();
}

void ShellTest::Frame(uint32_t ms) {
  B->AdvanceTicks(ms);
  Application().ProcessMessages();
}

void ShellTest::QuietSounds() { B->FinishVoices(); }

std::vector<int32_t> ShellTest::EffectsPlaying() const {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < Form1->DXWaveList1.Count(); ++i)
    if (Form1->DXWaveList1.Items(i).PlayingCount() > 0) out.push_back(i);
  return out;
}

TColor ShellTest::ScreenAt(int32_t x, int32_t y) const { return PixelToColor(B->Screen.At(x, y)); }

TColor ShellTest::Shown(int32_t index, int32_t salt) { return PixelToColor(ColorToPixel(PictureColor(index, salt))); }

}  // namespace shell
