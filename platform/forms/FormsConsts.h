// The message texts and captions of the windows layer, each kept once. Texts with %s are
// Format patterns.
#pragma once

namespace platform::formsconsts {

inline constexpr const char* SControlParentSetToSelf = "A control cannot have itself as its parent";
inline constexpr const char* SCannotShowModal = "Cannot make a visible window modal";
inline constexpr const char* SCannotFocus = "Cannot focus a disabled or invisible window";

// The captions of the message boxes by type.
inline constexpr const char* SMsgDlgWarning = "Warning";
inline constexpr const char* SMsgDlgError = "Error";
inline constexpr const char* SMsgDlgInformation = "Information";
inline constexpr const char* SMsgDlgConfirm = "Confirm";

// The captions of the message boxes' buttons.
inline constexpr const char* SMsgDlgYes = "&Yes";
inline constexpr const char* SMsgDlgNo = "&No";
inline constexpr const char* SMsgDlgOK = "OK";
inline constexpr const char* SMsgDlgCancel = "Cancel";
inline constexpr const char* SMsgDlgAbort = "&Abort";
inline constexpr const char* SMsgDlgRetry = "&Retry";
inline constexpr const char* SMsgDlgIgnore = "&Ignore";
inline constexpr const char* SMsgDlgAll = "&All";
inline constexpr const char* SMsgDlgNoToAll = "N&o to All";
inline constexpr const char* SMsgDlgYesToAll = "Yes to &All";
inline constexpr const char* SMsgDlgHelp = "&Help";

// File dialogs.
inline constexpr const char* SOpenDialogTitle = "Open";
inline constexpr const char* SSaveDialogTitle = "Save As";
inline constexpr const char* SFileNotFound = "%s\nFile not found.\nCheck the file name and try again.";
inline constexpr const char* SPathNotFound = "%s\nPath does not exist.\nCheck the path and try again.";
inline constexpr const char* SFileOverwrite = "%s already exists.\nDo you want to replace it?";
inline constexpr const char* SGraphicFilterAll = "All";
inline constexpr const char* SGraphicBitmaps = "Bitmaps";
inline constexpr const char* SGraphicIcons = "Icons";
inline constexpr const char* SGraphicEnhMetafiles = "Enhanced Metafiles";
inline constexpr const char* SGraphicMetafiles = "Metafiles";

}  // namespace platform::formsconsts
