// The sprite engine: draw order by Z, the move, dead and draw passes, the collision test, the
// animation step and the base draw.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Sprites.h"

namespace {

using TLog = std::vector<std::string>;

// A sprite that logs its hooks and its freeing, and runs an optional action in each hook.
class TProbe : public TSprite {
 public:
  // The rectangle sets the position and size, by default 10 by 10 at the origin. The TSprite
  // constructor gives the probe to its parent.
  TProbe(TSprite* parent, TLog& log, std::string name, TRect r = Rect(0, 0, 10, 10))
      : TSprite(parent), FLog(log), FName(std::move(name)) {
    X = r.Left;
    Y = r.Top;
    Width = r.Width();
    Height = r.Height();
  }
  // Logging the free shows the order in which the engine deletes sprites.
  ~TProbe() override { FLog.push_back("free " + FName); }
  void Advance(int32_t ms) override {
    FLog.push_back("move " + FName + " " + std::to_string(ms));
    if (OnAdvance) OnAdvance();
  }
  void Render() override { FLog.push_back("draw " + FName); }
  void Collide(TSprite* other) override {
    // The cast relies on every sprite in these engine tests being a TProbe.
    FLog.push_back(FName + " hits " + static_cast<TProbe*>(other)->FName);
    if (OnCollide) OnCollide();
  }
  // These hooks let a test change the engine in the middle of a pass.
  std::function<void()> OnAdvance;
  std::function<void()> OnCollide;

 private:
  // The log is held by reference, so it must outlive the probe.
  TLog& FLog;
  std::string FName;
};

class SpriteEngineTest : public ::testing::Test {
 protected:
  // Surface is declared before Engine, so the engine is built with a surface that already exists.
  SpriteEngineTest() : Surface(800, 600), Engine(&Surface) {}
  TProbe* Make(const std::string& name, TRect r = Rect(0, 0, 10, 10)) {
    // The engine owns the probe and frees it, as the "free" lines show. No test deletes a probe
    // itself.
    return new TProbe(&Engine, Log, name, r);
  }
  [[nodiscard]] std::vector<TSprite*> DrawOrder() const { return Engine.DrawList(); }
  TSurface Surface;
  // Log is declared before Engine, so the engine, and the probes it frees, are destroyed while the
  // log still exists.
  TLog Log;
  TSpriteEngine Engine;
};

TEST_F(SpriteEngineTest, DrawListIsSortedByZAndANewZGoesBeforeEqualOnes) {
  TProbe* a = Make("a");
  TProbe* b = Make("b");
  // A new sprite goes before existing sprites of equal Z, so b, made later, is drawn first.
  EXPECT_EQ(DrawOrder(), (std::vector<TSprite*>{b, a})) << "created later at Z 0, so drawn first";
  a->SetZ(5);
  b->SetZ(5);
  TProbe* c = Make("c");
  c->SetZ(1);
  EXPECT_EQ(DrawOrder(), (std::vector<TSprite*>{c, b, a}));
  // Setting an unchanged Z leaves the draw order as it is. An actual change re-inserts the sprite
  // before those of equal Z.
  a->SetZ(5);  // the same value: no re-sorting
  EXPECT_EQ(DrawOrder(), (std::vector<TSprite*>{c, b, a}));
  a->SetZ(6);
  a->SetZ(5);  // back to 5: now before b
  EXPECT_EQ(DrawOrder(), (std::vector<TSprite*>{c, a, b}));
  EXPECT_EQ(Engine.Count(), 3);
  EXPECT_EQ(Engine.Items(0), a) << "the creation-order list is not touched by Z";
}

TEST_F(SpriteEngineTest, MovePassTakesTheCountAtTheStartAndMovesDeadMarkedSprites) {
  TProbe* a = Make("a");
  Make("b")->MarkDead();
  // The check on Count keeps this to a single "late" sprite. That sprite is made during the first
  // pass but moves only in the second, because each pass takes the count at its start.
  a->OnAdvance = [&] {
    if (Engine.Count() == 2) Make("late");
  };
  Engine.Move(17);
  EXPECT_EQ(Log, (TLog{"move a 17", "move b 17"}));
  Log.clear();
  Engine.Move(3);
  EXPECT_EQ(Log, (TLog{"move a 3", "move b 3", "move late 3"}));
}

TEST_F(SpriteEngineTest, DeadPassFreesLastMarkedFirstAndMarkingTwiceIsHarmless) {
  TProbe* a = Make("a");
  TProbe* b = Make("b");
  TProbe* c = Make("c");
  a->MarkDead();
  c->MarkDead();
  // Marking a twice still frees it only once.
  a->MarkDead();
  EXPECT_TRUE(a->Deaded());
  EXPECT_FALSE(b->Deaded());
  Engine.Dead();
  // The dead pass frees in reverse marking order and empties the dead list, so the second pass
  // frees nothing.
  EXPECT_EQ(Log, (TLog{"free c", "free a"}));
  EXPECT_EQ(Engine.Count(), 1);
  EXPECT_EQ(DrawOrder(), (std::vector<TSprite*>{b}));
  Log.clear();
  Engine.Dead();
  EXPECT_TRUE(Log.empty());
}

TEST_F(SpriteEngineTest, ClearFreesTheLastCreatedFirstAndForgetsTheDeadList) {
  Make("a")->MarkDead();
  Make("b");
  Make("c");
  Engine.Clear();
  EXPECT_EQ(Log, (TLog{"free c", "free b", "free a"}));
  Log.clear();
  // Clear frees every sprite in reverse creation order and also drops the dead list.
  Engine.Dead();  // the freed sprite on the dead list must not be freed again
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Engine.Count(), 0);
}

