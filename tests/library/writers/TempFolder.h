// Points the process's temporary folder (TMPDIR) at a folder of the test's own while it lives,
// so that leftover temporary picture files can be counted; the previous setting comes back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace writertest {

class TTempFolder {
public:
    explicit TTempFolder(const std::string& dir) : FDir(dir) {
        if (const char* old = std::getenv("TMPDIR")) FOld = old;
        std::filesystem::create_directories(dir);
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TTempFolder() {
        if (FOld.empty()) ::unsetenv("TMPDIR");
        else ::setenv("TMPDIR", FOld.c_str(), 1);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // The temporary picture files in the folder.
    int Files() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(FDir))
            if (entry.path().filename().string().rfind("TBN", 0) == 0) ++count;
        return count;
    }

private:
    std::string FDir;
    std::string FOld;
};

}  // namespace writertest
