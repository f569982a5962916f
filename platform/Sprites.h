#pragma once
// The sprite engine: a root sprite with its children in creation order and a draw list sorted by Z.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Images.h"
#include "platform/Surface.h"
#include "platform/Types.h"

class TSpriteEngine;

// A sprite: position, size, draw order and the hooks that the engine's passes call.
class TSprite {
 public:
  // Creates the sprite as the last child of parent (none for an engine's root).
  explicit TSprite(TSprite* parent);
  virtual ~TSprite();
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  // The class name as text, for the game's class tests by name ("TEnemyInterpid").
  [[nodiscard]] virtual const char* ClassName() const { return "TSprite"; }

  // Collision hook: called by TestCollisions for every sprite that overlaps. Base: nothing.
  virtual void Collide(TSprite* other);
  // Draw hook. Base: nothing.
  virtual void Render();
  // Move hook, with the elapsed milliseconds. Base: nothing.
  virtual void Advance(int32_t ms);
  // The sprite's rectangle: Trunc(X), Trunc(Y), plus Width and Height.
  [[nodiscard]] virtual TRect GetBounds() const;
  // Fine test after a rectangle overlap. Base: true.
  [[nodiscard]] virtual bool ConfirmCollision(TSprite* other);

  // Marks the sprite for the engine's next dead pass; marking twice is harmless.
  void MarkDead();
  [[nodiscard]] bool Deaded() const { return FDeaded; }
  // Calls Collide for every sprite of the engine root's list that strictly overlaps this one.
  void TestCollisions();

  [[nodiscard]] int32_t GetZ() const { return FZ; }
  // A new Z re-inserts the sprite into the draw list before the sprites of equal Z.
  void SetZ(int32_t z);

  [[nodiscard]] TSpriteEngine* Engine() const { return FEngine; }
  [[nodiscard]] int32_t Count() const { return int32_t(FList.size()); }
  [[nodiscard]] TSprite* Items(int32_t i) const { return FList.at(size_t(i)); }
  // Children in draw order.
  [[nodiscard]] const std::vector<TSprite*>& DrawList() const { return FDrawList; }
  // Frees every child, the last created first.
  void Clear();

  double X = 0;
  double Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool Moved = true;
  bool Collisioned = true;
  bool Visible = true;

 protected:
  // Runs the move pass over the children (count taken at the start).
  void DoMoveChildren(int32_t ms);
  // Runs the draw pass over the children in draw order.
  void DoDrawChildren();

 private:
  friend class TSpriteEngine;
  void AddChild(TSprite* child);
  void RemoveChild(TSprite* child);
  void InsertDraw(TSprite* child);
  void RemoveDraw(TSprite* child);

  TSprite* FParent;
  TSpriteEngine* FEngine;
  std::vector<TSprite*> FList;      // creation order
  std::vector<TSprite*> FDrawList;  // ascending Z, lower-bound insertion
  int32_t FZ = 0;
  bool FDeaded = false;
};

// A sprite that shows a picture: pattern Trunc(AnimPos) centred in its rectangle, with an animation step.
class TImageSprite : public TSprite {
 public:
  explicit TImageSprite(TSprite* parent) : TSprite(parent) {}
  [[nodiscard]] const char* ClassName() const override { return "TImageSprite"; }
  // Base animation step: AnimPos += AnimSpeed * ms; wrap when looped, else rest on AnimCount - 1.
  void Advance(int32_t ms) override;
  // Draws pattern Trunc(AnimPos) of Image at its own size, centred in the rectangle.
  void Render() override;

  TPictureCollectionItem* Image = nullptr;
  int32_t AnimCount = 0;
  bool AnimLooped = false;
  double AnimPos = 0;
  double AnimSpeed = 0;
};

// The root sprite of an engine: the move, dead and draw passes.
class TSpriteEngine : public TSprite {
 public:
  explicit TSpriteEngine(TSurface* surface);
  ~TSpriteEngine() override;
  [[nodiscard]] const char* ClassName() const override { return "TSpriteEngine"; }
  // Calls Advance(ms) of every child, in creation order; the count is taken at the start.
  void Move(int32_t ms);
  // Frees every sprite marked dead since the last dead pass, the last marked first.
  void Dead();
  // Calls Render of every child in draw order whose rectangle strictly overlaps the surface.
  void Draw();
  [[nodiscard]] TSurface* Surface() const { return FSurface; }

 private:
  friend class TSprite;
  TSurface* FSurface;
  std::vector<TSprite*> FDeadList;
};

// The engine component of a form: owns the root sprite, draws on its drawing surface's back surface.
class TDXSpriteEngine {
 public:
  explicit TDXSpriteEngine(TSurface* surface) : Engine(surface) {}
  TSpriteEngine Engine;
};

// A class reference: a creation function paired with the class's name (the virtual constructor).
struct TSpriteClass {
  const char* Name;
  TSprite* (*Create)(TSprite* parent);
};
