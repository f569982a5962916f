#pragma once
// The real backend on SDL2 and SDL2_mixer: a desktop full-screen window showing the back surface
// scaled with its aspect ratio kept, events translated at the edge, and mixer voices.

#include <memory>
#include <string>

#include "platform/Backend.h"

// Creates the SDL backend; raises EDirectDrawError with SDL's text when video cannot start.
[[nodiscard]] std::unique_ptr<TBackend> CreateSdlBackend(const std::string& windowTitle);
