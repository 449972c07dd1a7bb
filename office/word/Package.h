// The package around the document part: its content types, the relationships of a part, and
// what an opened file brings along (every part kept as its bytes, the document part's tree,
// the settings' tree). The packager turns these and the document model into a new package.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace office::word {

namespace contenttype {
inline constexpr const char* Relationships = "application/vnd.openxmlformats-package.relationships+xml";
inline constexpr const char* Xml = "application/xml";
inline constexpr const char* Document =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr const char* Template =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
inline constexpr const char* Styles = "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
inline constexpr const char* Settings = "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
}  // namespace contenttype

namespace reltype {
inline constexpr const char* Prefix = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
inline constexpr const char* OfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char* Styles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char* Settings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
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

// What an opened file brings along besides its story.
struct TLoadedPackage {
    std::vector<TKeptPart> Parts;  // every entry not rewritten on saving, in file order
    TContentTypes ContentTypes;
    std::string PackageRels;      // _rels/.rels as read
    std::string MainPart;         // "word/document.xml"
    TRelationships MainRels;      // relationships of the main part
    pugi::xml_document Document;  // the main part's tree; kept blocks point into it
    std::string StylesPart;       // "" when the document has none
    std::string SettingsPart;     // "" when the document has none
    pugi::xml_document Settings;  // its tree
    std::string SettingsData;     // and its bytes, written back while unchanged
};

// The folder of a part name ("word/" for "word/document.xml") and the target a relationship
// of a part in that folder resolves to ("media/a.png" -> "word/media/a.png").
std::string PartFolder(std::string_view partName);
std::string ResolveTarget(std::string_view folder, std::string_view target);
// The name of the relationships part of `partName` ("word/_rels/document.xml.rels").
std::string RelsPartOf(std::string_view partName);
// True when two part names are the same, case aside.
bool SamePartName(std::string_view a, std::string_view b);

}  // namespace office::word
