#pragma once
// The uploader's own small stand-in for the class library: errors, colours, the application object
// and the interface through which the form's logic reaches its window.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace transfer {

// Root of the errors the uploader raises; its text is what the default handler shows.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file operation failed (open, read, close).
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

// Colour laid out as 0x00BBGGRR.
using TColor = uint32_t;

// Red, green and blue parts of a colour.
[[nodiscard]] constexpr uint8_t GetRValue(TColor c) { return c & 0xFF; }
[[nodiscard]] constexpr uint8_t GetGValue(TColor c) { return (c >> 8) & 0xFF; }
[[nodiscard]] constexpr uint8_t GetBValue(TColor c) { return (c >> 16) & 0xFF; }

// The four edits of the form, by their component names.
enum class TEditId { Edit1, Edit2, Edit3, Edit4 };

// What the form's logic needs of its window: implemented on FLTK by the program and by a
// recording fake in the tests, so the logic runs without a display.
class TFormControls {
 public:
  virtual ~TFormControls() = default;
  // The current text of an edit.
  [[nodiscard]] virtual std::string EditText(TEditId edit) const = 0;
  // Enables or disables an edit and gives it a colour.
  virtual void SetEditState(TEditId edit, bool enabled, TColor color) = 0;
  // Empties the status list `Memo1`.
  virtual void MemoClear() = 0;
  // Appends one line to the status list.
  virtual void MemoAppend(const std::string& line) = 0;
  // Enables or disables the send button `Button1`.
  virtual void SetButton1Enabled(bool enabled) = 0;
  // The hourglass (true) or the default pointer (false) over the window.
  virtual void SetWaitCursor(bool wait) = 0;
  // A modal message box with an OK button, owned by the application window.
  virtual void ShowMessageBox(const std::string& text, const std::string& caption) = 0;
  // Runs the open dialog `OpenDialog1`; true and the chosen name when the user confirmed a file.
  [[nodiscard]] virtual bool ExecuteOpenDialog(std::string& fileName) = 0;
  // Handles the window's pending events, so it stays responsive while a request waits.
  virtual void ProcessMessages() = 0;
};

// The application object: its title and the default handler for errors that escape an event.
class TApplication {
 public:
  // Shown as the caption of the default error box.
  std::string Title;
  // The default exception handler: the error's message in a box captioned with the title.
  void HandleException(TFormControls& controls, const std::exception& e) const;
};

// The one application object of the program.
[[nodiscard]] TApplication& Application();

}  // namespace transfer
