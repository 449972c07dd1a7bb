// Scratch files of the benchmarks: each in a folder of its own under TMPDIR.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace benchscratch {

// A file named `name` in a new folder of its own (mkdtemp under TMPDIR, else /tmp).
inline std::string ScratchFile(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tabulon-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder: " + pattern);
    return pattern + "/" + name;
}

// Removes the file and the folder ScratchFile made for it.
inline void RemoveScratch(const std::string& file) {
    std::remove(file.c_str());
    ::rmdir(file.substr(0, file.rfind('/')).c_str());
}

}  // namespace benchscratch
