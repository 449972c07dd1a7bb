// A file stream whose file takes the place of its target only once it is complete. The bytes go
// to a hidden temporary file beside the target (".~<name>.XXXXXX"), created exclusively with owner-only rights;
// Commit gives it the rights of the file it replaces (its permission bits and, where the system
// lets us, its group) or, for a new file, 0666 less the umask, writes it through to the disk
// and renames it over the target. A target that is a symbolic link is followed: the file it
// names is replaced and the link stays. Without Commit (a failure on the way) the temporary
// file is removed and the target stays as it was, byte for byte.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/classes/Stream.h"

namespace platform {

class TSafeFileStream : public THandleStream {
    PLATFORM_CLASS(TSafeFileStream, THandleStream)
public:
    // Raises EFCreateError "Cannot create file <name>: <reason>" for a folder, a file without
    // write rights, and a temporary file that cannot be made beside the target.
    explicit TSafeFileStream(const std::string& fileName);
    // Removes the temporary file unless Commit went through.
    ~TSafeFileStream() override;
    TSafeFileStream(const TSafeFileStream&) = delete;
    TSafeFileStream& operator=(const TSafeFileStream&) = delete;

    // Puts the file in the target's place. Raises EWriteError "Stream write error on file
    // <name>: <reason>" when it cannot be written through, EFCreateError when it cannot take
    // the target's place; either way the target stays as it was. Writing after it fails.
    void Commit();

private:
    std::string FTarget;     // the file replaced: the end of a chain of links
    std::string FTemporary;  // empty once committed
    bool FReplaces = false;  // a file stood at the target
    mode_t FMode = 0;
    gid_t FGroup = 0;
};

}  // namespace platform
