// The full course: a scripted pilot plays one whole game through the player's input only, from
// the main menu to the warp-out at the end of the second sector, then quits and sends the score.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>

#include "game/GButton.h"
#include "game/Game.h"
#include "game/Main.h"
#include "game/Sprites.h"
#include "game/Texts.h"
#include "platform/App.h"
#include "platform/Random.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ShellFixture.h"

namespace {

using gamefix::GameTest;

// What the pilot saw over the game.
struct TLog {
  int32_t Interpids = 0;           // Interpids that came
  int32_t InterpidsDestroyed = 0;  // of them, destroyed before they were removed
  int32_t Transports = 0;          // accepted transports
  int32_t TorpedoesFired = 0;
  int32_t Deaths = 0;
  int32_t WarpOuts = 0;
  int32_t Frames = 0;
};

// Reads the game's state to decide, and acts only through the keys and the mouse.
class TPilot {
 public:
  explicit TPilot(THeadlessBackend& backend) : FB(backend) {}

  // One decision before a frame.
  void Act(TLog& log) {
    if (GameMode != 0) return;
    WatchSpecialShip(log);
    if (Overlay == 1) {
      // Information boxes are read and closed; the pilot's own prompts are answered at once.
      if (BoxKind == 2) FB.PushChar('\r');
      return;
    }
    if (Overlay == 2) {
      FB.PushChar('m');
      return;
    }
    if (Player->IsDestroyed()) return;
    if (WarpEnabled != 0 && ArrivalDone != 0) {
      Click(WarpButton->X + WarpButton->Width / 2, WarpButton->Y + WarpButton->Height / 2);
      ++log.WarpOuts;
      return;
    }
    if (ArrivalDone == 0 || Player->Warp) return;
    FCloaked = CloakOn != 0;
    Steer();
    GuardWithShields();
    FTarget = Blocker();
    FTargetTime = FTarget == nullptr ? 99 : (Player->Y - FTarget->Y - FTarget->Height) / FTarget->Speed;
    if (TryTransport()) return;
    if (TryTorpedo(log) || TryPhaser()) return;
    // Cloaked between shots: the Defiants and Akiras neither fire nor reload while the ship is
    // hidden. Not while an Interpid is here, which must keep coming over the ship to be hit.
    SetCloak(SpecialShip != 0 && BigShipInSight());
  }

 private:
  struct TThreat {
    double Left, Right;  // columns it covers, widened by its sideways drift
    double Time;         // seconds until it reaches the ship's top edge
    bool Hard = true;    // a body on its way, not a lane where a torpedo may come
  };

  void Click(int32_t x, int32_t y) {
    FB.PushMouseDown(x, y);
    FB.PushMouseUp(x, y);
  }

  void Hold(uint16_t key, bool down) {
    bool& held = key == VK_LEFT ? FLeft : FRight;
    if (held == down) return;
    held = down;
    if (down) {
      FB.PushKeyDown(key);
    } else {
      FB.PushKeyUp(key);
    }
  }

  // Everything that will come down on some column: live ships but the Interpid, and enemy torpedoes.
  // The columns a ship covers from now until it has passed the ship's line, `time` seconds from
  // now: the Defiants drift away from the centre line, the Akiras out to their lane.
  [[nodiscard]] static std::pair<double, double> Span(const TEnemy* e, double time) {
    double left = e->X, right = e->X + e->Width;
    const bool defiant = dynamic_cast<const TEnemyDefiant*>(e) != nullptr;
    const bool akira = dynamic_cast<const TEnemyAkira*>(e) != nullptr;
    if (defiant || akira) {
      const double c = 400 - e->Width / 2;
      const double pass = time + (Player->Height + e->Height) / e->Speed;
      const double reach = 10 * pass;
      if (e->X < c)
        left = akira ? std::min(e->X, std::max(e->X - reach, 200.0 - e->Width / 2)) : e->X - reach;
      if (e->X > c)
        right =
            (akira ? std::max(e->X, std::min(e->X + reach, 600.0 - e->Width / 2)) : e->X + reach) + e->Width;
    }
    return {left - 6, right + 6};
  }

