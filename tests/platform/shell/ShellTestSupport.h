// Stand-in programs for the shell and mail tests: small scripts named xdg-open, xdg-email and
// sendmail in a folder that is the whole PATH while a test runs. Each records its arguments,
// its standard input, its process status line and where its standard streams lead, then exits
// with the code the test chose.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/office/package/PackageTestSupport.h"

namespace shelltest {

using packagetest::ReadFile;
using packagetest::RunProgram;
using packagetest::WriteFile;

class TStandIns {
public:
    TStandIns() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tabulon-shell-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        FDir = pattern;
        std::filesystem::create_directories(FDir + "/bin");
        std::filesystem::create_directories(FDir + "/calls");
        if (const char* path = std::getenv("PATH")) {
            FHadPath = true;
            FOldPath = path;
        }
        ::setenv("PATH", (FDir + "/bin").c_str(), 1);
    }
    ~TStandIns() {
        if (FHadPath) ::setenv("PATH", FOldPath.c_str(), 1);
        else ::unsetenv("PATH");
        std::error_code ignored;
        std::filesystem::remove_all(FDir, ignored);
    }
    TStandIns(const TStandIns&) = delete;
    TStandIns& operator=(const TStandIns&) = delete;

    std::string operator/(const std::string& name) const { return FDir + "/" + name; }

    // Puts the stand-in `name` on PATH, ending with `exitCode` after `seconds` of sleep.
    void Add(const std::string& name, int exitCode = 0, int seconds = 0) const {
        const std::string calls = FDir + "/calls/" + name;
        const std::string script = "#!/bin/sh\n" + (seconds > 0 ? "/bin/sleep " + std::to_string(seconds) + "\n" : "") +
                                   "fds=$(/bin/readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
                                   "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + calls + ".part'\n"
                                   "/bin/cat > '" + calls + ".stdin'\n"
                                   "/bin/cat /proc/$$/stat > '" + calls + ".stat'\n"
                                   "printf '%s\\n' \"$fds\" > '" + calls + ".fds'\n"
                                   "/bin/mv '" + calls + ".part' '" + calls + ".args'\n"
                                   "exit " + std::to_string(exitCode) + "\n";
        const std::string file = FDir + "/bin/" + name;
        WriteFile(file, script);
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    // Takes every stand-in off PATH and forgets their calls.
    void Clear() const {
        for (const char* folder : {"/bin", "/calls"}) {
            std::filesystem::remove_all(FDir + folder);
            std::filesystem::create_directories(FDir + folder);
        }
    }

    bool Ran(const std::string& name) const { return std::filesystem::exists(Call(name, "args")); }
    // Waits up to ten seconds for a program started detached to have recorded its call.
    bool WaitFor(const std::string& name) const {
        for (int i = 0; i < 1000 && !Ran(name); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Ran(name);
    }
    // The arguments after the program's own name.
    std::vector<std::string> Args(const std::string& name) const {
        std::vector<std::string> args;
        const std::string data = ReadFile(Call(name, "args"));
        for (std::size_t start = 0, end; (end = data.find('\0', start)) != std::string::npos; start = end + 1)
            args.push_back(data.substr(start, end - start));
        return args;
    }
    std::string Stdin(const std::string& name) const { return ReadFile(Call(name, "stdin")); }
    // The lines of readlink for its standard input, output and error.
    std::string Streams(const std::string& name) const { return ReadFile(Call(name, "fds")); }
    // Its process id and session id, from its status line in /proc.
    std::pair<long, long> ProcessAndSession(const std::string& name) const {
        const std::string stat = ReadFile(Call(name, "stat"));
        const long pid = std::stol(stat);
        // After "(name) ": state, parent, group, session.
        std::string rest = stat.substr(stat.rfind(')') + 2);
        std::vector<std::string> fields;
        for (std::size_t start = 0, end; fields.size() < 4; start = end + 1) {
            end = rest.find(' ', start);
            fields.push_back(rest.substr(start, end - start));
        }
        return {pid, std::stol(fields[3])};
    }

private:
    std::string Call(const std::string& name, const char* what) const { return FDir + "/calls/" + name + "." + what; }

    std::string FDir;
    std::string FOldPath;
    bool FHadPath = false;
};

}  // namespace shelltest
