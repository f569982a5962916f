// Loading the glyph module at the first text: a rasteriser that stands in for the module's own.
#include "platform/backend/GlyphModule.h"

#include <dlfcn.h>

#include <memory>
#include <utility>

#include "platform/Glyphs.h"
#include "platform/Types.h"

namespace {

class TGlyphModule : public TGlyphRasteriser {
 public:
  explicit TGlyphModule(std::string path) : FPath(std::move(path)) {}

  TFontFace ResolveFace(const std::string& name, bool bold) override {
    return Loaded().ResolveFace(name, bold);
  }

  std::unique_ptr<TGlyphFace> OpenFace(const TFontFace& face, int32_t size) override {
    return Loaded().OpenFace(face, size);
  }

 private:
  // The module's rasteriser, loading the module first. Never unloaded: the faces it opens run
  // its code until the text cache lets them go.
  TGlyphRasteriser& Loaded() {
    if (FLoaded) return *FLoaded;
    void* module = dlopen(FPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      // The loader's reason starts with the path when the fault is the file's own: said once.
      std::string why = dlerror();
      if (why.starts_with(FPath + ": ")) why.erase(0, FPath.size() + 2);
      Fail(why);
    }
    using TMake = TGlyphRasteriser* (*)();
    const auto make = reinterpret_cast<TMake>(dlsym(module, GlyphModuleEntry));
    if (!make) Fail(std::string("it has no ") + GlyphModuleEntry);
    FLoaded.reset(make());
    return *FLoaded;
  }

  [[noreturn]] void Fail(const std::string& why) const {
    throw Exception("Cannot load \"" + FPath + "\": " + why);
  }

  std::string FPath;
  std::unique_ptr<TGlyphRasteriser> FLoaded;
};

}  // namespace

void UseGlyphModule(const std::string& folder) {
  SetGlyphRasteriser(std::make_unique<TGlyphModule>((folder.empty() ? "." : folder) + "/" + GlyphModuleFile));
}
