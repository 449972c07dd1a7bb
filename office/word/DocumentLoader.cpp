// Reading a package: all entries are read into memory within the package layer's limits, the
// main part scanned while it is inflated (so that a hostile body is refused early); then the
// package structure is resolved and the scan's byte ranges become the story's kept blocks.
#include "office/word/DocumentLoader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>

#include "office/package/KeptMarkup.h"
#include "office/package/MarkupScanner.h"
#include "office/package/ZipReader.h"
#include "office/word/Parts.h"
#include "office/word/WordErrors.h"
#include "platform/rtl/FileName.h"

namespace office::word {

namespace {

// A scanned block of the body: its byte range in the main part, what it is and the positions
// it takes.
struct TScannedBlock {
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::uint32_t Length = 0;
    TElement Element = TElement::Other;
};

// One pass over a part whose root is w:document: the root's start tag, the body's range and
// blocks with their positions, and the highest drawing id anywhere in the part (wp:docPr/@id),
// so that new pictures take fresh ones.
class TMainPartScan {
public:
    // Thrown out of the scan of a part whose root is another element.
    struct TNotMain {};

    TMainPartScan(const std::string& packageName, const std::string& part) : FPackage(packageName), FPart(part) {}

    void Feed(std::string_view data, bool complete) { FScanner.Feed(data, complete); }

    void OnStart(std::size_t begin, std::string_view name, std::size_t depth) {
        const TElement element = ElementOf(name);
        FTagDepth = depth;
        FInDrawingProps = element == TElement::DrawingProps;
        if (depth == 1) {
            if (name != "w:document") throw TNotMain{};
            RootBegin = begin;
        } else if (depth == 2) {
            if (element == TElement::Body && !HasBody) {
                HasBody = true;
                FInBody = true;
                BodyBegin = begin;
            }
        } else if (FInBody) {
            if (depth == 3) {
                FBlock = TScannedBlock{begin, 0, 0, element};
                FCount.Reset();
            }
            FCount.Start(element);
        }
    }
    void OnAttribute(std::string_view name, std::string_view value) {
        if (!FInDrawingProps || name != "id") return;
        std::uint32_t id = 0;
        std::from_chars(value.data(), value.data() + value.size(), id);
        DrawingIds = std::max(DrawingIds, id);
    }
    void OnStartEnd(std::size_t end, bool) {
        if (FTagDepth == 1) RootTagEnd = end;
        FInDrawingProps = false;
    }
    void OnEnd(std::size_t begin, std::size_t end, std::size_t depth) {
        if (FInBody && depth >= 3) {
            FCount.End();
            if (depth > 3) return;
            if (Blocks.size() >= MaxBodyBlocks)
                RaiseWordError(TWordError::CannotOpen,
                               {FPackage, "the part '" + FPart + "' holds more than " + std::to_string(MaxBodyBlocks) +
                                              " paragraphs and tables"});
            FBlock.End = end;
            FBlock.Length = static_cast<std::uint32_t>(FCount.Units());
            Blocks.push_back(FBlock);
        } else if (FInBody && depth == 2) {
            FInBody = false;
            BodyEnd = end;
        } else if (depth == 1) {
            RootEndBegin = begin;
        }
    }
    void OnText(std::string_view raw, bool cdata, std::size_t depth) {
        if (FInBody && depth >= 3) FCount.Characters(raw, cdata);
    }

    std::size_t RootBegin = 0;
    std::size_t RootTagEnd = 0;
    std::size_t RootEndBegin = 0;
    bool HasBody = false;
    std::size_t BodyBegin = 0;
    std::size_t BodyEnd = 0;
    std::vector<TScannedBlock> Blocks;
    std::uint32_t DrawingIds = 0;

private:
    const std::string& FPackage;
    std::string FPart;
    package::TMarkupScanner<TMainPartScan> FScanner{*this};
    TPositionCount FCount;
    TScannedBlock FBlock;
    std::size_t FTagDepth = 0;
    bool FInBody = false;
    bool FInDrawingProps = false;
};

// What the watcher learnt of one entry while it was read.
struct TEntryScan {
    std::unique_ptr<TMainPartScan> Scan;  // null once the entry is known not to be a main part
    std::string Fault;                    // why its markup is not well-formed
    bool NotMain = false;
};

class TLoader {
public:
    explicit TLoader(std::string name) : FName(std::move(name)) {}

