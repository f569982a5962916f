#pragma once
// The real backend on SDL2 and SDL2_mixer: a desktop full-screen window showing the back surface
// scaled with its aspect ratio kept, events translated at the edge, and mixer voices.

#include <memory>
#include <string>

#include "platform/Backend.h"

// Settles the process environment for the display before any thread starts: the program types
// only letters, digits and a few control keys, so the X input method is given an empty compose
// table (the locale's own holds thousands of sequences for accented letters and takes some 15 ms
// to read as the display starts), unless the user has chosen one. Programs started through the
// backend get the environment as it was.
void PrepareSdlEnvironment();

// Starts SDL's events, ahead of the display. Where the session names no message bus, SDL forks a
// program to look for one as its events start: done before the program's own threads are busy, the
// fork copies none of their memory and waits for none of their page faults, and the display's
// connection can then go on while they read. Nothing when the events cannot start: the backend's
// start reports that.
void StartSdlEvents();

// Creates the SDL backend; raises EDirectDrawError with SDL's text when video cannot start.
[[nodiscard]] std::unique_ptr<TBackend> CreateSdlBackend(const std::string& windowTitle);
