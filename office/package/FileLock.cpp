// The locks of this process, one per file (device and inode), kept in a table of weak
// references so that a document that holds a file and the save that replaces it share one.
#include "office/package/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace office::package {

namespace {

std::mutex& TableMutex() {
    static std::mutex mutex;
    return mutex;
}

using TKey = std::pair<dev_t, ino_t>;

std::map<TKey, std::weak_ptr<TFileLock>>& Table() {
    static std::map<TKey, std::weak_ptr<TFileLock>> table;
    return table;
}

enum class TTaken { Yes, InUse, Unsupported };

// Tries the lock until `deadline`; another program's lock is polled for, as a blocking
// request could not be given up in time. A file system without locks (or a descriptor that
// cannot take this kind) answers Unsupported: the file is then used unlocked, as programs
// that know no locks use it, rather than refused as in use.
TTaken TakeLock(int descriptor, bool exclusive, std::chrono::steady_clock::time_point deadline) {
    struct flock request {};
    request.l_type = exclusive ? F_WRLCK : F_RDLCK;
    request.l_whence = SEEK_SET;  // the whole file, whatever its length becomes
    for (;;) {
        if (::fcntl(descriptor, F_OFD_SETLK, &request) == 0) return TTaken::Yes;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EACCES) return TTaken::Unsupported;
        if (std::chrono::steady_clock::now() >= deadline) return TTaken::InUse;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

std::chrono::milliseconds FileLockWait() { return platform::LockWait(); }
void SetFileLockWait(std::chrono::milliseconds wait) { platform::SetLockWait(wait); }

TFileLock::TFileLock(int descriptor, dev_t device, ino_t inode, bool exclusive)
    : FDescriptor(descriptor), FDevice(device), FInode(inode), FExclusive(exclusive) {}

TFileLock::TFileLock(std::shared_ptr<platform::TNameLock> name) : FName(std::move(name)) {}

TFileLock::~TFileLock() {
    if (FDescriptor < 0) return;  // a name's lock goes with FName
    {
        std::lock_guard guard(TableMutex());
        auto& table = Table();
        const auto found = table.find({FDevice, FInode});
        if (found != table.end() && found->second.expired()) table.erase(found);
    }
    ::close(FDescriptor);  // releases the lock
}

std::shared_ptr<TFileLock> LockFile(const std::string& name, bool exclusive, TPackageFailure failure) {
    const auto deadline = std::chrono::steady_clock::now() + FileLockWait();
    std::lock_guard guard(TableMutex());
    for (;;) {
        struct stat info {};
        if (::stat(name.c_str(), &info) != 0) {
            if (errno != ENOENT || !exclusive) return nullptr;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            platform::TNameLockResult result{};
            std::shared_ptr<platform::TNameLock> held = platform::LockName(name, std::max(left, std::chrono::milliseconds(0)), result);
            if (result == platform::TNameLockResult::InUse) RaisePackageError(failure, name, FileInUseReason);
            if (!held) return nullptr;
            // The program we waited for may have made the file meanwhile: that one is locked.
            if (::stat(name.c_str(), &info) == 0) continue;
            return std::make_shared<TFileLock>(std::move(held));
        }
        if (!S_ISREG(info.st_mode)) return nullptr;
        const TKey key{info.st_dev, info.st_ino};
        const auto known = Table().find(key);
        if (const std::shared_ptr<TFileLock> held = known != Table().end() ? known->second.lock() : nullptr) {
            if (exclusive && !held->FExclusive) {
                const TTaken taken = TakeLock(held->FDescriptor, true, deadline);
                if (taken == TTaken::InUse) RaisePackageError(failure, name, FileInUseReason);
                held->FExclusive = taken == TTaken::Yes;
            }
            return held;
        }
        // An exclusive lock needs a descriptor open for writing; a file that cannot be written
        // is only read (its replacement is refused elsewhere), so a shared lock does for it.
        int descriptor = ::open(name.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        bool writable = descriptor >= 0;
        if (descriptor < 0) descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (descriptor < 0) return nullptr;
        if (TakeLock(descriptor, exclusive && writable, deadline) == TTaken::InUse) {
            ::close(descriptor);
            RaisePackageError(failure, name, FileInUseReason);
        }
        // The holder we waited for may have put a new file in the old one's place: that one is
        // to be locked and read.
        struct stat now {};
        struct stat locked {};
        if (::fstat(descriptor, &locked) != 0 || ::stat(name.c_str(), &now) != 0 || now.st_dev != locked.st_dev ||
            now.st_ino != locked.st_ino) {
            ::close(descriptor);
            continue;
        }
        auto lock = std::make_shared<TFileLock>(descriptor, locked.st_dev, locked.st_ino, exclusive && writable);
        Table()[{locked.st_dev, locked.st_ino}] = lock;
        return lock;
    }
}

}  // namespace office::package
