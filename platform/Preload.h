#pragma once
// Reading ahead: an archive that the program is about to load is read (and its pictures decoded)
// on a thread of its own, while the program does something else, such as starting its display.
// The list's own load then takes the result, provided the file is still the one that was read;
// otherwise, or when reading ahead failed, the load does the work itself and raises its own errors.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/Images.h"

// Starts reading the archive at `fileName` (a "Data\..." name) ahead; nothing when it is already.
void PreloadPictures(const std::string& fileName);
void PreloadWaves(const std::string& fileName);

// Waits until everything started has been read; the results stay to be taken.
void FinishPreloads();

// For the lists' loads: what was read ahead from `fileName`, when it was read whole from the file
// as it is now. Waits for reading ahead to finish.
[[nodiscard]] std::optional<std::vector<std::unique_ptr<TPictureCollectionItem>>> TakePreloadedPictures(
    const std::string& fileName);
[[nodiscard]] std::optional<std::vector<archive::TWaveRecord>> TakePreloadedWaves(const std::string& fileName);
