// The uploader's program block: the application, its one form, the event loop.
#include "transfer/Forms.h"
#include "transfer/Settings.h"
#include "transfer/Window.h"

int main() {
  transfer::Application().Title = "Quill transfer";
  transfer::TFormWindow form(transfer::DefaultSettingsPath());
  form.Show();
  return transfer::TFormWindow::Run();
}
