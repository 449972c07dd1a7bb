#include "platform/rtl/FileName.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>
#include <vector>

namespace platform {

namespace {
// Index of the character after the last delimiter (0 when there is none).
size_t NameStart(std::string_view fileName) {
    const size_t pos = fileName.rfind(PathDelim);
    return pos == std::string_view::npos ? 0 : pos + 1;
}

// Index of the extension's dot, or npos.
size_t ExtensionStart(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot < NameStart(fileName)) return std::string_view::npos;
    return dot;
}
}  // namespace

std::string ExtractFilePath(std::string_view fileName) {
    return std::string(fileName.substr(0, NameStart(fileName)));
}

std::string ExtractFileDir(std::string_view fileName) {
    std::string dir = ExtractFilePath(fileName);
    if (dir.size() > 1 && dir.back() == PathDelim) dir.pop_back();
    return dir;
}

std::string ExtractFileName(std::string_view fileName) {
    return std::string(fileName.substr(NameStart(fileName)));
}

std::string ExtractFileExt(std::string_view fileName) {
    const size_t dot = ExtensionStart(fileName);
    return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
    const size_t dot = ExtensionStart(fileName);
    std::string result(fileName.substr(0, dot == std::string_view::npos ? fileName.size() : dot));
    result += extension;
    return result;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string result(path);
    if (result.empty() || result.back() != PathDelim) result += PathDelim;
    return result;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    std::string result(path);
    if (result.size() > 1 && result.back() == PathDelim) result.pop_back();
    return result;
}

bool FileExists(std::string_view fileName) {
    struct stat st {};
    return !fileName.empty() && ::stat(std::string(fileName).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
    struct stat st {};
    return !path.empty() && ::stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(std::string_view fileName) {
    return !fileName.empty() && ::unlink(std::string(fileName).c_str()) == 0;
}

std::string ExecutableName() {
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    return std::string(buffer.data(), static_cast<size_t>(n));
}

}  // namespace platform
