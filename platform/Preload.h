#pragma once
// Reading ahead: an archive that the program is about to load is read (and decoded) on a thread of
// its own, while the program does something else, such as starting its display. The list's own load
// then takes the result, provided the file is still the one that was read; otherwise, or when
// reading ahead failed, the load does the work itself and raises its own errors. What is read and
// how is the lists' business (PreloadPictures in Images.h, PreloadWaves in Sound.h).

#include <functional>
#include <memory>
#include <string>

// What reading ahead makes of the file at `path` (its "Data\..." name is `fileName`).
using TReadAheadWork =
    std::function<std::shared_ptr<void>(const std::string& path, const std::string& fileName)>;

// Starts `work` on the file `fileName` for the lists of `kind`; nothing when that is under way already.
void StartReadAhead(const char* kind, const std::string& fileName, TReadAheadWork work);

// What was read ahead from `fileName` for `kind`, when it was read whole from the file as it is now;
// null otherwise. Waits for that reading to finish.
[[nodiscard]] std::shared_ptr<void> TakeReadAhead(const char* kind, const std::string& fileName);

// Waits until everything started has been read; the results stay to be taken.
void FinishPreloads();
