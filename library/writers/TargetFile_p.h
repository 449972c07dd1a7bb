// What the three writers share about their target: whether its folder can take a new file, so
// that a run is refused before its first record rather than after its last, and a line added to
// the error of a failed run.
#pragma once

#include <string>

namespace tabulon::target_file {

// The system's reason why no new file can be made in the folder that `fileName` is saved
// into (the folder of the file that a link at `fileName` ends at); empty when one can. The
// folder of a bare name is the working folder.
std::string FolderRefusal(const std::string& fileName);

// Adds `line` on a line of its own to the platform error in flight; any other error, or none,
// is left as it is. Only to be called inside a handler.
void AddToErrorInFlight(const std::string& line);

// "The file '%s' could not be saved: %s", the saving program's own words for a target it
// cannot write.
inline constexpr const char* strCannotSave = "The file '%s' could not be saved: %s";

}  // namespace tabulon::target_file
