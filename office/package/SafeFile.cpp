// Temporary file beside the target, then rename. Names are tried with fresh random numbers
// until one can be created exclusively. What a killed run left beside the target is removed by
// the next save of that target, once its run is known to be gone.
#include "office/package/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>
#include <vector>

#include "office/package/FileLock.h"
#include "office/package/PackageErrors.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/NameLock.h"

namespace office::package {

namespace {

// A temporary file's name carries the run that made it: ".~" name "." suffix, the suffix
// "PPPPPPPP-SSSSSSSSSSSS-RRRRRRRR.tmp" of the process id, the process's start (clock ticks
// after boot, as the system counts them) and a random number, in fixed-width hexadecimal so
// that every suffix is as long and a shortened name is shortened alike.
constexpr std::size_t SuffixLength = 8 + 1 + 12 + 1 + 8 + 4;

struct TRun {
    pid_t Pid = 0;
    std::uint64_t Start = 0;  // 0: not known
};

// The start of process `pid` from /proc; 0 when it cannot be read (no such process, or no /proc).
std::uint64_t StartOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return 0;
    // The program name in parentheses may hold anything; the fields after it are numbers, the
    // start the twentieth of them.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int k = 0; k < 20 && fields >> field; ++k) {
    }
    std::uint64_t start = 0;
    return std::from_chars(field.data(), field.data() + field.size(), start).ec == std::errc() ? start : 0;
}

TRun ThisRun() {
    // Asked again in a forked child, which is a run of its own.
    static TRun run;
    if (run.Pid != ::getpid()) run = TRun{::getpid(), StartOf(::getpid())};
    return run;
}

std::string TemporaryFileName(const std::string& target, const TRun& run, unsigned random) {
    char suffix[SuffixLength + 1];
    std::snprintf(suffix, sizeof suffix, "%08x-%012llx-%08x.tmp", static_cast<unsigned>(run.Pid),
                  static_cast<unsigned long long>(run.Start & 0xFFFFFFFFFFFFull), random);
    std::string folder = platform::ExtractFilePath(target);
    if (folder.empty()) folder = "./";
    return platform::HiddenNameFor(target, suffix, ::pathconf(folder.c_str(), _PC_NAME_MAX));
}

// The run that `suffix` names, when it is a temporary file's suffix.
std::optional<TRun> RunOf(std::string_view suffix) {
    if (suffix.size() != SuffixLength || suffix[8] != '-' || suffix[21] != '-' || suffix.substr(30) != ".tmp")
        return std::nullopt;
    const auto hex = [&](std::size_t at, std::size_t length, auto& value) {
        const char* first = suffix.data() + at;
        const auto [end, error] = std::from_chars(first, first + length, value, 16);
        return error == std::errc() && end == first + length;
    };
    unsigned pid = 0;
    std::uint64_t start = 0;
    unsigned random = 0;
    if (!hex(0, 8, pid) || !hex(9, 12, start) || !hex(22, 8, random) || pid == 0 || pid > INT_MAX) return std::nullopt;
    return TRun{static_cast<pid_t>(pid), start};
}

// Whether the run may still be writing its file: its process is there and started when the
// name says. A process that cannot be looked into counts as alive.
bool Alive(const TRun& run) {
    if (::kill(run.Pid, 0) != 0 && errno == ESRCH) return false;
    const std::uint64_t start = StartOf(run.Pid);
    if (start == 0 || run.Start == 0) return true;
    return (start & 0xFFFFFFFFFFFFull) == run.Start;
}

struct TWriteFault {
    std::int64_t Left = -1;  // bytes still written; negative while no fault is set
    int Error = ENOSPC;
};

TWriteFault& WriteFault() {
    static TWriteFault fault;
    return fault;
}

std::function<void(const std::string&)>& BeforeReplace() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

}  // namespace

void SetBeforeReplaceHook(std::function<void(const std::string& temporary)> hook) { BeforeReplace() = std::move(hook); }

void RemoveLeftOvers(const std::string& target) {
    // The names this target's temporary files have: the part before the suffix.
    const std::string sample = TemporaryFileName(target, TRun{}, 0);
    const std::string prefix = platform::ExtractFileName(sample.substr(0, sample.size() - SuffixLength));
    std::string folder = platform::ExtractFilePath(target);
    if (folder.empty()) folder = "./";
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) return;
    std::vector<std::string> dead;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + SuffixLength || name.substr(0, prefix.size()) != prefix) continue;
        const std::optional<TRun> run = RunOf(name.substr(prefix.size()));
        if (run && !Alive(*run)) dead.emplace_back(name);
    }
    ::closedir(directory);
    for (const std::string& name : dead) {
        // Only a regular file: the name is not followed when something else was put there.
        struct stat info {};
        const std::string path = folder + name;
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    }
}

void FailWritesAfter(std::int64_t bytes, int error) { WriteFault() = TWriteFault{bytes, error}; }

bool WriteAll(int descriptor, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    TWriteFault& fault = WriteFault();
    while (size > 0) {
        std::size_t chunk = size;
        if (fault.Left >= 0) {
            if (fault.Left == 0) {
                errno = fault.Error;
                return false;
            }
            chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(fault.Left));
        }
        const ssize_t n = ::write(descriptor, bytes, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        if (fault.Left >= 0) fault.Left -= n;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

TSafeFile::TSafeFile(std::string target) : FName(std::move(target)) {
    FTarget = platform::FollowLinks(FName);
    struct stat info {};
    if (::stat(FTarget.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) Fail(std::strerror(EISDIR));
        // A file without write rights is the user's choice to keep it, also for root.
        if ((info.st_mode & 0222) == 0 || ::access(FTarget.c_str(), W_OK) != 0)
            Fail("the file is read-only");
        FReplaces = true;
        FMode = info.st_mode & 07777;
        FGroup = info.st_gid;
    }
    FLock = LockFile(FName, true, TPackageFailure::CannotSave);
    RemoveLeftOvers(FTarget);
    const TRun self = ThisRun();
    std::random_device random;
    for (int attempt = 0; attempt < 100 && FDescriptor < 0; ++attempt) {
        FTemporary = TemporaryFileName(FTarget, self, static_cast<unsigned>(random()));
        FDescriptor = ::open(FTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (FDescriptor < 0 && errno != EEXIST) break;
    }
    if (FDescriptor < 0) {
        const std::string reason = std::strerror(errno);
        FTemporary.clear();
        Fail(reason);
    }
}

TSafeFile::~TSafeFile() {
    if (FDescriptor >= 0) ::close(FDescriptor);
    if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
}

void TSafeFile::Fail(const std::string& reason) { RaisePackageError(TPackageFailure::CannotSave, FName, reason); }

void TSafeFile::Commit() {
    mode_t mode = FMode;
    if (FReplaces) {
        // Only a member of the group may give it; otherwise the file takes the writer's group.
        if (::fchown(FDescriptor, static_cast<uid_t>(-1), FGroup) != 0) mode &= ~static_cast<mode_t>(S_ISGID);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(FDescriptor, mode) != 0 || ::fsync(FDescriptor) != 0) Fail(std::strerror(errno));
    if (BeforeReplace()) BeforeReplace()(FTemporary);
    const int descriptor = FDescriptor;
    FDescriptor = -1;
    if (::close(descriptor) != 0) Fail(std::strerror(errno));
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0) Fail(std::strerror(errno));
    FTemporary.clear();
    FLock.reset();
}

}  // namespace office::package
