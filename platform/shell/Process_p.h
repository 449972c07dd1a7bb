// Starting other programs for the shell and mail stand-ins: always the program's full path and
// an argument vector, never a shell, so that no text handed over can become a command.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace platform::shell_detail {

// The full path of the executable `name` in the absolute folders of PATH, else in `fallback`
// folders (in that order); empty when there is none. Relative PATH entries are skipped, so the
// current folder never supplies a program.
std::string FindProgram(const std::string& name, const std::vector<std::string>& fallback = {});

// The mail programs: xdg-email for the compose window, and the system's sendmail interface,
// which may live outside a user's PATH in /usr/sbin or /usr/lib.
std::string FindXdgEmail();
std::string FindSendmail();

// Starts `argv` (argv[0] a full path) detached: in a session of its own, its standard streams
// on /dev/null, and handed to init so that no child is left to reap. Returns 0 once the program
// has been executed, else the errno of what failed.
int StartDetached(const std::vector<std::string>& argv);

struct TRunResult {
    int Error = 0;         // errno when the program could not be started, else 0
    bool Exited = false;   // it ended by exit (not by a signal)
    int ExitCode = 0;
};

// Called with the id of a started child before it is waited for: it may go on with other work
// until the child has ended, and must leave the child to be reaped by the caller.
using TWhileRunning = std::function<void(pid_t)>;

// Runs `argv` (argv[0] a full path) and waits for it; `input` is its standard input, its output
// goes to /dev/null. Descriptors of this process beyond the standard ones are not inherited.
// `whileRunning`, when given, runs between the start and the wait.
TRunResult RunAndWait(const std::vector<std::string>& argv, const std::string& input,
                      const TWhileRunning& whileRunning = {});

}  // namespace platform::shell_detail
