#pragma once
// SDL's message box, closed by a termination request.

#include <SDL.h>

#include <string>

#include "platform/Backend.h"

// Shows a modal box with an OK button over owner (may be null) and returns when it is closed.
// SDL shows the X11 box from a child process and waits for it; a SIGTERM or SIGINT that comes
// while the box is up ends that child, and the program gets the quit event the signal would have
// given it without the box.
void ShowSdlMessageBox(const std::string& text, const std::string& caption, TBoxIcon icon, SDL_Window* owner);
