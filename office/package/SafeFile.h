// A file written in place of a target only once it is complete: the bytes go to a temporary
// file in the target's folder, created exclusively and readable by the owner only; Commit
// gives it the rights of the file it replaces (its permission bits and, where the system lets
// us, its group) or, for a new file, those a new file gets (0666 less the umask), flushes it
// and renames it over the target. A target that is a symbolic link is followed: the file it
// names is replaced and the link stays. A file that is not committed is removed, and the
// target stays as it was; one that a killed run left is removed by a later save of the target
// (its name says which run made it). The target is locked (see FileLock.h) from before the temporary
// file is made until the rename: another program that opened it to save over it waits.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace office::package {

class TFileLock;

class TSafeFile {
public:
    // Refuses a target that exists and cannot be written, waits for another program's lock on
    // it, then creates the temporary file; raises the cannot-save failure, naming the target
    // and the reason ("in use" when the wait was in vain).
    explicit TSafeFile(std::string target);
    ~TSafeFile();
    TSafeFile(const TSafeFile&) = delete;
    TSafeFile& operator=(const TSafeFile&) = delete;

    int Descriptor() const { return FDescriptor; }
    const std::string& TemporaryName() const { return FTemporary; }
    // Completes the file and puts it in the target's place; raises the cannot-save failure.
    void Commit();

private:
    [[noreturn]] void Fail(const std::string& reason);

    std::string FName;    // the name the caller gave, used in errors
    std::string FTarget;  // the file actually replaced: the end of a chain of links
    std::string FTemporary;
    int FDescriptor = -1;
    bool FReplaces = false;  // a file stood at the target
    mode_t FMode = 0;
    gid_t FGroup = 0;
    std::shared_ptr<TFileLock> FLock;
};

// Writes all `size` bytes to `descriptor`, as every byte of a saved package reaches its file;
// answers false with errno set when the system refuses them.
bool WriteAll(int descriptor, const void* data, std::size_t size);

// Removes the temporary files beside `target` that runs no longer alive left (a killed save);
// a live run's, and any file whose name does not say which run made it, stay. Saving does this
// once it holds the target's lock.
void RemoveLeftOvers(const std::string& target);

// For tests of what a killed save leaves behind: from now on `hook` is called with the
// temporary file's name once it is complete, just before it replaces the target. An empty
// hook ends it.
void SetBeforeReplaceHook(std::function<void(const std::string& temporary)> hook);

// For tests of what a failed save leaves behind: from now on WriteAll writes `bytes` more
// bytes, then fails with `error` (no space, by default) as a full disk would. A negative
// count ends it.
void FailWritesAfter(std::int64_t bytes, int error);

}  // namespace office::package
