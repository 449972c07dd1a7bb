// Content types, relationships and part names. Part names compare without regard to case, as
// packages require.
#include "office/package/Package.h"

#include <algorithm>
#include <vector>

namespace office::package {

namespace {

// Folds only ASCII A-Z, by adding 32; other bytes compare as they are, so "É" and "é" differ.
bool SameAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return fold(x) == fold(y);
           });
}

}  // namespace

bool SamePartName(std::string_view a, std::string_view b) {
    // One leading slash is ignored on each side, so "/word/document.xml" matches
    // "word/Document.xml".
    if (!a.empty() && a.front() == '/') a.remove_prefix(1);
    if (!b.empty() && b.front() == '/') b.remove_prefix(1);
    return SameAscii(a, b);
}

void TContentTypes::EnsureDefault(std::string_view extension, std::string_view type) {
    // The first default listed for an extension wins; a different type passed for an extension
    // already present is not applied.
    for (const TEntry& entry : Defaults)
        if (SameAscii(entry.Key, extension)) return;
    Defaults.push_back(TEntry{std::string(extension), std::string(type)});
}

void TContentTypes::SetOverride(std::string_view partName, std::string_view type) {
    // Matches like SamePartName, so a replaced override keeps its original spelling of the name.
    for (TEntry& entry : Overrides)
        if (SamePartName(entry.Key, partName)) {
            entry.Type = std::string(type);
            return;
        }
    Overrides.push_back(TEntry{std::string(partName), std::string(type)});
}

std::string TContentTypes::TypeOf(std::string_view partName) const {
    for (const TEntry& entry : Overrides)
        if (SamePartName(entry.Key, partName)) return entry.Type;
    // An override always wins. The extension is what follows the last dot, but only when that dot
    // lies in the last segment: "word/a.b/c" has none and gives "", while "a.tar.gz" gives "gz".
    const std::size_t dot = partName.rfind('.');
    const std::size_t slash = partName.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
    const std::string_view extension = partName.substr(dot + 1);
    for (const TEntry& entry : Defaults)
        if (SameAscii(entry.Key, extension)) return entry.Type;
    return "";
}

const TRelationship* TRelationships::Find(std::string_view type) const {
    for (const TRelationship& item : Items)
        if (item.Type == type) return &item;
    return nullptr;
}

std::string TRelationships::Add(std::string_view type, std::string target) {
    std::string id;
    // Starts at the count plus one and counts upward. With rId1 and rId3 present it tries rId3
    // (taken) and then rId4. The loop always ends because at most Items.size() ids are in use.
    for (std::size_t n = Items.size() + 1;; ++n) {
        id = "rId" + std::to_string(n);
        if (std::none_of(Items.begin(), Items.end(), [&](const TRelationship& r) { return r.Id == id; })) break;
    }
    Items.push_back(TRelationship{id, std::string(type), std::move(target), ""});
    return id;
}

std::string PartFolder(std::string_view partName) {
    if (!partName.empty() && partName.front() == '/') partName.remove_prefix(1);
    const std::size_t slash = partName.rfind('/');
    // "word/document.xml" gives "word/"; a part at the root such as "[Content_Types].xml" gives
    // "".
    return slash == std::string_view::npos ? std::string() : std::string(partName.substr(0, slash + 1));
}

std::string ResolveTarget(std::string_view folder, std::string_view target) {
    // A target starting with '/' is taken from the package root; any other target is relative to
    // `folder`.
    std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                  : std::string(folder) + std::string(target);
    // Folds "." and ".." segments; a ".." above the root is dropped.
    std::vector<std::string> segments;
    std::size_t start = 0;
    // The `<=` lets the segment after the last slash be read. For example, "word/../media/a.png"
    // pushes "word", pops it, then pushes "media" and "a.png". Empty segments from "//" are
    // skipped.
    while (start <= joined.size()) {
        const std::size_t slash = std::min(joined.find('/', start), joined.size());
        const std::string segment = joined.substr(start, slash - start);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = slash + 1;
    }
    std::string resolved;
    // Joins with no leading slash, the form TKeptPart names use.
    for (const std::string& segment : segments) resolved += (resolved.empty() ? "" : "/") + segment;
    return resolved;
}

std::string RelsPartOf(std::string_view partName) {
    if (!partName.empty() && partName.front() == '/') partName.remove_prefix(1);
    const std::string folder = PartFolder(partName);
    // A root part "a.xml" has folder "", giving "_rels/a.xml.rels".
    return folder + "_rels/" + std::string(partName.substr(folder.size())) + ".rels";
}

}  // namespace office::package
