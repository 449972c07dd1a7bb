// libzip reading with every entry checked before and while its bytes are read.
#include "office/package/ZipReader.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <unordered_set>

#include "office/package/PackageErrors.h"

namespace office::package {

namespace {

class TReader {
public:
    TReader(std::string name, const TEntryWatcher& watch) : FName(std::move(name)), FWatch(watch) {}

    [[noreturn]] void Fail(const std::string& reason) const {
        RaisePackageError(TPackageFailure::CannotOpen, FName, reason);
    }

    std::vector<TKeptPart> Read(zip_source_t* source, bool startsLikeZip) const;

private:
    void CheckName(const std::string& entry) const;
    std::vector<TKeptPart> ReadEntries(zip_t* archive) const;

    std::string FName;
    const TEntryWatcher& FWatch;
};

// Names that could leave the folder a package is unpacked into, or that no part can have.
void TReader::CheckName(const std::string& entry) const {
    const auto unsafe = [&] { Fail("the entry '" + entry + "' has an unsafe name"); };
    if (entry.empty() || entry.front() == '/' || entry.find('\\') != std::string::npos ||
        entry.find('\0') != std::string::npos)
        unsafe();
    if (entry.size() >= 2 && entry[1] == ':') unsafe();
    std::size_t start = 0;
    while (start <= entry.size()) {
        const std::size_t slash = std::min(entry.find('/', start), entry.size());
        if (entry.compare(start, slash - start, "..") == 0) unsafe();
        start = slash + 1;
    }
}

std::vector<TKeptPart> TReader::ReadEntries(zip_t* archive) const {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) Fail("it is damaged");
    if (static_cast<std::uint64_t>(count) > MaxEntries)
        Fail("it holds more than " + std::to_string(MaxEntries) + " entries");
    std::vector<TKeptPart> entries;
    std::unordered_set<std::string> seen;  // names without case, as parts compare
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* rawName = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (rawName == nullptr) Fail("it is damaged");
        std::string name = rawName;
        CheckName(name);
        if (name.back() == '/') continue;  // a folder entry
        std::string folded = name;
        for (char& c : folded) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        if (!seen.insert(std::move(folded)).second) Fail("the part '" + name + "' is stored twice");
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0) Fail("it is damaged");
        if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > MaxPartSize) Fail("the part '" + name + "' is too large");
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (file == nullptr) Fail("the part '" + name + "' cannot be read (" + zip_strerror(archive) + ")");
        std::string data;
        // The declared size spares the copies of a growing string; it is only a hint.
        if ((stat.valid & ZIP_STAT_SIZE) != 0) data.reserve(stat.size);
        const auto watch = [&](bool complete) {
            if (!FWatch) return;
            try {
                FWatch(name, data, complete);
            } catch (...) {
                zip_fclose(file);
                throw;
            }
        };
        char buffer[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) {
                const std::string reason = zip_file_strerror(file);
                zip_fclose(file);
                Fail("the part '" + name + "' is damaged (" + reason + ")");
            }
            if (n == 0) break;
            data.append(buffer, static_cast<std::size_t>(n));
            total += static_cast<std::uint64_t>(n);
            if (data.size() > MaxPartSize || total > MaxPackageSize) {
                zip_fclose(file);
                Fail("the part '" + name + "' is too large");
            }
            watch(false);
        }
        watch(true);
        zip_fclose(file);
        entries.push_back(TKeptPart{std::move(name), std::move(data)});
    }
    return entries;
}

std::vector<TKeptPart> TReader::Read(zip_source_t* source, bool startsLikeZip) const {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        const int code = zip_error_code_zip(&error);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        zip_source_free(source);
        if (code == ZIP_ER_NOZIP && !startsLikeZip) RaisePackageError(TPackageFailure::NotAPackage, FName, "");
        Fail("it is damaged (" + reason + ")");
    }
    zip_error_fini(&error);
    std::vector<TKeptPart> entries;
    try {
        entries = ReadEntries(archive);
    } catch (...) {
        zip_discard(archive);
        throw;
    }
    zip_discard(archive);
    return entries;
}

}  // namespace

std::vector<TKeptPart> ReadZipMemory(const std::string& data, const std::string& name, const TEntryWatcher& watch) {
    const TReader reader(name, watch);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data.data(), data.size(), 0, &error);
    zip_error_fini(&error);
    if (source == nullptr) reader.Fail("out of memory");
    return reader.Read(source, data.compare(0, 2, "PK") == 0);
}

std::vector<TKeptPart> ReadZipFile(const std::string& fileName, const TEntryWatcher& watch) {
    const TReader reader(fileName, watch);
    std::ifstream file(fileName, std::ios::binary);
    if (!file) reader.Fail("it cannot be read");
    char head[2] = {0, 0};
    file.read(head, 2);
    const bool startsLikeZip = file.gcount() == 2 && head[0] == 'P' && head[1] == 'K';
    file.close();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_file_create(fileName.c_str(), 0, -1, &error);
    const std::string reason = source == nullptr ? zip_error_strerror(&error) : "";
    zip_error_fini(&error);
    if (source == nullptr) reader.Fail(reason);
    return reader.Read(source, startsLikeZip);
}

}  // namespace office::package