  // Everything that will come down on some column: live ships but the Interpid, and enemy torpedoes.
  [[nodiscard]] std::vector<TThreat> Threats() const {
    std::vector<TThreat> out;
    const double top = Player->Y;
    TSpriteEngine& engine = Form1->DXSpriteEngine1.Engine;
    for (int32_t i = 0; i < engine.Count(); ++i) {
      TSprite* s = engine.Items(i);
      if (s->Y >= Player->Y + Player->Height) continue;  // already past
      if (auto* e = dynamic_cast<TEnemy*>(s)) {
        if (e->IsDestroyed() || dynamic_cast<TEnemyInterpid*>(e) != nullptr) continue;
        const double time = std::max(0.0, (top - (e->Y + e->Height)) / e->Speed);
        const auto [left, right] = Span(e, time);
        out.push_back(TThreat{left, right, time});
        // Its torpedoes will fall straight down from its centre.
        if (dynamic_cast<TEnemyShuttle*>(e) == nullptr) {
          const double cx = e->X + e->Width / 2.0;
          const double fall = std::max(0.0, (top - (e->Y + e->Height / 1.5)) / 120.0);
          out.push_back(TThreat{cx - 10, cx + 10, (fall + 0.3) / 3, false});
        }
      } else if (auto* t = dynamic_cast<TEnemyPhotonTorpedo*>(s)) {
        const double time = std::max(0.0, (top - (t->Y + t->Height)) / t->Speed);
        out.push_back(TThreat{t->X - 6, t->X + t->Width + 6, time});
      }
    }
    return out;
  }

  [[nodiscard]] static double ColumnCost(const std::vector<TThreat>& threats, double left, double width) {
    double cost = 0;
    for (const TThreat& t : threats)
      if (t.Left < left + width && t.Right > left) cost += 1000.0 / std::max(t.Time, 0.05);
    return cost;
  }

  // Stays on the bottom line and moves to the column with the least danger.
  void Steer() {
    const std::vector<TThreat> threats = Threats();
    const double w = Player->Width;
    double best = Player->X, bestCost = std::numeric_limits<double>::max();
    // A big ship on its way down is best met with a torpedo: go under it.
    TSprite* big = Player->GetTorpedoes() > 6 && SpecialShip != 1 ? NearestBigShip() : nullptr;
    // Scan outward both ways; a column that something reaches before the ship could pass it
    // blocks the way beyond.
    const double speed = Player->Speed;
    for (int dir : {-1, 1}) {
      for (double x = Player->X; x >= 1 && x <= 800 - w; x += dir * 5) {
        const double travel = std::abs(x - Player->X) / speed;
        bool blocked = false;
        for (const TThreat& t : threats)
          if (t.Hard && t.Left < x + w && t.Right > x && t.Time < travel + 0.8 && travel > 0) blocked = true;
        if (blocked) break;
        double cost = ColumnCost(threats, x, w) + std::abs(x - Player->X) * 0.3;
        const double path = x + std::floor(w / 2);
        if (big != nullptr && path < big->X + big->Width - 3 && path + 8 > big->X + 3) cost -= 2500;
        // Keep out of the top-right corner's column, where a click opens no phaser shot.
        if (x + w / 2 > 640) cost += 200;
        if (cost < bestCost) {
          bestCost = cost;
          best = x;
        }
      }
    }
    if (!FDown) {
      FB.PushKeyDown(VK_DOWN);
      FDown = true;
    }
    Hold(VK_LEFT, best < Player->X - 2);
    Hold(VK_RIGHT, best > Player->X + 2);
  }

  [[nodiscard]] static int32_t Grid(double v) { return static_cast<int32_t>(std::nearbyint(v / 40.0)); }

  bool TryTransport() {
    if (SpecialShip != 1 || !CurrentSupplyShip->IsInPosition() || CurrentSupplyShip->Supplied) return false;
    const int32_t dx = Grid(CurrentSupplyShip->X) - Grid(Player->X);
    const int32_t dy = Grid(CurrentSupplyShip->Y) - Grid(Player->Y);
    const auto d = static_cast<int32_t>(std::nearbyint(std::sqrt(double(dx * dx + dy * dy))));
    Release();
    FB.PushChar('r');
    for (char c : std::to_string(d)) FB.PushChar(c);
    FB.PushChar('\r');
    return true;
  }

