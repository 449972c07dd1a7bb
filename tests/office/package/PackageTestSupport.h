// Helpers of the office stand-ins' tests: a scratch folder per test, files in and out,
// programs run without a shell (the independent readers under Debian's own interpreter,
// LibreOffice headless with a profile of its own), and small picture files made byte by byte.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/Program.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"

namespace packagetest {

// Debian's own interpreter, which sees the readers' modules; never the one first on PATH.
inline constexpr const char* SystemPython = "/usr/bin/python3";

// A fresh folder for one test, removed with everything in it afterwards.
class TScratch {
public:
    TScratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tabulon-office-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (made == nullptr) throw std::runtime_error("mkdtemp failed");
        FPath = made;
    }
    ~TScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;

    std::string operator/(const std::string& name) const { return FPath + "/" + name; }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

inline std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& name, const std::string& data) {
    std::ofstream out(name, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

using testsupport::RunProgram;

// The entry names of a zip file in their order, one per line, as Python's zipfile reads them.
inline std::string ZipEntries(const std::string& zip) {
    int status = 0;
    const std::string out = RunProgram(
        {SystemPython, "-c", "import sys, zipfile\nfor n in zipfile.ZipFile(sys.argv[1]).namelist(): print(n)", zip},
        status);
    EXPECT_EQ(status, 0);
    return out;
}

// Converts `files` with LibreOffice headless into `format` ("pdf", "docx", "csv") in `outDir`, with a
// profile of its own under the scratch folder; answers the exit status.
inline int ConvertWithLibreOffice(const std::vector<std::string>& files, const std::string& format,
                                  const std::string& outDir, const std::string& profileDir) {
    std::vector<std::string> argv = {"/usr/bin/soffice", "-env:UserInstallation=file://" + profileDir,
                                     "--headless",       "--norestore",
                                     "--convert-to",     format,
                                     "--outdir",         outDir};
    argv.insert(argv.end(), files.begin(), files.end());
    int status = 0;
    RunProgram(argv, status);
    return status;
}

// The message of the platform error that `call` raises ("no failure" when none, "another
// exception" for any other kind) and how much the peak memory grew meanwhile. The call runs in
// a child process, whose peak starts from nothing, so that no earlier peak of the test hides
// it; PeakGrowthKb is -1 when the child did not report.
struct TMeasured {
    std::string Failure;
    long PeakGrowthKb = -1;
};

inline TMeasured MeasurePeak(const std::function<void()>& call) {
    int pipefd[2];
    if (::pipe(pipefd) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipefd[0]);
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        std::string failure = "no failure";
        try {
            call();
        } catch (const platform::Exception& e) {
            failure = e.Message();
        } catch (...) {
            failure = "another exception";
        }
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        const std::string report = std::to_string(after.ru_maxrss - before.ru_maxrss) + "\n" + failure;
        (void)!::write(pipefd[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipefd[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipefd[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    ::close(pipefd[0]);
    ::waitpid(child, nullptr, 0);
    const std::size_t line = report.find('\n');
    if (line == std::string::npos) return {};
    return TMeasured{report.substr(line + 1), std::stol(report.substr(0, line))};
}

// Little-endian helpers for files built by hand.
inline void PutU16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void PutU32(std::string& out, unsigned v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// A 24-bit BMP of width x height whose pixel colour is (x*k, y*k, seed).
inline std::string Bmp(int width, int height, int seed) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    std::string bmp = "BM";
    PutU32(bmp, static_cast<unsigned>(54 + rowBytes * height));
    PutU32(bmp, 0);
    PutU32(bmp, 54);
    PutU32(bmp, 40);
    PutU32(bmp, static_cast<unsigned>(width));
    PutU32(bmp, static_cast<unsigned>(height));
    PutU16(bmp, 1);
    PutU16(bmp, 24);
    for (int i = 0; i < 6; ++i) PutU32(bmp, 0);
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            row += static_cast<char>(seed & 0xFF);
            row += static_cast<char>((y * 255 / std::max(height - 1, 1)) & 0xFF);
            row += static_cast<char>((x * 255 / std::max(width - 1, 1)) & 0xFF);
        }
        row.resize(static_cast<std::size_t>(rowBytes), '\0');
        bmp += row;
    }
    return bmp;
}

// An .ico file of one 32-bit size x size image, every pixel opaque `argb`.
inline std::string Ico(int size, unsigned argb) {
    std::string dib;
    PutU32(dib, 40);
    PutU32(dib, static_cast<unsigned>(size));
    PutU32(dib, static_cast<unsigned>(size * 2));  // colour and mask
    PutU16(dib, 1);
    PutU16(dib, 32);
    for (int i = 0; i < 6; ++i) PutU32(dib, 0);
    for (int i = 0; i < size * size; ++i) PutU32(dib, argb);
    const int maskRow = (size + 31) / 32 * 4;
    dib += std::string(static_cast<std::size_t>(maskRow * size), '\0');
    std::string ico;
    PutU16(ico, 0);
    PutU16(ico, 1);
    PutU16(ico, 1);
    ico += static_cast<char>(size);
    ico += static_cast<char>(size);
    ico += '\0';
    ico += '\0';
    PutU16(ico, 1);
    PutU16(ico, 32);
    PutU32(ico, static_cast<unsigned>(dib.size()));
    PutU32(ico, 22);
    return ico + dib;
}

}  // namespace packagetest
