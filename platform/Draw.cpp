#include "platform/Draw.h"

TDXDraw::TDXDraw() : FSurface(Display.Width, Display.Height), FCanvas(FSurface) {
  // Shown every frame: what is drawn again as it was costs nothing.
  FSurface.SetRetained(true);
}

TDXDraw::~TDXDraw() {
  // No finalize event here: the form's other components may already be gone.
  if (FInitialized && HasBackend()) {
    try {
      Backend().StopDisplay();
    } catch (const std::exception&) {
    }
  }
}

void TDXDraw::Initialize() {
  if (FInitialized) Finalize();
  TDisplayMode mode;
  mode.Width = Display.Width;
  mode.Height = Display.Height;
  mode.FullScreen = Options.Contains(doFullScreen);
  // Waiting for the vertical blank is part of a page flip; a copy never waits.
  mode.WaitVBlank = Options.Contains(doWaitVBlank) && Options.Contains(doFlip);
  Backend().StartDisplay(mode);
  FSurface.SetSize(Display.Width, Display.Height);
  FCanvas.SetSurface(FSurface);
  FInitialized = true;
  if (OnInitialize) OnInitialize();
}

void TDXDraw::Finalize() {
  if (!FInitialized) return;
  if (OnFinalize) OnFinalize();
  Backend().StopDisplay();
  FInitialized = false;
}

bool TDXDraw::CanDraw() const { return FInitialized && HasBackend() && Backend().DisplayStarted(); }

void TDXDraw::Flip() {
  if (!CanDraw()) return;
  Backend().Present(FSurface);
  FSurface.ForgetChanges();
}
