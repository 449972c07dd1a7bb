// Simple MAPI as the mail module "MAPI32.DLL" offers it: the message records, the flags and
// result codes, and the type of MAPISendMail, found in the module by that name.
//
// The module sends with the user's mail programs: with MAPI_DIALOG it opens a new message in
// the compose window through xdg-email; without it, the message goes to the system's sendmail
// interface as a MIME message. MAPI_LOGON_UI is accepted and needs nothing here.
#pragma once

#include <cstdint>

namespace platform {

using ULONG = std::uint32_t;
using FLAGS = ULONG;
using ULONG_PTR = std::uintptr_t;
using LHANDLE = ULONG_PTR;

struct MapiRecipDesc {
    ULONG ulReserved;
    ULONG ulRecipClass;   // MAPI_TO
    char* lpszName;
    char* lpszAddress;    // an address; an "SMTP:" prefix is allowed; empty: the name is the address
    ULONG ulEIDSize;
    void* lpEntryID;
};

struct MapiFileDesc {
    ULONG ulReserved;
    ULONG flFlags;
    ULONG nPosition;      // (ULONG)-1: not placed in the note text
    char* lpszPathName;   // the file to attach
    char* lpszFileName;   // the name the recipient sees; null: the name of the path
    void* lpFileType;
};

struct MapiMessage {
    ULONG ulReserved;
    char* lpszSubject;
    char* lpszNoteText;
    char* lpszMessageType;
    char* lpszDateReceived;
    char* lpszConversationID;
    FLAGS flFlags;
    MapiRecipDesc* lpOriginator;
    ULONG nRecipCount;
    MapiRecipDesc* lpRecips;
    ULONG nFileCount;
    MapiFileDesc* lpFiles;
};

inline constexpr ULONG MAPI_ORIG = 0;
inline constexpr ULONG MAPI_TO = 1;

inline constexpr FLAGS MAPI_LOGON_UI = 0x1;
inline constexpr FLAGS MAPI_DIALOG = 0x8;

inline constexpr ULONG SUCCESS_SUCCESS = 0;
inline constexpr ULONG MAPI_USER_ABORT = 1;
inline constexpr ULONG MAPI_E_FAILURE = 2;
inline constexpr ULONG MAPI_E_INSUFFICIENT_MEMORY = 5;
inline constexpr ULONG MAPI_E_ACCESS_DENIED = 6;
inline constexpr ULONG MAPI_E_ATTACHMENT_NOT_FOUND = 11;
inline constexpr ULONG MAPI_E_ATTACHMENT_OPEN_FAILURE = 12;
inline constexpr ULONG MAPI_E_UNKNOWN_RECIPIENT = 14;
inline constexpr ULONG MAPI_E_BAD_RECIPTYPE = 15;
inline constexpr ULONG MAPI_E_INVALID_RECIPS = 25;

using LPMAPISENDMAIL = ULONG (*)(LHANDLE lhSession, ULONG_PTR ulUIParam, MapiMessage* lpMessage, FLAGS flFlags,
                                 ULONG ulReserved);

}  // namespace platform
