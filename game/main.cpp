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
  try {
    SetBackend(CreateSdlBackend("Vorkhan Sarveth"));
  } catch (const std::exception& e) {
    // No display at all: there is nothing to show a box on.
    std::fprintf(stderr, "Vorkhan Sarveth: %s\n", e.what());
    return 1;
  }
  // What the form loads first is read while the form is made, and only once SDL has started: its
  // start forks, and the readers' threads and page faults slowed it by more than they saved.
  PreloadWaves(SoundArchiveName);
  PreloadWaves(MusicArchiveName);
  PreloadPictures(MenuPicturesName);
  Application().Title = "Vorkhan Sarveth";
  Form1 = std::make_unique<TForm1>();
  Form1->Create();
  if (!Application().Terminated) Application().Run();
  const int status = Form1->ExitCode;
  Form1.reset();
  ReleaseBackend();
  return status;
}