    [[noreturn]] void Fail(const std::string& reason) const { RaiseWordError(TWordError::CannotOpen, {FName, reason}); }

    // Scans every entry that may be the main part while it is read.
    package::TEntryWatcher Watcher();
    std::unique_ptr<TDocumentModel> Build(std::vector<TKeptPart> entries);

private:
    // The scan of the main part `main`, whose bytes become UTF-8 if they were UTF-16.
    std::unique_ptr<TMainPartScan> ScanMainPart(TKeptPart& main);
    void ReadBody(TDocumentModel& model, const TMainPartScan& scan) const;

    std::string FName;
    std::unordered_map<std::string, TEntryScan> FScans;
};

package::TEntryWatcher TLoader::Watcher() {
    return [this](const std::string& name, std::string_view data, bool complete) {
        TEntryScan& entry = FScans[name];
        if (entry.NotMain || !entry.Fault.empty()) return;
        if (!entry.Scan) entry.Scan = std::make_unique<TMainPartScan>(FName, name);
        try {
            entry.Scan->Feed(data, complete);
        } catch (const TMainPartScan::TNotMain&) {
            entry.NotMain = true;
            entry.Scan.reset();
        } catch (const package::EMarkupFault& fault) {
            // Only a fault of the main part matters, and which part that is is known later.
            entry.Fault = fault.Message();
            entry.Scan.reset();
        }
    };
}

// The font of text that names none, from the styles' defaults; the styles part is kept as
// read whatever it holds, so one that cannot be read leaves the model's default.
void ReadDefaultFont(TDocumentModel& model, const TKeptPart& styles) {
    pugi::xml_document document;
    if (!document.load_buffer(styles.Data.data(), styles.Data.size(), package::ParseOptions)) return;
    const pugi::xml_attribute font = document.document_element()
                                         .child("w:docDefaults")
                                         .child("w:rPrDefault")
                                         .child("w:rPr")
                                         .child("w:rFonts")
                                         .attribute("w:ascii");
    if (font && *font.value() != '\0') model.SetDefaultFont(font.value());
}

int IntAttribute(pugi::xml_node node, const char* name, int fallback) {
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? attribute.as_int(fallback) : fallback;
}

// UTF-16 markup (a byte-order mark, or "<" as its first unit) as UTF-8; unpaired surrogates
// become U+FFFD. Answers false for markup that is not UTF-16.
bool FromUtf16(std::string& data) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    if (data.size() < 2) return false;
    bool big;
    std::size_t start = 0;
    if ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)) {
        big = byte(0) == 0xFE;
        start = 2;
    } else if ((byte(0) == '<' && byte(1) == 0) || (byte(0) == 0 && byte(1) == '<')) {
        big = byte(0) == 0;
    } else {
        return false;
    }
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        return big ? (byte(i) << 8) | byte(i + 1) : (byte(i + 1) << 8) | byte(i);
    };
    std::string out;
    out.reserve(data.size());
    for (std::size_t i = start; i + 1 < data.size(); i += 2) {
        std::uint32_t code = unit(i);
        if (code >= 0xD800 && code <= 0xDBFF && i + 3 < data.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        package::AppendUtf8(out, code);
    }
    data = std::move(out);
    return true;
}

