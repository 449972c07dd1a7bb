// A file written in place of a target only once it is complete: the bytes go to a temporary
// file in the target's folder, created exclusively and readable by the owner only; Commit
// gives it the rights a new file gets (0666 less the umask), flushes it and renames it over
// the target. A file that is not committed is removed, and the target stays as it was.
#pragma once

#include <string>

namespace office::package {

class TSafeFile {
public:
    // Creates the temporary file; raises the cannot-save failure when the folder does not take it.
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

    std::string FTarget;
    std::string FTemporary;
    int FDescriptor = -1;
};

}  // namespace office::package
