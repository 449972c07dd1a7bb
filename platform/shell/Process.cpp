// Process start-up for the shell and mail stand-ins. The detached start forks twice: the
// middle child makes a new session, starts the program and ends at once, so its parent reaps
// it straight away and the program itself belongs to init. Between fork and exec only
// async-signal-safe calls are made, since the process may have other threads.
#include "platform/shell/Process_p.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace platform::shell_detail {

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::vector<char*> ArgPointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

pid_t WaitFor(pid_t child, int& status) {
    pid_t done;
    do {
        done = ::waitpid(child, &status, 0);
    } while (done < 0 && errno == EINTR);
    return done;
}

void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string FindProgram(const std::string& name, const std::vector<std::string>& fallback) {
    if (name.empty() || name.find('/') != std::string::npos) return {};
    std::vector<std::string> folders;
    const char* path = std::getenv("PATH");
    std::string list = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string folder = list.substr(start, end - start);
        if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
        start = end + 1;
    }
    folders.insert(folders.end(), fallback.begin(), fallback.end());
    for (const std::string& folder : folders) {
        const std::string candidate = folder + "/" + name;
        if (IsExecutableFile(candidate)) return candidate;
    }
    return {};
}

std::string FindXdgEmail() { return FindProgram("xdg-email"); }

std::string FindSendmail() { return FindProgram("sendmail", {"/usr/sbin", "/usr/lib"}); }

int StartDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return EINVAL;
    std::vector<char*> args = ArgPointers(argv);
    char** const env = environ;
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return errno;

    const pid_t middle = ::fork();
    if (middle < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return error;
    }
    if (middle == 0) {
        ::setsid();
        const pid_t program = ::fork();
        if (program != 0) {
            if (program < 0) {
                const int error = errno;
                WriteAll(report[1], reinterpret_cast<const char*>(&error), sizeof error);
            }
            ::_exit(0);
        }
        // A mask or ignored signal of this process is not the started program's business.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &standard, nullptr);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (null > 2) ::close(null);
        }
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        ::execve(args[0], args.data(), env);
        const int error = errno;
        WriteAll(report[1], reinterpret_cast<const char*>(&error), sizeof error);
        ::_exit(127);
    }

    ::close(report[1]);
    int status = 0;
    WaitFor(middle, status);
    // The report pipe closes when the program has been executed (close-on-exec) or has failed.
    int error = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

TRunResult RunAndWait(const std::vector<std::string>& argv, const std::string& input,
                      const TWhileRunning& whileRunning) {
    TRunResult result;
    if (argv.empty()) {
        result.Error = EINVAL;
        return result;
    }
    // The input lies in memory behind a descriptor: nothing to write while the child runs, so
    // neither a full pipe nor a child that stops reading can hold this process up.
    const int in = ::memfd_create("tabulon-input", MFD_CLOEXEC);
    if (in < 0) {
        result.Error = errno;
        return result;
    }
    WriteAll(in, input.data(), input.size());
    ::lseek(in, 0, SEEK_SET);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, in, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    ::sigemptyset(&none);
    sigset_t standard;
    ::sigemptyset(&standard);
    ::sigaddset(&standard, SIGPIPE);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &standard);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args = ArgPointers(argv);
    pid_t child = 0;
    const int error = ::posix_spawn(&child, args[0], &actions, &attributes, args.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(in);
    if (error != 0) {
        result.Error = error;
        return result;
    }
    int status = 0;
    if (whileRunning) {
        try {
            whileRunning(child);
        } catch (...) {
            WaitFor(child, status);  // no child is left unreaped
            throw;
        }
    }
    if (WaitFor(child, status) < 0) {
        result.Error = errno;
        return result;
    }
    result.Exited = WIFEXITED(status);
    result.ExitCode = result.Exited ? WEXITSTATUS(status) : 0;
    return result;
}

}  // namespace platform::shell_detail
