#pragma once
// The drawing surface: an 800 by 600 RGB565 back surface shown full screen, its options and events.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Backend.h"
#include "platform/Surface.h"
#include "platform/Text.h"

enum TDXDrawOption : uint32_t {
  doFullScreen = 1u << 0,
  doNoWindowChange = 1u << 1,
  doAllowReboot = 1u << 2,
  doWaitVBlank = 1u << 3,
  doAllowPalette256 = 1u << 4,
  doSystemMemory = 1u << 5,
  doStretch = 1u << 6,
  doCenter = 1u << 7,
  doFlip = 1u << 8,
  do3D = 1u << 9,
  doDirectX7Mode = 1u << 10,
  doHardware = 1u << 11,
  doRetainedMode = 1u << 12,
  doSelectDriver = 1u << 13,
  doZBuffer = 1u << 14,
};

// A set of drawing-surface options.
class TDXDrawOptions {
 public:
  TDXDrawOptions() = default;
  TDXDrawOptions(std::initializer_list<TDXDrawOption> options) {
    for (auto o : options) Include(o);
  }
  [[nodiscard]] bool Contains(TDXDrawOption o) const { return (FBits & o) != 0; }
  void Include(TDXDrawOption o) { FBits |= o; }
  void Exclude(TDXDrawOption o) { FBits &= ~uint32_t(o); }
  friend bool operator==(const TDXDrawOptions&, const TDXDrawOptions&) = default;

 private:
  uint32_t FBits = 0;
};

// The display mode the surface asks for when it starts.
struct TDXDrawDisplay {
  int32_t Width = 800;
  int32_t Height = 600;
  int32_t BitCount = 16;
};

class TDXDraw {
 public:
  TDXDraw();
  ~TDXDraw();

  TDXDrawOptions Options;
  TDXDrawDisplay Display;

  // Raised just after the surface has started, and just before it shuts down.
  std::function<void()> OnInitialize;
  std::function<void()> OnFinalize;
  // Mouse events over the surface, in surface pixels.
  std::function<void(TMouseButton, TShiftState, int32_t, int32_t)> OnMouseDown;
  std::function<void(TMouseButton, TShiftState, int32_t, int32_t)> OnMouseUp;
  std::function<void(TShiftState, int32_t, int32_t)> OnMouseMove;

  // Starts the surface (shutting a running one down first), then raises OnInitialize;
  // raises EDirectDrawError when the display refuses the mode.
  void Initialize();
  // Raises OnFinalize and shuts the surface down; nothing when it is not started.
  void Finalize();
  [[nodiscard]] bool Initialized() const { return FInitialized; }
  // The "can be drawn now" test: started, with its surfaces present.
  [[nodiscard]] bool CanDraw() const;
  // The back surface that frames draw on.
  [[nodiscard]] TSurface& Surface() { return FSurface; }
  // The canvas of the back surface (text).
  [[nodiscard]] TCanvas& Canvas() { return FCanvas; }
  // Fills the back surface with a colour.
  void Fill(TColor color) { FSurface.Fill(color); }
  // Shows the back surface: a flip at the vertical blank with doFlip and doWaitVBlank, else a copy.
  void Flip();
  [[nodiscard]] int32_t SurfaceWidth() const { return FSurface.Width(); }
  [[nodiscard]] int32_t SurfaceHeight() const { return FSurface.Height(); }

 private:
  TSurface FSurface;
  TCanvas FCanvas;
  bool FInitialized = false;
};
