// The sprite engine: creation-order and draw lists, the animation step, the base draw, the
// collision test and the move, dead and draw passes.
#include "platform/Sprites.h"

#include <algorithm>
#include <cmath>

namespace {

// Touching edges do not count as an overlap.
[[nodiscard]] bool Overlaps(const TRect& a, const TRect& b) {
  return a.Left < b.Right && a.Right > b.Left && a.Top < b.Bottom && a.Bottom > b.Top;
}

}  // namespace

// --- TSprite

TSprite::TSprite(TSprite* parent) : FParent(parent), FEngine(parent ? parent->FEngine : nullptr) {
  if (FParent) FParent->AddChild(this);
}

TSprite::~TSprite() {
  Clear();
  if (FEngine && FEngine != this) {
    auto& dead = FEngine->FDeadList;
    dead.erase(std::remove(dead.begin(), dead.end(), this), dead.end());
  }
  if (FParent) FParent->RemoveChild(this);
}

void TSprite::Collide(TSprite*) {}

void TSprite::Render() {}

void TSprite::Advance(int32_t) {}

TRect TSprite::GetBounds() const {
  const int32_t left = Trunc(X), top = Trunc(Y);
  return Rect(left, top, left + Width, top + Height);
}

bool TSprite::ConfirmCollision(TSprite*) { return true; }

void TSprite::MarkDead() {
  if (FDeaded) return;
  FDeaded = true;
  if (FEngine) FEngine->FDeadList.push_back(this);
}

void TSprite::TestCollisions() {
  if (FDeaded || !Collisioned || !FEngine) return;
  const TRect mine = GetBounds();
  TSprite* root = FEngine;
  const size_t count = root->FList.size();
  // Goes on after this sprite has marked itself dead: a torpedo hits every ship it overlaps.
  for (size_t i = 0; i < count && i < root->FList.size(); ++i) {
    TSprite* other = root->FList[i];
    if (other == this || !other->Collisioned) continue;
    if (Overlaps(other->GetBounds(), mine) && ConfirmCollision(other)) Collide(other);
  }
}

void TSprite::SetZ(int32_t z) {
  if (z == FZ) return;
  FZ = z;
  if (FParent) {
    FParent->RemoveDraw(this);
    FParent->InsertDraw(this);
  }
}

void TSprite::Clear() {
  while (!FList.empty()) delete FList.back();
}

void TSprite::DoMoveChildren(int32_t ms) {
  // A sprite created during the pass moves first in the next pass.
  const size_t count = FList.size();
  for (size_t i = 0; i < count && i < FList.size(); ++i) {
    TSprite* child = FList[i];
    if (!child->Moved) continue;
    child->Advance(ms);
    child->DoMoveChildren(ms);
  }
}

void TSprite::DoDrawChildren() {
  const TSurface* surface = FEngine ? FEngine->Surface() : nullptr;
  if (!surface) return;
  const TRect screen = surface->ClientRect();
  for (size_t i = 0; i < FDrawList.size(); ++i) {
    TSprite* child = FDrawList[i];
    if (!child->Visible) continue;
    if (Overlaps(child->GetBounds(), screen)) child->Render();
    child->DoDrawChildren();
  }
}

void TSprite::AddChild(TSprite* child) {
  FList.push_back(child);
  InsertDraw(child);
}

void TSprite::RemoveChild(TSprite* child) {
  FList.erase(std::remove(FList.begin(), FList.end(), child), FList.end());
  RemoveDraw(child);
}

void TSprite::InsertDraw(TSprite* child) {
  // Lower bound: among equal Z the sprite that took its Z last is drawn first.
  auto at = std::lower_bound(FDrawList.begin(), FDrawList.end(), child->FZ,
                             [](const TSprite* s, int32_t z) { return s->FZ < z; });
  FDrawList.insert(at, child);
}

void TSprite::RemoveDraw(TSprite* child) {
  auto at = std::find(FDrawList.begin(), FDrawList.end(), child);
  if (at != FDrawList.end()) FDrawList.erase(at);
}

// --- TImageSprite

void TImageSprite::Advance(int32_t ms) {
  AnimPos = AnimPos + AnimSpeed * ms;
  if (AnimLooped) {
    if (AnimCount > 0) {
      AnimPos = std::fmod(AnimPos, double(AnimCount));
      if (AnimPos < 0) AnimPos += AnimCount;
    } else {
      AnimPos = 0;
    }
  } else if (AnimPos >= AnimCount) {
    AnimPos = AnimCount - 1;
    AnimSpeed = 0;
  }
  if (AnimPos < 0) {
    AnimPos = 0;
    AnimSpeed = 0;
  }
}

void TImageSprite::Render() {
  if (!Image || !Engine() || !Engine()->Surface()) return;
  const int32_t pattern = Trunc(AnimPos);
  if (pattern < 0 || pattern >= Image->PatternCount()) return;
  const int32_t x = Trunc(X) + (Width - Image->Width()) / 2;
  const int32_t y = Trunc(Y) + (Height - Image->Height()) / 2;
  Image->Draw(*Engine()->Surface(), x, y, pattern);
}

// --- TSpriteEngine

TSpriteEngine::TSpriteEngine(TSurface* surface) : TSprite(nullptr), FSurface(surface) { FEngine = this; }

TSpriteEngine::~TSpriteEngine() {
  // Children leave the dead list as they go, so it must still exist while they are freed.
  Clear();
  FDeadList.clear();
}

void TSpriteEngine::Move(int32_t ms) { DoMoveChildren(ms); }

void TSpriteEngine::Dead() {
  while (!FDeadList.empty()) {
    TSprite* sprite = FDeadList.back();
    FDeadList.pop_back();
    delete sprite;
  }
}

void TSpriteEngine::Draw() { DoDrawChildren(); }