// The encoding an XML declaration at the start of `data` names; "" when it names none.
std::string DeclaredEncoding(std::string_view data) {
    if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
    if (data.substr(0, 5) != "<?xml") return "";
    const std::string_view declaration = data.substr(0, data.find("?>"));
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return "";
    const std::size_t quote = declaration.find_first_of("\"'", at);
    if (quote == std::string_view::npos) return "";
    const std::size_t close = declaration.find(declaration[quote], quote + 1);
    std::string name(declaration.substr(quote + 1, close == std::string_view::npos ? 0 : close - quote - 1));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

std::unique_ptr<TMainPartScan> TLoader::ScanMainPart(TKeptPart& main) {
    const auto notWellFormed = [&](const std::string& fault) {
        Fail("the part '" + main.Name + "' is not well-formed XML (" + fault + ")");
    };
    const auto notMain = [&] { Fail("its main part is not a word-processing document in the usual markup"); };
    TEntryScan* found = nullptr;
    if (const auto at = FScans.find(main.Name); at != FScans.end()) found = &at->second;
    if (FromUtf16(main.Data)) {
        // Kept ranges are copied into a UTF-8 part, so the whole part is scanned again as UTF-8.
        found = nullptr;
    } else {
        const std::string encoding = DeclaredEncoding(main.Data);
        if (!encoding.empty() && encoding != "utf-8")
            Fail("its main part is in the encoding " + encoding + ", not UTF-8 or UTF-16");
    }
    if (found != nullptr) {
        if (found->NotMain) notMain();
        if (!found->Fault.empty()) notWellFormed(found->Fault);
        return std::move(found->Scan);
    }
    auto scan = std::make_unique<TMainPartScan>(FName, main.Name);
    try {
        scan->Feed(main.Data, true);
    } catch (const TMainPartScan::TNotMain&) {
        notMain();
    } catch (const package::EMarkupFault& fault) {
        notWellFormed(fault.Message());
    }
    return scan;
}

void TLoader::ReadBody(TDocumentModel& model, const TMainPartScan& scan) const {
    TLoadedPackage& loaded = *model.Loaded;
    const std::string_view data = loaded.MainData;
    // The root's start tag as an element of its own, for its attributes.
    std::string rootTag(data.substr(scan.RootBegin, scan.RootTagEnd - scan.RootBegin));
    if (rootTag.size() < 2 || rootTag[rootTag.size() - 2] == '/') Fail("its main part has no body");
    rootTag.insert(rootTag.size() - 1, "/");
    loaded.Root.load_buffer(rootTag.data(), rootTag.size(), package::ParseOptions, pugi::encoding_utf8);
    const pugi::xml_node root = loaded.Root.document_element();
    static constexpr std::pair<const char*, const char*> prefixes[] = {{"xmlns:w", ns::Main},
                                                                       {"xmlns:r", ns::Rels},
                                                                       {"xmlns:wp", ns::WordDrawing},
                                                                       {"xmlns:a", ns::Drawing},
                                                                       {"xmlns:pic", ns::Picture}};
    if (std::strcmp(root.attribute("xmlns:w").value(), ns::Main) != 0)
        Fail("its main part is not a word-processing document in the usual markup");
    for (const auto& [name, uri] : prefixes)
        if (root.attribute(name) && std::strcmp(root.attribute(name).value(), uri) != 0)
            Fail(std::string("its main part binds the prefix '") + (name + 6) + "' to another namespace");
    if (!scan.HasBody) Fail("its main part has no body");
    loaded.Head = data.substr(scan.RootTagEnd, scan.BodyBegin - scan.RootTagEnd);
    loaded.Tail = data.substr(scan.BodyEnd, scan.RootEndBegin - scan.BodyEnd);

    // The section properties after the last paragraph and table are the page's.
    std::size_t section = scan.Blocks.size();
    for (std::size_t i = scan.Blocks.size(); i-- > 0;) {
        const TElement element = scan.Blocks[i].Element;
        if (element == TElement::Paragraph || element == TElement::Table) break;
        if (element == TElement::SectPr && section == scan.Blocks.size()) section = i;
    }
    std::vector<TBlock> blocks;
    blocks.reserve(scan.Blocks.size());
    for (std::size_t i = 0; i < scan.Blocks.size(); ++i) {
        const TScannedBlock& scanned = scan.Blocks[i];
        const std::string_view bytes = data.substr(scanned.Begin, scanned.End - scanned.Begin);
        if (i == section) {
            loaded.Section.load_buffer(bytes.data(), bytes.size(), package::ParseOptions, pugi::encoding_utf8);
            model.Page.Kept = loaded.Section.document_element();
            continue;
        }
        TKeptStoryBlock block;
        block.Markup.Bytes = bytes;
        block.Markup.Kind = scanned.Element == TElement::Paragraph ? TKeptBlock::TKind::Paragraph
                            : scanned.Element == TElement::Table   ? TKeptBlock::TKind::Table
                                                                   : TKeptBlock::TKind::Other;
        block.Length = scanned.Length;
        blocks.emplace_back(std::move(block));
    }
    model.Story.Assign(std::move(blocks));
    model.DrawingIds = scan.DrawingIds;

    TPageSetupData& page = model.Page;
    if (page.Kept) {
        const pugi::xml_node size = page.Kept.child("w:pgSz");
        page.Width = IntAttribute(size, "w:w", page.Width);
        page.Height = IntAttribute(size, "w:h", page.Height);
        page.Landscape = std::strcmp(size.attribute("w:orient").value(), "landscape") == 0;
        const pugi::xml_node margins = page.Kept.child("w:pgMar");
        page.Top = IntAttribute(margins, "w:top", page.Top);
        page.Right = IntAttribute(margins, "w:right", page.Right);
        page.Bottom = IntAttribute(margins, "w:bottom", page.Bottom);
        page.Left = IntAttribute(margins, "w:left", page.Left);
        page.Header = IntAttribute(margins, "w:header", page.Header);
        page.Footer = IntAttribute(margins, "w:footer", page.Footer);
        page.Gutter = IntAttribute(margins, "w:gutter", page.Gutter);
    }
}

std::unique_ptr<TDocumentModel> TLoader::Build(std::vector<TKeptPart> entries) {
    auto model = std::make_unique<TDocumentModel>();
    model->Loaded = std::make_unique<TLoadedPackage>();
    TLoadedPackage& loaded = *model->Loaded;
    const auto find = [&](const std::string& name) -> TKeptPart* {
        for (TKeptPart& part : entries)
            if (SamePartName(part.Name, name)) return &part;
        return nullptr;
    };

    const TKeptPart* types = find("[Content_Types].xml");
    if (types == nullptr) Fail("it is not a document package (it has no content types)");
    loaded.ContentTypes = package::ReadContentTypes(*types, FName);
    const TKeptPart* packageRels = find("_rels/.rels");
    if (packageRels == nullptr) Fail("it has no main document part");
    const TRelationships rootRels = package::ReadRelationships(*packageRels, FName);
    const TRelationship* office = rootRels.Find(reltype::OfficeDocument);
    if (office == nullptr) Fail("it has no main document part");
    loaded.PackageRels = packageRels->Data;
    loaded.MainPart = ResolveTarget("", office->Target);
    TKeptPart* main = find(loaded.MainPart);
    if (main == nullptr) Fail("it has no main document part");
    loaded.MainPart = main->Name;
    const std::string type = loaded.ContentTypes.TypeOf(main->Name);
    if (type != contenttype::Document && type != contenttype::Template)
        Fail("its main part is not a word-processing document (" + (type.empty() ? "no type" : type) + ")");
    const std::unique_ptr<TMainPartScan> scan = ScanMainPart(*main);
    FScans.clear();
    // The blocks are ranges of these bytes, which stay where they are from now on.
    loaded.MainData = std::move(main->Data);
    const std::string folder = PartFolder(main->Name);
    if (const TKeptPart* rels = find(RelsPartOf(main->Name))) loaded.MainRels = package::ReadRelationships(*rels, FName);
    if (const TRelationship* styles = loaded.MainRels.Find(reltype::Styles))
        if (const TKeptPart* part = find(ResolveTarget(folder, styles->Target))) {
            loaded.StylesPart = part->Name;
            ReadDefaultFont(*model, *part);
        }
    if (const TRelationship* settings = loaded.MainRels.Find(reltype::Settings))
        if (const TKeptPart* part = find(ResolveTarget(folder, settings->Target))) {
            loaded.SettingsPart = part->Name;
            package::ParsePart(loaded.Settings, *part, FName);
            loaded.SettingsData = part->Data;
        }
    ReadBody(*model, *scan);

    // The parts written anew leave the kept list.
    const std::string mainRels = RelsPartOf(loaded.MainPart);
    for (TKeptPart& part : entries) {
        if (SamePartName(part.Name, "[Content_Types].xml") || SamePartName(part.Name, "_rels/.rels") ||
            SamePartName(part.Name, loaded.MainPart) || SamePartName(part.Name, mainRels) ||
            (!loaded.SettingsPart.empty() && SamePartName(part.Name, loaded.SettingsPart)))
            continue;
        loaded.Parts.push_back(std::move(part));
    }
    return model;
}

}  // namespace

std::unique_ptr<TDocumentModel> LoadPackageFromMemory(const std::string& data, const std::string& name) {
    return WithWordErrors([&] {
        TLoader loader(name);
        return loader.Build(package::ReadZipMemory(data, name, loader.Watcher()));
    });
}

std::unique_ptr<TDocumentModel> LoadPackage(const std::string& fileName) {
    if (!platform::FileExists(fileName)) RaiseWordError(TWordError::FileNotFound, {fileName});
    return WithWordErrors([&] {
        TLoader loader(fileName);
        return loader.Build(package::ReadZipFile(fileName, loader.Watcher()));
    });
}

}  // namespace office::word
