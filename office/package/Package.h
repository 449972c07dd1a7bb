// What every package is made of: content types, the relationships of a part, part names, and
// the parts of an opened file kept as their bytes. Each office stand-in adds the vocabulary of
// its own main part on top.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace office::package {

namespace ns {
inline constexpr const char* Rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* Drawing = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* Picture = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr const char* ContentTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr const char* Relationships = "http://schemas.openxmlformats.org/package/2006/relationships";
}  // namespace ns

namespace contenttype {
inline constexpr const char* Relationships = "application/vnd.openxmlformats-package.relationships+xml";
inline constexpr const char* Xml = "application/xml";
}  // namespace contenttype

namespace reltype {
inline constexpr const char* Prefix = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
inline constexpr const char* OfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char* Image = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
}  // namespace reltype

// [Content_Types].xml: defaults by extension and overrides by part name ("/word/document.xml").
struct TContentTypes {
    struct TEntry {
        std::string Key;
        std::string Type;
    };
    std::vector<TEntry> Defaults;
    std::vector<TEntry> Overrides;

    // Sets the default of `extension` unless it has one (extensions compare without case).
    void EnsureDefault(std::string_view extension, std::string_view type);
    // Sets the override of `partName`, replacing one it has.
    void SetOverride(std::string_view partName, std::string_view type);
    // The content type of a part by its override, else its extension's default; "" for none.
    std::string TypeOf(std::string_view partName) const;
};

struct TRelationship {
    std::string Id;
    std::string Type;
    std::string Target;
    std::string TargetMode;  // "" or "External"
};

struct TRelationships {
    std::vector<TRelationship> Items;

    // The first relationship of `type`, or null.
    const TRelationship* Find(std::string_view type) const;
    // Adds a relationship under an id not yet used ("rIdN") and answers the id.
    std::string Add(std::string_view type, std::string target);
};

// One part of an opened package, as its bytes.
struct TKeptPart {
    std::string Name;  // the zip entry name, without a leading "/"
    std::string Data;
};

// The folder of a part name ("word/" for "word/document.xml") and the target a relationship
// of a part in that folder resolves to ("media/a.png" -> "word/media/a.png").
std::string PartFolder(std::string_view partName);
std::string ResolveTarget(std::string_view folder, std::string_view target);
// The name of the relationships part of `partName` ("word/_rels/document.xml.rels").
std::string RelsPartOf(std::string_view partName);
// True when two part names are the same, case aside.
bool SamePartName(std::string_view a, std::string_view b);

}  // namespace office::package
