// libzip reading with the whole directory checked before any entry is unpacked, and every
// entry checked again while its bytes are read, as a directory may lie about them.
#include "office/package/ZipReader.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <unordered_set>

#include "office/package/PackageErrors.h"

namespace office::package {

namespace {

std::string SizeText(std::uint64_t bytes) {
    return bytes % (1ull << 20) == 0 ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

std::string Folded(std::string name) {
    for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return name;
}

// What the directory says of one entry that is not a folder.
struct TEntry {
    zip_uint64_t Index;
    std::string Name;
    std::uint64_t Size;
};

class TReader {
public:
    TReader(std::string name, const TEntryWatcher& watch, const TZipLimits& limits)
        : FName(std::move(name)), FWatch(watch), FLimits(limits) {}

    [[noreturn]] void Fail(const std::string& reason) const {
        RaisePackageError(TPackageFailure::CannotOpen, FName, reason);
    }

    std::vector<TKeptPart> Read(zip_source_t* source, bool startsLikeZip) const;

private:
    void CheckName(const std::string& entry) const;
    std::vector<TEntry> CheckDirectory(zip_t* archive) const;
    [[noreturn]] void FailOnDuplicate(zip_source_t* source) const;
    std::string ReadEntry(zip_t* archive, const TEntry& entry) const;

    std::string FName;
    const TEntryWatcher& FWatch;
    TZipLimits FLimits;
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

// Every limit that the directory alone can show is checked here, so that a hostile package is
// refused after reading its directory, with nothing unpacked.
std::vector<TEntry> TReader::CheckDirectory(zip_t* archive) const {
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) Fail("it is damaged");
    if (static_cast<std::uint64_t>(count) > FLimits.MaxEntries)
        Fail("it holds more than " + std::to_string(FLimits.MaxEntries) + " entries");
    std::vector<TEntry> entries;
    std::vector<zip_uint64_t> compressed;
    std::unordered_set<std::string> seen;  // names without case, as parts compare
    std::uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        const char* rawName = zip_get_name(archive, i, ZIP_FL_ENC_RAW);
        if (rawName == nullptr) Fail("it is damaged");
        std::string name = rawName;
        CheckName(name);
        if (name.back() == '/') continue;  // a folder entry
        if (!seen.insert(Folded(name)).second) Fail("the part '" + name + "' is stored twice");
        zip_stat_t stat;
        if (zip_stat_index(archive, i, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
            (stat.valid & ZIP_STAT_COMP_SIZE) == 0)
            Fail("it is damaged");
        total += std::min<std::uint64_t>(stat.size, FLimits.MaxPackageSize + 1);  // cannot wrap
        entries.push_back(TEntry{i, std::move(name), stat.size});
        compressed.push_back(stat.comp_size);
    }
    // The total first: a package of many large parts is too large as a whole, whatever each
    // part's own size or ratio.
    if (total > FLimits.MaxPackageSize)
        Fail("its parts would take more than " + SizeText(FLimits.MaxPackageSize) + " when unpacked");
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const TEntry& entry = entries[k];
        if (entry.Size > FLimits.MaxPartSize) Fail("the part '" + entry.Name + "' is too large");
        if (entry.Size > FLimits.RatioCheckedFrom &&
            static_cast<unsigned __int128>(entry.Size) >
                static_cast<unsigned __int128>(compressed[k]) * FLimits.MaxRatio)
            Fail("the part '" + entry.Name + "' is compressed more than " + std::to_string(FLimits.MaxRatio) + ":1");
    }
    return entries;
}

// libzip refuses a name stored twice when it checks the archive, without saying which; the
// directory is read again unchecked only to find the name.
void TReader::FailOnDuplicate(zip_source_t* source) const {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    std::string duplicate;
    if (archive != nullptr) {
        std::unordered_set<std::string> seen;
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        for (zip_uint64_t i = 0; duplicate.empty() && i < static_cast<zip_uint64_t>(std::max<zip_int64_t>(count, 0));
             ++i) {
            const char* name = zip_get_name(archive, i, ZIP_FL_ENC_RAW);
            if (name != nullptr && !seen.insert(Folded(name)).second) duplicate = name;
        }
        zip_discard(archive);
    } else {
        zip_source_free(source);
    }
    if (duplicate.empty()) Fail("it is damaged (" + ZipErrorReason(ZIP_ER_EXISTS, 0) + ")");
    Fail("the part '" + duplicate + "' is stored twice");
}

std::string TReader::ReadEntry(zip_t* archive, const TEntry& entry) const {
    zip_file_t* file = zip_fopen_index(archive, entry.Index, 0);
    if (file == nullptr) {
        const zip_error_t* error = zip_get_error(archive);
        Fail("the part '" + entry.Name + "' cannot be read (" +
             ZipErrorReason(zip_error_code_zip(error), zip_error_code_system(error)) + ")");
    }
    std::string data;
    data.reserve(static_cast<std::size_t>(entry.Size));  // within the limits checked
    const auto watch = [&](bool complete) {
        if (!FWatch) return;
        try {
            FWatch(entry.Name, data, complete);
        } catch (...) {
            zip_fclose(file);
            throw;
        }
    };
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            const zip_error_t* error = zip_file_get_error(file);
            const std::string reason = ZipErrorReason(zip_error_code_zip(error), zip_error_code_system(error));
            zip_fclose(file);
            Fail("the part '" + entry.Name + "' is damaged (" + reason + ")");
        }
        if (n == 0) break;
        // A part that unpacks to more than its directory entry says is damaged, and is not
        // read further: the limits were checked against the declared size.
        if (static_cast<std::uint64_t>(n) > entry.Size - data.size()) {
            zip_fclose(file);
            Fail("the part '" + entry.Name + "' is damaged (it is longer than its directory entry says)");
        }
        data.append(buffer, static_cast<std::size_t>(n));
        watch(false);
    }
    watch(true);
    zip_fclose(file);
    return data;
}

