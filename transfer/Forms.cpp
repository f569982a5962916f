/*
 * Provides the default error box and one lazily built application object shared program-wide.
 */
#include "transfer/Forms.h"

namespace transfer {

void TApplication::HandleException(TFormControls& controls, const std::exception& e) const {
  controls.ShowMessageBox(e.what(), Title);
}

TApplication& Application() {
  static TApplication app;
  return app;
}

}  // namespace transfer