  // Raises the shields just before an enemy torpedo strikes and lowers them after, so that the
  // phaser's energy recovers at the full rate the rest of the time.
  void GuardWithShields() {
    bool strike = false;
    TSpriteEngine& engine = Form1->DXSpriteEngine1.Engine;
    for (int32_t i = 0; i < engine.Count(); ++i) {
      auto* t = dynamic_cast<TEnemyPhotonTorpedo*>(engine.Items(i));
      if (t == nullptr || t->X >= Player->X + Player->Width || t->X + t->Width <= Player->X) continue;
      const double gap = Player->Y - (t->Y + t->Height);
      if (gap > -Player->Height && gap < 60) strike = true;
    }
    if (strike && Player->GetShield() < 30) return;
    if (strike != (ShieldsOn != 0)) {
      FB.PushChar('h');
      if (strike) FCloaked = false;
    }
  }

  void SetCloak(bool on) {
    if (FCloaked == on) return;
    FB.PushChar('c');
    FCloaked = on;
  }

  // The Defiant or Akira that will reach the ship's line first, within 10 seconds.
  [[nodiscard]] static TSprite* NearestBigShip() {
    TSprite* best = nullptr;
    double bestTime = 10;
    TSpriteEngine& engine = Form1->DXSpriteEngine1.Engine;
    for (int32_t i = 0; i < engine.Count(); ++i) {
      auto* e = dynamic_cast<TEnemy*>(engine.Items(i));
      if (e == nullptr || e->IsDestroyed() || e->Y + e->Height <= 2) continue;
      if (dynamic_cast<TEnemyDefiant*>(e) == nullptr && dynamic_cast<TEnemyAkira*>(e) == nullptr) continue;
      const double time = (Player->Y - e->Y - e->Height) / e->Speed;
      if (time > 0.3 && time < bestTime) {
        bestTime = time;
        best = e;
      }
    }
    return best;
  }

  [[nodiscard]] static bool BigShipInSight() {
    TSpriteEngine& engine = Form1->DXSpriteEngine1.Engine;
    for (int32_t i = 0; i < engine.Count(); ++i) {
      auto* e = dynamic_cast<TEnemy*>(engine.Items(i));
      if (e == nullptr || e->IsDestroyed() || e->Y + e->Height <= 0 || e->Y >= 600) continue;
      if (dynamic_cast<TEnemyDefiant*>(e) != nullptr || dynamic_cast<TEnemyAkira*>(e) != nullptr) return true;
    }
    return false;
  }

  // The nearest live ship coming down on the ship's column, if any.
  [[nodiscard]] TEnemy* Blocker() const {
    TEnemy* best = nullptr;
    double bestTime = 12;
    TSpriteEngine& engine = Form1->DXSpriteEngine1.Engine;
    for (int32_t i = 0; i < engine.Count(); ++i) {
      auto* e = dynamic_cast<TEnemy*>(engine.Items(i));
      if (e == nullptr || e->IsDestroyed() || dynamic_cast<TEnemyInterpid*>(e) != nullptr) continue;
      if (e->Y >= Player->Y + Player->Height) continue;
      const double time = std::max(0.0, (Player->Y - (e->Y + e->Height)) / e->Speed);
      const auto [left, right] = Span(e, time);
      if (left - 8 >= Player->X + Player->Width || right + 8 <= Player->X) continue;
      if (time < bestTime) {
        bestTime = time;
        best = e;
      }
    }
    return best;
  }

  // Whether a torpedo fired straight up now would meet s first: it flies up from the ship's centre.
  [[nodiscard]] static bool InTorpedoPath(TSprite* s) {
    const double left = Player->X + Player->Width / 2;
    return s->X < left + 8 && s->X + s->Width > left + 1 && s->Y + s->Height > 2;
  }

  void FireTorpedo(TLog& log) {
    Release();
    SetCloak(false);
    for (char c : std::string("t90\r")) FB.PushChar(c);
    FTorpedoWait = 15;
    ++log.TorpedoesFired;
  }