std::vector<TKeptPart> TReader::Read(zip_source_t* source, bool startsLikeZip) const {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_keep(source);  // kept for a second look should the checked open fail
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        const int code = zip_error_code_zip(&error);
        const std::string reason = ZipErrorReason(code, zip_error_code_system(&error));
        zip_error_fini(&error);
        if (code == ZIP_ER_EXISTS) {
            zip_source_free(source);  // the keep; FailOnDuplicate owns the last reference
            FailOnDuplicate(source);
        }
        zip_source_free(source);
        zip_source_free(source);
        if (code == ZIP_ER_NOZIP && !startsLikeZip) RaisePackageError(TPackageFailure::NotAPackage, FName, "");
        Fail("it is damaged (" + reason + ")");
    }
    zip_source_free(source);  // the keep; the archive holds its own reference
    zip_error_fini(&error);
    std::vector<TKeptPart> parts;
    try {
        const std::vector<TEntry> entries = CheckDirectory(archive);
        parts.reserve(entries.size());
        for (const TEntry& entry : entries) parts.push_back(TKeptPart{entry.Name, ReadEntry(archive, entry)});
    } catch (...) {
        zip_discard(archive);
        throw;
    }
    zip_discard(archive);
    return parts;
}

}  // namespace

std::vector<TKeptPart> ReadZipMemory(const std::string& data, const std::string& name, const TEntryWatcher& watch,
                                     const TZipLimits& limits) {
    const TReader reader(name, watch, limits);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data.data(), data.size(), 0, &error);
    zip_error_fini(&error);
    if (source == nullptr) reader.Fail("out of memory");
    return reader.Read(source, data.compare(0, 2, "PK") == 0);
}

std::vector<TKeptPart> ReadZipFile(const std::string& fileName, const TEntryWatcher& watch,
                                   const TZipLimits& limits) {
    const TReader reader(fileName, watch, limits);
    std::ifstream file(fileName, std::ios::binary);
    if (!file) reader.Fail("it cannot be read");
    char head[2] = {0, 0};
    file.read(head, 2);
    const bool startsLikeZip = file.gcount() == 2 && head[0] == 'P' && head[1] == 'K';
    file.close();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_file_create(fileName.c_str(), 0, -1, &error);
    const std::string reason =
        source == nullptr ? ZipErrorReason(zip_error_code_zip(&error), zip_error_code_system(&error)) : "";
    zip_error_fini(&error);
    if (source == nullptr) reader.Fail(reason);
    return reader.Read(source, startsLikeZip);
}

}  // namespace office::package
