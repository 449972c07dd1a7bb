// The system's open and save dialogs as the library asks for them: one call with the owner
// window, the default extension, the filter, the initial folder, the title, the file name to
// start from and whether a file is to be opened or saved.
#pragma once

#include <cstddef>
#include <string>

#include "platform/forms/Control.h"

namespace tabulon {

// The longest file name the dialog starts from; a longer one is left out, so that the
// dialog never starts from a name it would have to cut into some other path.
inline constexpr std::size_t MaxDialogFileName = 260;

// Shows the open dialog (AOpen) or the save dialog and returns True when the user confirmed a
// file; AFileName then holds the full chosen path, otherwise it is left unchanged. AFilter
// lists pairs of a description and its patterns separated by "|". An empty ADefExt, AInitialDir
// or ATitle leaves the dialog's own (no extension added, the usual folder and caption). The
// dialog asks nothing before an existing file is named and does not test that it exists.
// A dialog that cannot be shown answers False, like a cancel.
bool TbnOpenSaveFileDialog(platform::HWND AOwner, const std::string& ADefExt, const std::string& AFilter,
                           const std::string& AInitialDir, const std::string& ATitle, std::string& AFileName,
                           bool AOpen);

}  // namespace tabulon
