#include "transfer/Window.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "transfer/Settings.h"

// Xlib names its first mouse button Button1, which is also the form's send button.
#undef Button1

namespace transfer {

namespace {

constexpr int ClientWidth = 362;
constexpr int ClientHeight = 286;
// "MS Sans Serif" 8 point at 96 dpi.
constexpr Fl_Font FormFont = FL_HELVETICA;
constexpr int FormFontSize = 11;

[[nodiscard]] Fl_Color ToFl(TColor c) { return fl_rgb_color(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A group box: an engraved frame whose caption sits on its top edge, eight pixels in.
Fl_Group* GroupBox(int x, int y, int w, int h, const char* caption) {
  auto* g = new Fl_Group(x, y, w, h);
  auto* frame = new Fl_Box(FL_ENGRAVED_FRAME, x, y + 6, w, h - 6, nullptr);
  frame->color(ToFl(FormColor));
  if (caption) {
    fl_font(FormFont, FormFontSize);
    auto* label = new Fl_Box(FL_FLAT_BOX, x + 8, y, static_cast<int>(fl_width(caption)) + 2, 13, caption);
    label->color(ToFl(FormColor));
    label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    label->labelsize(FormFontSize);
  }
  return g;
}

Fl_Box* Label(Fl_Group* g, int x, int y, int w, int h, const char* text) {
  auto* b = new Fl_Box(FL_NO_BOX, g->x() + x, g->y() + y, w, h, text);
  b->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  b->labelsize(FormFontSize);
  return b;
}

// An edit that, switched off, keeps the colour it is given and takes no input, focus or pointer;
// FLTK's own switched-off look would grey the colour.
class TEdit : public Fl_Input {
 public:
  using Fl_Input::Fl_Input;
  void Enable(bool enabled) {
    FEnabled = enabled;
    textcolor(enabled ? FL_FOREGROUND_COLOR : GrayText);
    if (!enabled && Fl::focus() == this) Fl::focus(nullptr);
  }
  int handle(int event) override { return FEnabled ? Fl_Input::handle(event) : 0; }

 private:
  // The text colour of a switched-off edit (red, green and blue 109).
  static constexpr Fl_Color GrayText = 0x6D6D6D00;
  bool FEnabled = true;
};

TEdit* Edit(Fl_Group* g, int x, int y, int w, int h, const char* text) {
  auto* e = new TEdit(g->x() + x, g->y() + y, w, h);
  e->box(FL_BORDER_BOX);  // flat controls
  e->color(ToFl(EditColor));
  e->textsize(FormFontSize);
  e->textfont(FormFont);
  e->value(text);
  return e;
}

// Asks the window manager to keep the window above the others (EWMH).
void StayOnTop(Fl_Window* win) {
  Display* d = fl_display;
  const Window xid = fl_xid(win);
  if (!d || !xid) return;
  const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
  const Atom above = XInternAtom(d, "_NET_WM_STATE_ABOVE", False);
  XChangeProperty(d, xid, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&above),
                  1);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = xid;
  ev.xclient.message_type = state;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = 1;  // add
  ev.xclient.data.l[1] = static_cast<long>(above);
  ev.xclient.data.l[3] = 1;  // from a normal application
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  XFlush(d);
}

// FLTK keeps preferences files in the user's home: it reads its options from one when the first
// is asked for, and its file chooser records its state in another, each written back even when
// nothing was chosen. Both are opened here, once, with the home pointed where no folder can be
// made, so that they are never written and the user's home stays as it was. Off goes the GTK
// dialog as well, which keeps settings and recent files in the home; FLTK's own chooser takes
// its place.
void KeepToolkitPreferencesOutOfHome() {
  const char* home = getenv("HOME");
  const std::string saved = home ? home : "";
  setenv("HOME", "/dev/null", 1);
  Fl::option(Fl::OPTION_FNFC_USES_GTK, false);                                // reads every option first
  delete new Fl_File_Chooser(nullptr, nullptr, Fl_File_Chooser::SINGLE, "");  // opens the chooser's file
  if (home)
    setenv("HOME", saved.c_str(), 1);
  else
    unsetenv("HOME");
}

}  // namespace

struct TFormWindow::TWidgets {
  Fl_Window* Window = nullptr;
  std::array<TEdit*, 4> Edits{};
  Fl_Text_Display* Memo1 = nullptr;
  Fl_Text_Buffer* MemoLines = nullptr;
  Fl_Check_Button* CheckBox1 = nullptr;
  Fl_Button* Button1 = nullptr;
};

TFormWindow::TFormWindow(const std::string& settingsPath)
    : W(std::make_unique<TWidgets>()), Form(*this, settingsPath) {
  KeepToolkitPreferencesOutOfHome();
  // The score file is looked for from the program's own folder, wherever it is started from.
  Form.SearchFolder = ProgramFolder();
  fl_open_display();
  FL_NORMAL_SIZE = FormFontSize;
  auto* win = new Fl_Window(ClientWidth, ClientHeight, "Quill transfer");
  W->Window = win;
  win->color(ToFl(FormColor));
  win->labelfont(FormFont);

  // Children in tab order: Edit1, Edit2, Memo1, Edit3, Edit4, CheckBox1, Button1.
  Fl_Group* g1 = GroupBox(8, 8, 129, 121, "Your info:");
  Label(g1, 8, 24, 58, 13, "Name/Nick:");
  W->Edits[0] = Edit(g1, 8, 40, 113, 19, "Name / Nick");
  Label(g1, 8, 72, 28, 13, "Email:");
  W->Edits[1] = Edit(g1, 8, 88, 113, 19, "me@mail.example");
  g1->end();

  Fl_Group* g2 = GroupBox(144, 112, 209, 113, "Status:");
  // A read-only memo whose long lines wrap.
  W->MemoLines = new Fl_Text_Buffer();
  W->Memo1 = new Fl_Text_Display(g2->x() + 8, g2->y() + 16, 193, 89);
  W->Memo1->buffer(W->MemoLines);
  W->Memo1->box(FL_BORDER_BOX);
  W->Memo1->color(ToFl(EditColor));
  W->Memo1->textfont(FormFont);
  W->Memo1->textsize(FormFontSize);
  W->Memo1->scrollbar_width(14);
  W->Memo1->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
  g2->end();

  Fl_Group* g3 = GroupBox(8, 136, 129, 145, "Proxy:");
  Label(g3, 8, 24, 34, 13, "Server:");
  W->Edits[2] = Edit(g3, 8, 40, 113, 19, "");
  Label(g3, 8, 72, 22, 13, "Port:");
  W->Edits[3] = Edit(g3, 8, 88, 113, 19, "");
  W->CheckBox1 = new Fl_Check_Button(g3->x() + 8, g3->y() + 118, 67, 17, "Use proxy:");
  W->CheckBox1->color(ToFl(FormColor));
  W->CheckBox1->labelsize(FormFontSize);
  W->CheckBox1->callback(
      [](Fl_Widget*, void* self) { static_cast<TFormWindow*>(self)->Form.CheckBox1Click(); }, this);
  g3->end();

  Fl_Group* g4 = GroupBox(144, 232, 209, 49, nullptr);
  W->Button1 = new Fl_Button(g4->x() + 66, g4->y() + 16, 75, 25, "Send data");
  W->Button1->labelsize(FormFontSize);
  W->Button1->callback(
      [](Fl_Widget*, void* p) {
        auto* self = static_cast<TFormWindow*>(p);
        try {
          self->Form.Button1Click();
        } catch (const std::exception& e) {
          Application().HandleException(*self, e);
        }
        if (self->CloseRequested) self->W->Window->hide();
      },
      this);
  g4->end();

  Fl_Group* g5 = GroupBox(144, 8, 209, 97, "About:");
  Label(g5, 35, 16, 138, 13, "Quillvane Transfer 2.2");
  Label(g5, 24, 40, 160, 13, "Sends your best score online");
  Label(g5, 48, 56, 105, 13, "(c) Quillvane");
  Label(g5, 62, 72, 77, 13, "Have fun!");
  g5->end();

  win->end();
  win->size_range(ClientWidth, ClientHeight, ClientWidth, ClientHeight);
  // Escape does not close the form; a close during a request waits until the request is over.
  win->callback(
      [](Fl_Widget*, void* p) {
        auto* self = static_cast<TFormWindow*>(p);
        if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
        if (self->Form.Busy())
          self->CloseRequested = true;
        else
          self->W->Window->hide();
      },
      this);
  fl_close = "OK";  // the error boxes have an OK button and no icon
  fl_message_icon()->hide();
  Form.FormCreate();
}

TFormWindow::~TFormWindow() {
  delete W->Window;
  delete W->MemoLines;
}

void TFormWindow::Show() {
  Fl_Window* win = W->Window;
  win->position((Fl::w() - ClientWidth) / 2, (Fl::h() - ClientHeight) / 2);
  win->show();
  StayOnTop(win);
}

int TFormWindow::Run() { return Fl::run(); }

std::string TFormWindow::EditText(TEditId edit) const {
  const char* v = W->Edits[static_cast<size_t>(edit)]->value();
  return v ? v : "";
}

void TFormWindow::SetEditState(TEditId edit, bool enabled, TColor color) {
  TEdit* e = W->Edits[static_cast<size_t>(edit)];
  e->Enable(enabled);
  e->color(ToFl(color));
  e->redraw();
}

void TFormWindow::MemoClear() { W->MemoLines->text(""); }

void TFormWindow::MemoAppend(const std::string& line) {
  if (W->MemoLines->length() > 0) W->MemoLines->append("\n");
  W->MemoLines->append(line.c_str());
  // Keep the newest line in view.
  W->Memo1->insert_position(W->MemoLines->length());
  W->Memo1->show_insert_position();
}

void TFormWindow::SetButton1Enabled(bool enabled) {
  if (enabled)
    W->Button1->activate();
  else
    W->Button1->deactivate();
}

void TFormWindow::SetWaitCursor(bool wait) {
  W->Window->cursor(wait ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
  Fl::flush();
}

void TFormWindow::ShowMessageBox(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  fl_message_title(caption.c_str());
  fl_alert("%s", text.c_str());
}

bool TFormWindow::ExecuteOpenDialog(std::string& fileName) {
  Fl_Native_File_Chooser dialog(Fl_Native_File_Chooser::BROWSE_FILE);
  dialog.title("Open");
  dialog.filter("Quill data files \t*.qvs");
  if (dialog.show() != 0 || !dialog.filename() || !*dialog.filename()) return false;
  fileName = dialog.filename();
  return true;
}

void TFormWindow::ProcessMessages() { Fl::check(); }

}  // namespace transfer
