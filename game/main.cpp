// The program's main block: the real backend, the installed fonts, the application and the main form.
#include "game/Main.h"

#include <malloc.h>

#include <cstdio>
#include <exception>
#include <string>

#include "platform/App.h"
#include "platform/Images.h"
#include "platform/Preload.h"
#include "platform/Sound.h"
#include "platform/backend/GlyphModule.h"
#include "platform/backend/Sdl.h"

int main() {
  // Archives, pictures and surfaces come and go whole when the menu and the game swap their
  // pictures: kept out of the heap, they go back to the system when freed instead of staying
  // resident in it.
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
  // "Data\..." and the glyph module lie beside the program, wherever it is started from.
  const std::string folder = ExecutableFolder();
  SetProgramFolder(folder);
  PrepareSdlEnvironment();
  UseGlyphModule(folder);
  // What the form loads first is read while the display connects and the form is made; SDL's
  // events start before that, as their start may fork.
  StartSdlEvents();
  PreloadWaves(SoundArchiveName);
  PreloadWaves(MusicArchiveName);
  PreloadPictures(MenuPicturesName);
  try {
    SetBackend(CreateSdlBackend("Vorkhan Sarveth"));
  } catch (const std::exception& e) {
    // No display at all: there is nothing to show a box on.
    std::fprintf(stderr, "Vorkhan Sarveth: %s\n", e.what());
    return 1;
  }
  Application().Title = "Vorkhan Sarveth";
  Form1 = std::make_unique<TForm1>();
  Form1->Create();
  if (!Application().Terminated) Application().Run();
  const int status = Form1->ExitCode;
  Form1.reset();
  ReleaseBackend();
  return status;
}
