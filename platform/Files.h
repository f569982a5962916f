#pragma once
// Opening files so that nothing under the name (a pipe, a device, a terminal) can hold the program.

#include <string>

// Opens `path` with `flags` (O_NONBLOCK and O_CLOEXEC added) and keeps it only when it is a plain
// file; the descriptor, or -1 with errno set (EINVAL for something that is not a plain file).
[[nodiscard]] int OpenPlainFile(const std::string& path, int flags, int mode = 0666);
