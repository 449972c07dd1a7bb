// The name locks of this process, one per lock file (device and inode), kept in a table of
// weak references. A holder removes its lock file while it still holds the lock; a program
// that had opened the file before it was removed finds, once it gets the lock, that the name
// no longer leads to the file it locked, and starts again on whatever file stands there now.
#include "platform/rtl/NameLock.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/rtl/FileName.h"

namespace platform {

namespace {

std::mutex& TableMutex() {
    static std::mutex mutex;
    return mutex;
}

using TKey = std::pair<dev_t, ino_t>;

std::map<TKey, std::weak_ptr<TNameLock>>& Table() {
    static std::map<TKey, std::weak_ptr<TNameLock>> table;
    return table;
}

std::chrono::milliseconds& Wait() {
    static std::chrono::milliseconds wait = DefaultLockWait;
    return wait;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string LockFileFor(const std::string& fileName) {
    const std::string target = FollowLinks(fileName);
    std::string folder = ExtractFilePath(target);
    if (folder.empty()) folder = "./";
    return HiddenNameFor(target, "lock", ::pathconf(folder.c_str(), _PC_NAME_MAX));
}

}  // namespace

std::chrono::milliseconds LockWait() { return Wait(); }
void SetLockWait(std::chrono::milliseconds wait) { Wait() = wait; }

std::string FollowLinks(const std::string& name) {
    std::string current = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0) return current;
        link.resize(static_cast<std::size_t>(length));
        current = !link.empty() && link[0] == '/' ? link : ExtractFilePath(current) + link;
    }
    return current;  // a loop: opening it reports the system's reason
}

std::string HiddenNameFor(const std::string& target, const std::string& suffix, long nameMax) {
    std::string folder = ExtractFilePath(target);
    if (folder.empty()) folder = "./";
    std::string base = ExtractFileName(target);
    const std::size_t room = nameMax > 0 ? static_cast<std::size_t>(nameMax) : 255;
    const std::size_t fixed = 2 + 1 + suffix.size();  // ".~" base "." suffix
    if (base.size() + fixed > room) {
        std::size_t keep = room > fixed ? room - fixed : 0;
        // Cut between characters, not inside a UTF-8 sequence.
        while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
        base.resize(keep);
    }
    return folder + ".~" + base + "." + suffix;
}

TNameLock::TNameLock(int descriptor, std::string lockFile) : FDescriptor(descriptor), FLockFile(std::move(lockFile)) {}

TNameLock::~TNameLock() {
    std::lock_guard guard(TableMutex());
    struct stat mine {};
    if (::fstat(FDescriptor, &mine) == 0) {
        auto& table = Table();
        const auto found = table.find({mine.st_dev, mine.st_ino});
        if (found != table.end() && found->second.expired()) table.erase(found);
        // Removed only while it is still ours and still locked, so nobody is left holding a
        // lock on a file that another program cannot find.
        struct stat there {};
        if (::lstat(FLockFile.c_str(), &there) == 0 && SameFile(mine, there)) ::unlink(FLockFile.c_str());
    }
    ::close(FDescriptor);  // releases the lock
}

std::shared_ptr<TNameLock> LockName(const std::string& fileName, std::chrono::milliseconds wait,
                                    TNameLockResult& result) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const std::string lockFile = LockFileFor(fileName);
    std::lock_guard guard(TableMutex());
    for (;;) {
        const int descriptor = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
        struct stat opened {};
        if (descriptor < 0 || ::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            if (descriptor >= 0) ::close(descriptor);
            result = TNameLockResult::Unsupported;
            return nullptr;
        }
        const auto known = Table().find({opened.st_dev, opened.st_ino});
        if (const std::shared_ptr<TNameLock> held = known != Table().end() ? known->second.lock() : nullptr) {
            ::close(descriptor);
            result = TNameLockResult::Locked;
            return held;
        }
        // Another program's lock is polled for, as a blocking request could not be given up in
        // time.
        struct flock request {};
        request.l_type = F_WRLCK;
        request.l_whence = SEEK_SET;
        for (;;) {
            if (::fcntl(descriptor, F_OFD_SETLK, &request) == 0) break;
            if (errno == EINTR) continue;
            const bool busy = errno == EAGAIN || errno == EACCES;
            if (!busy || std::chrono::steady_clock::now() >= deadline) {
                ::close(descriptor);
                result = busy ? TNameLockResult::InUse : TNameLockResult::Unsupported;
                return nullptr;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The holder we waited for removes the file it locked: then the name leads elsewhere.
        struct stat there {};
        if (::lstat(lockFile.c_str(), &there) != 0 || !SameFile(opened, there)) {
            ::close(descriptor);
            continue;
        }
        auto lock = std::make_shared<TNameLock>(descriptor, lockFile);
        Table()[{opened.st_dev, opened.st_ino}] = lock;
        result = TNameLockResult::Locked;
        return lock;
    }
}

}  // namespace platform