  // Torpedoes go to the Interpid standing over the ship, and to big ships in the way while
  // enough are left for the next Interpid.
  bool TryTorpedo(TLog& log) {
    if (--FTorpedoWait > 0 || Player->GetTorpedoes() <= 0 || SpecialShip == 1) return false;
    if (SpecialShip == 0 && !CurrentInterpid->IsDestroyed() && InTorpedoPath(CurrentInterpid) &&
        (FTarget == nullptr || !InTorpedoPath(FTarget))) {
      FireTorpedo(log);
      return true;
    }
    // The first live ship that a torpedo would meet, if it is a big one.
    TEnemy* first = nullptr;
    TSpriteEngine& engine = Form1->DXSpriteEngine1.Engine;
    for (int32_t i = 0; i < engine.Count(); ++i) {
      auto* e = dynamic_cast<TEnemy*>(engine.Items(i));
      if (e == nullptr || e->IsDestroyed() || !InTorpedoPath(e) || e->Y + e->Height > Player->Y) continue;
      if (first == nullptr || e->Y > first->Y) first = e;
    }
    if (first == nullptr || first->Hull <= 1500 || Player->GetTorpedoes() <= 6) return false;
    FireTorpedo(log);
    return true;
  }

  // The phaser at the nearest ship in the way, else the Interpid, else the lowest ship in sight.
  bool TryPhaser() {
    const double originY = Player->Y + Player->Height / 2.0 - 20;
    TSprite* target = FTargetTime < 5 ? FTarget : nullptr;
    const bool urgent = target != nullptr;
    TSprite* lowest = nullptr;
    TSprite* akira = nullptr;
    TSpriteEngine& engine = Form1->DXSpriteEngine1.Engine;
    for (int32_t i = 0; i < engine.Count(); ++i) {
      auto* e = dynamic_cast<TEnemy*>(engine.Items(i));
      if (e == nullptr || e->IsDestroyed() || e->Y + e->Height < 4 || e->Y + e->Height / 2.0 >= originY - 2)
        continue;
      if (lowest == nullptr || e->Y > lowest->Y) lowest = e;
      if (std::strcmp(e->ClassName(), "TEnemyAkira") == 0 && (akira == nullptr || e->Y > akira->Y)) akira = e;
    }
    // Akiras first: their torpedoes are what wears the ship down.
    if (target == nullptr) target = akira;
    if (target == nullptr && SpecialShip == 0 && !CurrentInterpid->IsDestroyed()) target = CurrentInterpid;
    if (target == nullptr) target = FTarget;
    if (target == nullptr) target = lowest;
    if (target == nullptr || target->Y + target->Height / 2.0 >= originY - 2 || AimPoint(target).X < 0)
      return false;
    if (Player->GetEnergy() < (urgent ? 40 : 80)) return false;
    const TPoint p = AimPoint(target);
    SetCloak(false);
    Click(p.X, p.Y);
    return true;
  }

  // A point of the ship's rectangle that a click turns into a phaser shot: out of the menu corner,
  // and not on the supply ship, which would take the hit first.
  [[nodiscard]] static TPoint AimPoint(TSprite* s) {
    const TRect r = s->GetBounds();
    for (TPoint p : {TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, TPoint{r.Left + 2, r.Bottom - 3},
                     TPoint{std::min(r.Right - 2, 689), r.Bottom - 3}}) {
      if (!PtInRect(r, p) || p.Y < 1) continue;
      if (p.X >= 690 && p.Y <= 140) continue;
      if (SpecialShip == 1 && PtInRect(CurrentSupplyShip->GetBounds(), p)) continue;
      return p;
    }
    return TPoint{-1, -1};
  }

  // Lets go of the steering keys before a prompt takes the ship's controls.
  void Release() {
    Hold(VK_LEFT, false);
    Hold(VK_RIGHT, false);
  }

  void WatchSpecialShip(TLog& log) {
    if (SpecialShip == 1 && CurrentSupplyShip->Supplied && !FSupplied) ++log.Transports;
    FSupplied = SpecialShip == 1 && CurrentSupplyShip->Supplied;
    if (SpecialShip == 0) {
      if (!FInterpidSeen) {
        FInterpidSeen = true;
        ++log.Interpids;
      }
      FInterpidDestroyed = CurrentInterpid->IsDestroyed();
    } else if (FInterpidSeen) {
      FInterpidSeen = false;
      if (FInterpidDestroyed) ++log.InterpidsDestroyed;
    }
  }

