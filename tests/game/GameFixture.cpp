/*
 * Builds the game-test harness. SetUp makes a temporary game folder, writes synthetic menu,
 * play-picture and wave archives into it, resets the shell and game globals and installs the
 * headless backend at tick 1000. StartProgram then creates Form1 and plays every wave once, so
 * that the backend's sound ids can be mapped back to effect indexes by PlayedEffects. Frame drives
 * the manual 60-per-second clock, and each derived fixture chains SetUp, StartProgram and its own
 * way into a game. TearDown ends a running game before Form1 is destroyed and the old folder is
 * restored.
 */
#include "tests/game/GameFixture.h"

#include "game/Game.h"
#include "game/Main.h"
#include "game/Texts.h"
#include "platform/App.h"
#include "tests/game/ShellFixture.h"
#include "tests/support/Synthetic.h"

namespace gamefix {

namespace {

// Size of one pattern plus the count of patterns laid side by side in the picture's bitmap.
struct TPlayPicture {
  TPoint Pattern;
  int32_t Patterns;
};

// Item i of the play pictures: one pattern's size and the number of patterns side by side.
std::vector<TPlayPicture> PlayPictures() {
  // All 54 items start as one 16x16 pattern; any index not set below, such as 33 to 36, 38 to 40
  // and 53, keeps that size.
  std::vector<TPlayPicture> p(54, TPlayPicture{{16, 16}, 1});
  for (int i = 0; i <= 2; ++i) p[size_t(i)] = {HeavyShipSize, 3};
  for (int i = 3; i <= 5; ++i) p[size_t(i)] = {LightShipSize, 3};
  p[6] = {{30, 30}, 3};  // shuttle
  p[7] = {{50, 50}, 3};  // Defiant
  p[8] = {{70, 60}, 3};  // Akira
  p[9] = {{60, 60}, 3};  // Interpid
  p[10] = {SupplyShipSize, 1};
  p[11] = p[12] = {{4, 32}, 1};                                 // beams
  p[13] = p[14] = {{8, 8}, 1};                                  // torpedoes
  p[15] = {{2, 2}, 3};                                          // stars
  p[16] = {{32, 32}, 9};                                        // explosion
  // Items 17 to 20 all get one 80x20 pattern.
  for (int i = 17; i <= 20; ++i) p[size_t(i)] = {{80, 20}, 1};  // cloak, shields
  p[21] = p[22] = p[23] = p[24] = {{150, 30}, 1};               // torpedo, transport
  p[25] = p[26] = {{100, 40}, 1};                               // menu button
  p[27] = p[28] = {{80, 25}, 1};                                // warp
  p[29] = {{60, 25}, 1};
  p[30] = {{70, 25}, 1};
  p[31] = {SmallBoxSize, 1};
  p[32] = {LargeBoxSize, 1};
  p[37] = {{800, 65}, 1};
  p[41] = p[42] = {{203, 9}, 1};
  p[43] = {{9, 371}, 1};
  p[44] = {{400, 300}, 1};
  for (int i = 45; i <= 52; ++i) p[size_t(i)] = {{200, 30}, 1};
  return p;
}

// Twelve menu pictures; items 5 and 6 are 33x29, and items 7 to 11 fill the whole 800x600 screen.
std::vector<TPoint> MenuSizes() {
  std::vector<TPoint> sizes(12, TPoint{40, 20});
  sizes[5] = sizes[6] = TPoint{33, 29};
  for (int i = 7; i <= 11; ++i) sizes[size_t(i)] = TPoint{800, 600};
  return sizes;
}

}  // namespace

// The game's state lives in globals that outlive a test, so SetUp and TearDown both call this to
// keep one test's overlay, timers or pending texts from leaking into the next.
void ResetGameState() {
  Overlay = 0;
  GameBox = nullptr;
  BoxKind = 0;
  AnswerText.clear();
  Distance = 0;
  StartFrames = 0;
  ScrollHalted = 0;
  NextSpawnRow = NextSpecialRow = 0;
  SpecialShip = 0;
  CloakOn = ShieldsOn = ArrivalDone = WarpEnabled = Paused = 0;
  EndTimer = 0;
  WelcomePending = Sector2Pending = Sector1ClearedPending = GameCompletedPending = 0;
  ShuttleIntroPending = DefiantIntroPending = AkiraIntroPending = SupplyIntroPending = InterpidIntroPending =
      0;
}

void GameTest::WritePlayPictures(int32_t count) {
  const std::vector<TPlayPicture> pictures = PlayPictures();
  shell::WriteBytes(
      "Data/GGraphics.dxg", synthetic::PictureArchive(count, "Picture", [&](int32_t i) {
        const TPlayPicture& p = pictures[size_t(i)];
        const TColor c = shell::PictureColor(i, shell::PlaySalt);
        return synthetic::TPicture{
            synthetic::EncodeBmp(synthetic::Flat(p.Pattern.X * p.Patterns, p.Pattern.Y, c), 8, false),
            p.Pattern};
      }));
}

void GameTest::SetUp() {
  Dir = shell::EnterGameFolder("starfray-game", FOldDir);
  ASSERT_FALSE(Dir.empty());
  // All archives are written before any test creates the form, and the state is reset after them.
  shell::WriteBytes("Data/MGraphics.dxg", shell::PictureArchive(MenuSizes(), shell::MenuSalt));
  WritePlayPictures();
  shell::WriteWaveArchives();
  shell::ResetShellState();
  ResetGameState();
  Application().Terminated = false;
  B = &UseHeadlessBackend();
  // The clock starts at 1000 ms instead of 0.
  B->SetTickCount(1000);
}

void GameTest::TearDown() {
  // A game still running (mode 0 with a player) is ended while Form1 still exists; the form is
  // destroyed only afterwards.
  if (Form1 != nullptr && GameMode == 0 && Player != nullptr) EndGame();
  shell::ResetShellState();
  ResetGameState();
  Form1.reset();
  // Cleared so that the next test never sees the player of this one.
  Player = nullptr;
  Application().Terminated = false;
  shell::LeaveGameFolder(Dir, FOldDir);
}

void GameTest::StartProgram() {
  Application().Title = "Vorkhan Sarveth";
  Form1 = std::make_unique<TForm1>();
  // The 26x25 pointer picture goes into DXImageList2 before Create runs.
  Form1->DXImageList2.LoadFromMemory(shell::PictureArchive({{26, 25}, {26, 25}}, shell::PointerSalt),
                                     "pointer");
  Form1->Create();
  Player = nullptr;
  // Each wave takes its backend sound when it first plays: play each once so the records name it.
  FEffectSounds.clear();
  // After each Play, the last backend record is taken as that wave's sound id; -1 is stored when
  // the backend has recorded nothing.
  for (int32_t i = 0; i < Form1->DXWaveList1.Count(); ++i) {
    Form1->DXWaveList1.Items(i).Play();
    Form1->DXWaveList1.Items(i).Stop();
    FEffectSounds.push_back(B->Sounds.empty() ? -1 : B->Sounds.back().Sound);
  }
  if (Form1->DXWaveList2.Count() > 0) {
    Form1->DXWaveList2.Items(0).Play();
    Form1->DXWaveList2.Items(0).Stop();
    FMusicSound = B->Sounds.empty() ? -1 : B->Sounds.back().Sound;
  }
  // The start-up frame and the warm-up plays are cleared, so that records begin empty for the
  // test.
  Frame();
  B->ClearRecords();
}

void GameTest::Frame() {
  // 17, 17, 16: sixty frames in each 1000 ms.
  B->AdvanceTicks(FFrame % 3 == 2 ? 16 : 17);
  ++FFrame;
  Application().ProcessMessages();
}

void GameTest::Frames(int32_t n) {
  for (int32_t i = 0; i < n; ++i) Frame();
}

void GameTest::StartGameFromMenu() {
  // Opens the new-game screen and then clicks its start spot, one frame each.
  Click(60, 190);
  Frame();
  Click(600, 545);
  Frame();
}

void GameTest::StartAndFlyIn() {
  StartGameFromMenu();
  ASSERT_EQ(GameMode, 0);
  // 600 frames is ten seconds for the fly-in.
  ASSERT_TRUE(RunUntil([] { return ArrivalDone != 0; }, 600));
}

void GameTest::NoTexts() {
  WelcomePending = Sector2Pending = Sector1ClearedPending = GameCompletedPending = 0;
  ShuttleIntroPending = DefiantIntroPending = AkiraIntroPending = SupplyIntroPending = InterpidIntroPending =
      0;
}

void GameTest::Type(const std::string& text) {
  for (char c : text) B->PushChar(c);
}

void GameTest::Click(int32_t x, int32_t y, TMouseButton button) {
  Press(x, y, button);
  Release(x, y, button);
}

void GameTest::Press(int32_t x, int32_t y, TMouseButton button) { B->PushMouseDown(x, y, button); }

void GameTest::Release(int32_t x, int32_t y, TMouseButton button) { B->PushMouseUp(x, y, button); }

void GameTest::Move(int32_t x, int32_t y) { B->PushMouseMove(x, y); }

std::vector<int32_t> GameTest::PlayedEffects() const {
  std::vector<int32_t> out;
  for (const TSoundRecord& r : B->Sounds) {
    if (r.Action != TSoundRecord::TAction::Play) continue;
    // A play of the music maps to -1. A sound that matches no effect adds nothing, and one that
    // matches several effects adds each of their indexes.
    if (r.Sound == FMusicSound) {
      out.push_back(-1);
      continue;
    }
    for (size_t i = 0; i < FEffectSounds.size(); ++i)
      if (FEffectSounds[i] == r.Sound) out.push_back(int32_t(i));
  }
  return out;
}

std::vector<std::string> GameTest::TextsWritten() const {
  std::vector<std::string> out;
  for (const TTextRecord& r : B->Texts) out.push_back(r.Text);
  return out;
}

void StartedGameTest::SetUp() {
  GameTest::SetUp();
  StartProgram();
  NewGame();
  NoTexts();
}

void FlyingGameTest::SetUp() {
  GameTest::SetUp();
  StartProgram();
  StartAndFlyIn();
  NoTexts();
  // Hit areas only move on a draw, so one more frame puts the buttons where the tests click them,
  // and the records are cleared afterwards.
  Frame();  // the buttons' hit areas are where they were last drawn
  B->ClearRecords();
}

}  // namespace gamefix
