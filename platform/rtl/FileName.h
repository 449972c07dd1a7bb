// File-name routines on the platform's rules, with the Linux path delimiter "/": a file name's
// folder part ends with the delimiter, its extension is the part from the last dot after the
// last delimiter, dot included.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr char PathDelim = '/';

// The folder part, closing delimiter included ("/a.b/c" -> "/a.b/"); "" without a delimiter.
std::string ExtractFilePath(std::string_view fileName);
// The folder part without the closing delimiter (except for the root "/").
std::string ExtractFileDir(std::string_view fileName);
// The part after the last delimiter.
std::string ExtractFileName(std::string_view fileName);
// The extension with its dot ("x.tar.gz" -> ".gz", "a." -> "."); "" when the name has no dot
// (a dot in a folder name is no extension).
std::string ExtractFileExt(std::string_view fileName);
// Replaces the extension, or appends `extension` when there is none; an empty `extension`
// removes it. The dot belongs to `extension`.
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);

// True for an existing file that is not a folder.
bool FileExists(std::string_view fileName);
bool DirectoryExists(std::string_view path);
// Removes a file; false when it could not (missing, a folder, no right).
bool DeleteFile(std::string_view fileName);

// The full name of the running program's executable.
std::string ExecutableName();

}  // namespace platform