  THeadlessBackend& FB;
  bool FLeft = false, FRight = false, FDown = false;
  bool FCloaked = false;  // the cloak as the keys typed this frame leave it
  int32_t FTorpedoWait = 0;
  TEnemy* FTarget = nullptr;  // the ship in the way this frame
  double FTargetTime = 99;
  bool FInterpidSeen = false;
  bool FSupplied = false;
  bool FInterpidDestroyed = false;
};

// The course with the fixture's stand-in pictures, and with the archives the build makes.
class CourseTest : public GameTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The star field seeds the one generator from the time of day; a fixed reading makes the
    // course, and so this test, the same on every run.
    RandomizeClock = [] { return uint32_t(34567890); };
    if (!GetParam()) return;
    for (const char* name : {"GGraphics.dxg", "MGraphics.dxg", "Sound.dxw", "Music.dxw"}) {
      const std::filesystem::path built = std::filesystem::path(STARFRAY_DATA_DIR) / name;
      ASSERT_TRUE(std::filesystem::exists(built)) << built << " is not built (target assets)";
      std::filesystem::copy_file(built, std::filesystem::path("Data") / name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }

  void TearDown() override {
    RandomizeClock = SavedClock;
    GameTest::TearDown();
  }

 private:
  uint32_t (*SavedClock)() = RandomizeClock;
};

INSTANTIATE_TEST_SUITE_P(Archives, CourseTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Built") : std::string("StandIn");
                         });

TEST_P(CourseTest, PilotPlaysTheWholeGameAndSendsTheNewBestScore) {
  StartProgram();
  ASSERT_EQ(BestScore, 0);
  // The new-game screen, the heavy ship, start.
  Click(60, 190);
  Frame();
  Click(380, 160);
  Frame();
  ASSERT_EQ(ShipChoice, 1);
  Click(600, 545);
  Frame();
  ASSERT_EQ(GameMode, 0);

  TPilot pilot(*B);
  TLog log;
  int32_t lastHull = Player->GetHull();
  double lowestHull = 100;
  while (GameMode == 0 && log.Frames < 150000 && log.Deaths == 0) {
    pilot.Act(log);
    Frame();
    ++log.Frames;
    if (GameMode != 0) break;
    if (Player->GetHull() <= 0 && lastHull > 0) ++log.Deaths;
    lastHull = Player->GetHull();
    lowestHull = std::min<double>(lowestHull, Player->GetHullPercent());
  }
  RecordProperty("frames", log.Frames);
  RecordProperty("score", BestScore);
  RecordProperty("lowest_hull_percent", int(lowestHull));

  ASSERT_EQ(GameMode, 1) << "frames " << log.Frames << ", distance " << double(Distance) << ", deaths "
                         << log.Deaths;
  EXPECT_EQ(log.Deaths, 0);
  EXPECT_GE(log.Transports, 1);
  EXPECT_EQ(log.WarpOuts, 2);
  EXPECT_GT(log.Interpids, 0);
  EXPECT_EQ(log.InterpidsDestroyed, log.Interpids);
  EXPECT_GT(log.TorpedoesFired, 0);
  EXPECT_GT(BestScore, 0);
  EXPECT_EQ(NewBestScore, 1);

  // Quit from the main menu and answer the "Best score" question with its OK button.
  Click(60, 345);
  Frame();
  ASSERT_EQ(GameMode, 2);
  const TRect ok = BestScoreBox->OkButton->Bounds;
  Click((ok.Left + ok.Right) / 2, (ok.Top + ok.Bottom) / 2);
  Frame();
  EXPECT_EQ(RunUploader, 1);
  EXPECT_TRUE(Application().Terminated);
  const std::vector<uint8_t> record = shell::ReadBytes("Data/Data.qvs");
  ASSERT_EQ(record.size(), 40u);
  int32_t stored = 0;
  std::memcpy(&stored, record.data() + 28, 4);
  EXPECT_EQ(stored, BestScore);
  ASSERT_EQ(B->Started.size(), 1u);
  EXPECT_NE(B->Started[0].find("Transfer"), std::string::npos);
}

}  // namespace
