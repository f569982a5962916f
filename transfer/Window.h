#pragma once
// The uploader's window on FLTK: the form's controls at their places and colours, wired to the
// form's logic.

#include <memory>
#include <string>

#include "transfer/Forms.h"
#include "transfer/Unit1.h"

namespace transfer {

// The real window of `Form1`; it owns the widgets and the form's logic.
class TFormWindow : public TFormControls {
 public:
  // Builds the window and runs the form's create event.
  explicit TFormWindow(const std::string& settingsPath);
  ~TFormWindow() override;

  // Shows the window centred on the screen and on top of other windows.
  void Show();
  // Runs the event loop until the window is closed.
  static int Run();

  [[nodiscard]] std::string EditText(TEditId edit) const override;
  void SetEditState(TEditId edit, bool enabled, TColor color) override;
  void MemoClear() override;
  void MemoAppend(const std::string& line) override;
  void SetButton1Enabled(bool enabled) override;
  void SetWaitCursor(bool wait) override;
  void ShowMessageBox(const std::string& text, const std::string& caption) override;
  [[nodiscard]] bool ExecuteOpenDialog(std::string& fileName) override;
  void ProcessMessages() override;

 private:
  struct TWidgets;
  std::unique_ptr<TWidgets> W;
  TForm1 Form;
  bool CloseRequested = false;
};

}  // namespace transfer
