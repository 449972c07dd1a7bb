// The word processor's vocabulary over the shared package layer: the content and
// relationship types of its parts, and what an opened file brings along (every part kept as
// its bytes, the main part's bytes with what the model does not edit as ranges of them, the
// settings' tree). The packager turns these and the
// document model into a new package.
#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "office/package/Package.h"

namespace office::word {

using package::PartFolder;
using package::RelsPartOf;
using package::ResolveTarget;
using package::SamePartName;
using package::TContentTypes;
using package::TKeptPart;
using package::TRelationship;
using package::TRelationships;

namespace contenttype {
using namespace package::contenttype;
inline constexpr const char* Document =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr const char* Template =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
inline constexpr const char* Styles = "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
inline constexpr const char* Settings = "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
}  // namespace contenttype

namespace reltype {
using namespace package::reltype;
inline constexpr const char* Styles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char* Settings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
}  // namespace reltype

// What an opened file brings along besides its story.
struct TLoadedPackage {
    std::vector<TKeptPart> Parts;  // every entry not rewritten on saving, in file order
    TContentTypes ContentTypes;
    std::string PackageRels;      // _rels/.rels as read
    std::string MainPart;         // "word/document.xml"
    TRelationships MainRels;      // relationships of the main part
    std::string MainData;         // the main part's bytes as read; kept blocks are ranges of it
    pugi::xml_document Root;      // its root's start tag, for the root's attributes
    std::string_view Head;        // the main part's markup between the root's start tag and the body
    std::string_view Tail;        // and between the body and the root's end tag
    pugi::xml_document Section;   // the body's final section properties, which Page.Kept points into
    std::string StylesPart;       // "" when the document has none
    std::string SettingsPart;     // "" when the document has none
    pugi::xml_document Settings;  // its tree
    std::string SettingsData;     // and its bytes, written back while unchanged
};

}  // namespace office::word