TEST_F(SpriteEngineTest, DrawPassRendersInDrawOrderOnlyWhatStrictlyOverlapsTheSurface) {
  struct TCase {
    const char* Name;
    TRect Bounds;
    bool Drawn;
  };
  const TCase cases[] = {
      {"inside", Rect(100, 100, 110, 110), true},        {"left-touching", Rect(-10, 0, 0, 10), false},
      {"left-one-in", Rect(-9, 0, 1, 10), true},         {"right-touching", Rect(800, 0, 810, 10), false},
      {"right-one-in", Rect(799, 0, 809, 10), true},     {"top-touching", Rect(0, -10, 10, 0), false},
      {"bottom-touching", Rect(0, 600, 10, 610), false}, {"bottom-one-in", Rect(0, 599, 10, 609), true},
  };
  TLog expected;
  for (const auto& c : cases) {
    Make(c.Name, c.Bounds);
    // Each expected entry is put in front, because a later sprite of equal Z is drawn first.
    if (c.Drawn) expected.insert(expected.begin(), std::string("draw ") + c.Name);
  }
  TProbe* hidden = Make("hidden", Rect(5, 5, 15, 15));
  // The hidden sprite overlaps the surface but is invisible, so it is not drawn.
  hidden->Visible = false;
  Engine.Draw();
  EXPECT_EQ(Log, expected);
}

TEST_F(SpriteEngineTest, BoundsTruncateThePositionTowardZero) {
  TProbe* s = Make("s");
  s->X = -0.75;
  s->Y = 2.99;
  // Truncation toward zero takes -0.75 to 0, not -1, and 2.99 to 2.
  EXPECT_EQ(s->GetBounds(), Rect(0, 2, 10, 12));
}

TEST_F(SpriteEngineTest, CollisionsNeedAStrictOverlapAndSkipSelf) {
  TProbe* s = Make("s", Rect(100, 100, 120, 120));
  Make("left-touching", Rect(90, 100, 100, 120));
  // corner-in overlaps s by a single pixel at (119, 119). The touching sprites only share an edge
  // and are not hit.
  Make("corner-in", Rect(119, 119, 130, 130));
  Make("below-touching", Rect(100, 120, 120, 130));
  Make("over", Rect(105, 105, 110, 110));
  s->TestCollisions();
  EXPECT_EQ(Log, (TLog{"s hits corner-in", "s hits over"}));
}

TEST_F(SpriteEngineTest, CollisionsVisitDeadSpritesAndGoOnAfterSelfIsMarkedDead) {
  TProbe* s = Make("s");
  Make("a")->MarkDead();
  Make("b");
  // Marking s dead inside the hook does not stop the current test: b is still visited. The dead
  // sprite a is visited as well.
  s->OnCollide = [&] { s->MarkDead(); };
  s->TestCollisions();
  EXPECT_EQ(Log, (TLog{"s hits a", "s hits b"}));
  Log.clear();
  s->TestCollisions();  // marked dead: no test at all
  EXPECT_TRUE(Log.empty());
}

TEST_F(SpriteEngineTest, CollisionsTakeTheCountAtTheStart) {
  TProbe* s = Make("s");
  Make("a");
  // The sprite made inside the hook comes after the count taken at the start, so it is not tested.
  s->OnCollide = [&] { Make("new"); };
  s->TestCollisions();
  EXPECT_EQ(Log, (TLog{"s hits a"}));
}

