#pragma once
// The two pointer pictures ("Cursor" and "Cursor_Red"), built into the program by the asset builder
// as a picture archive held in memory.

#include <cstdint>
#include <vector>

// The pointer pictures' archive bytes, for TDXImageList::LoadFromMemory.
[[nodiscard]] const std::vector<uint8_t>& CursorPicturesArchive();