// The animation step of a picture sprite, one case per rule.
TEST(ImageSpriteTest, AnimationStep) {
  struct TCase {
    int32_t Count;
    bool Looped;
    double Pos, Speed;
    int32_t Ms;
    double WantPos, WantSpeed;
  };
  // Position grows by speed times ms, for example 0.0167 * 100 = 1.67. If it is not looped and
  // passes Count, it rests on Count - 1 with speed 0, so 8.9 + 0.2 = 9.1 becomes 8. If it is
  // looped, it wraps: 3.5 + 1.0 = 4.5 becomes 0.5 with 4 patterns. A position below 0 clears both
  // position and speed.
  const TCase cases[] = {
      {9, false, 0.0, 0.0167, 100, 1.67, 0.0167},  // plain step
      {9, false, 8.5, 0.01, 40, 8.9, 0.01},        // in [8, 9): not yet at rest
      {9, false, 8.9, 0.02, 10, 8.0, 0.0},         // passes 9: rests on 8 exactly
      {9, false, 0.0, 0.02, 1000, 8.0, 0.0},       // a long tick also rests on 8
      {3, false, 1.0, 0.0, 16, 1.0, 0.0},          // a ship's level pattern stays
      {0, false, 0.0, 0.0, 16, 0.0, 0.0},          // no patterns: back to 0
      {4, true, 3.5, 0.25, 4, 0.5, 0.25},          // looped: wraps
      {0, true, 2.0, 1.0, 1, 0.0, 1.0},            // looped without patterns: 0
      {9, false, 1.0, -0.5, 4, 0.0, 0.0},          // below 0: both cleared
  };
  TSurface surface(8, 8);
  TSpriteEngine engine(&surface);
  for (const auto& c : cases) {
    // The engine owns each sprite, and engine.Clear below frees them all before the last check.
    auto* s = new TImageSprite(&engine);
    s->AnimCount = c.Count;
    s->AnimLooped = c.Looped;
    s->AnimPos = c.Pos;
    s->AnimSpeed = c.Speed;
    s->Advance(c.Ms);
    EXPECT_NEAR(s->AnimPos, c.WantPos, 1e-9) << c.Count << " " << c.Pos;
    EXPECT_EQ(s->AnimSpeed, c.WantSpeed) << c.Count << " " << c.Pos;
  }
  engine.Clear();
  auto* rest = new TImageSprite(&engine);
  rest->AnimCount = 9;
  rest->AnimPos = 8.999;
  rest->AnimSpeed = 0.5;
  // 8.999 + 0.5 = 9.499 rests on exactly 8.0, which is why the check compares for equality and not
  // near.
  rest->Advance(1);
  EXPECT_EQ(rest->AnimPos, 8.0) << "exactly AnimCount - 1";
}

// A two-pattern picture, 4 by 2 each: pattern 0 red, pattern 1 green.
TPictureCollectionItem MakeTwoPatterns() {
  TSurface pic(8, 2);
  pic.FillRect(Rect(0, 0, 4, 2), RGB(255, 0, 0));
  pic.FillRect(Rect(4, 0, 8, 2), RGB(0, 255, 0));
  // Patterns 4 wide and 2 high cut the 8 by 2 picture into two, red on the left and green on the
  // right.
  return TPictureCollectionItem("two", std::move(pic), 4, 2, false, 0);
}

TEST(ImageSpriteTest, RenderCentresTheCurrentPatternInTheRectangle) {
  TSurface surface(40, 40);
  TSpriteEngine engine(&surface);
  TPictureCollectionItem item = MakeTwoPatterns();
  auto* s = new TImageSprite(&engine);
  s->Image = &item;
  // X truncates to 10 and Y to 20, and centring adds 2 to each. The pattern therefore covers
  // columns 12 to 15 and rows 22 to 23, and AnimPos 1.99 picks pattern 1, the green one.
  s->X = 10.9;
  s->Y = 20.2;
  s->Width = 9;   // (9 - 4) div 2 = 2
  s->Height = 7;  // (7 - 2) div 2 = 2
  s->AnimPos = 1.99;
  engine.Draw();
  const TPixel green = ColorToPixel(RGB(0, 255, 0));
  EXPECT_EQ(surface.At(12, 22), green);
  EXPECT_EQ(surface.At(15, 23), green);
  EXPECT_EQ(surface.At(11, 22), 0);
  EXPECT_EQ(surface.At(16, 22), 0);
  EXPECT_EQ(surface.At(12, 24), 0);

  surface.Fill(0);
  // With only patterns 0 and 1, position 2.0 draws nothing. Nor does a null Image, so the whole
  // surface must stay 0.
  s->AnimPos = 2.0;  // out of range: nothing
  engine.Draw();
  s->AnimPos = 0;
  s->Image = nullptr;
  engine.Draw();
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(surface.At(x, y), 0) << x << "," << y;
}

}  // namespace
