// Documents, their page set-up and their pictures.
#include "office/word/Document.h"

#include <algorithm>
#include <cmath>

#include "office/package/FileLock.h"
#include "office/word/Application.h"
#include "office/word/Packager.h"
#include "office/word/Parts.h"
#include "office/word/PictureFile.h"
#include "office/word/Protection.h"
#include "office/word/Range.h"
#include "office/word/WordErrors.h"
#include "platform/rtl/SysUtils.h"

using platform::DispArg;
using platform::DispArgs;
using platform::DispatchTable;

namespace office::word {

namespace {

// A picture's pixels are shown at 96 to the inch.
constexpr int TwipsPerPixel = 15;

// Protection kinds by code: 0 tracked changes, 1 comments, 2 forms, 3 read-only.
constexpr const char* ProtectionKinds[] = {"trackedChanges", "comments", "forms", "readOnly"};

// The file formats saved as a document package: 12 (the XML document) and 16 (the default).
bool IsDocumentFormat(int format) { return format == 12 || format == 16; }

// Twips of a length in points; raises the out-of-range error for lengths beyond 22 inches.
int Twips(double points, const char* what, bool mayBeNegative) {
    if (!std::isfinite(points) || points > 1584 || points < (mayBeNegative ? -1584 : 0))
        RaiseWordError(TWordError::ValueOutOfRange, {platform::FloatToStr(points), what});
    return static_cast<int>(std::lround(points * 20));
}

}  // namespace

TDocument::TDocument(std::weak_ptr<TDocuments> owner, std::unique_ptr<TDocumentModel> model, std::string name)
    : FOwner(std::move(owner)), FModel(std::move(model)), FName(std::move(name)) {}

std::shared_ptr<TRange> TDocument::Content() { return TRange::Stretch(Self(), 0, FModel->Story.Length()); }

std::shared_ptr<TRange> TDocument::Range(const DispArg& start, const DispArg& end) {
    const std::int64_t length = static_cast<std::int64_t>(FModel->Story.Length());
    const std::int64_t from = start.IsMissing() ? 0 : start.Integer();
    const std::int64_t to = end.IsMissing() ? length : end.Integer();
    if (from < 0 || from > length) RaiseWordError(TWordError::ValueOutOfRange, {platform::IntToStr(from), "Start"});
    if (to < from || to > length) RaiseWordError(TWordError::ValueOutOfRange, {platform::IntToStr(to), "End"});
    return TRange::Stretch(Self(), static_cast<std::uint64_t>(from), static_cast<std::uint64_t>(to));
}

void TDocument::Protect(const DispArg& type, const std::string& password) {
    const int kind = type.Integer(3);
    if (kind < 0 || kind > 3) RaiseWordError(TWordError::ValueOutOfRange, {platform::IntToStr(kind), "Type"});
    TProtectionData protection;
    protection.Edit = ProtectionKinds[kind];
    if (!password.empty()) {
        const std::string salt = RandomSalt(16);
        protection.Salt = Base64(salt);
        protection.Hash = Base64(ProtectionHash(password, salt, 100000, THashAlgorithm::Sha512));
    }
    if (FModel->Loaded && !FModel->Loaded->SettingsPart.empty())
        ProtectKeptSettings(FModel->Loaded->Settings, protection);
    FModel->Protection = std::move(protection);
}

void TDocument::SaveAs(const std::string& fileName, const DispArg& fileFormat) {
    if (!fileFormat.IsMissing() && !IsDocumentFormat(fileFormat.Integer()))
        RaiseWordError(TWordError::FileFormat, {platform::IntToStr(fileFormat.Integer())});
    if (fileName.empty()) RaiseWordError(TWordError::CannotSave, {fileName, "the file name is empty"});
    SavePackage(*FModel, fileName);
    FName = fileName;
}

void TDocument::Close() {
    FLock.reset();
    if (const std::shared_ptr<TDocuments> owner = FOwner.lock()) owner->Remove(this);
}

const DispatchTable& TDocument::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TDocument>("Word.Document")
            .Get("Content", &TDocument::Content)
            .Method("Range", {"Start", "End"}, [](TDocument& d, const DispArgs& a) { return d.Range(a[0], a[1]); })
            .Get("InlineShapes", [](TDocument& d) { return std::make_shared<TInlineShapes>(d.Self()); })
            .Get("PageSetup", [](TDocument& d) { return std::make_shared<TPageSetup>(d.Self()); })
            .Method("Protect", {"Type", "NoReset", "Password"},
                    [](TDocument& d, const DispArgs& a) { d.Protect(a[0], a[2].String("")); })
            .Method("SaveAs", {"FileName", "FileFormat"},
                    [](TDocument& d, const DispArgs& a) { d.SaveAs(a[0].String(), a[1]); })
            .Method("Close", &TDocument::Close);
    return table;
}

// The page set-up's members, with the document's page data at hand.
struct TPageSetupMembers {
    static TPageSetupData& Page(TPageSetup& p) { return p.FDocument->Model().Page; }

    template <int TPageSetupData::*Field, bool MayBeNegative>
    static DispatchTable::Builder<TPageSetup>& Margin(DispatchTable::Builder<TPageSetup>& builder, const char* name) {
        return builder.Get(name, [](TPageSetup& p) { return (Page(p).*Field) / 20.0; })
            .Put(name, [name](TPageSetup& p, double points) { Page(p).*Field = Twips(points, name, MayBeNegative); });
    }

    static int Orientation(TPageSetup& p) { return Page(p).Landscape ? 1 : 0; }

    // Turning the page swaps its width and height when they do not fit the orientation.
    static void SetOrientation(TPageSetup& p, int orientation) {
        if (orientation != 0 && orientation != 1)
            RaiseWordError(TWordError::ValueOutOfRange, {platform::IntToStr(orientation), "Orientation"});
        TPageSetupData& page = Page(p);
        page.Landscape = orientation == 1;
        if (page.Landscape != (page.Width > page.Height)) std::swap(page.Width, page.Height);
    }
};

const DispatchTable& TPageSetup::Members() const {
    static const DispatchTable table = [] {
        auto builder = DispatchTable::Of<TPageSetup>("Word.PageSetup");
        TPageSetupMembers::Margin<&TPageSetupData::Top, true>(builder, "TopMargin");
        TPageSetupMembers::Margin<&TPageSetupData::Bottom, true>(builder, "BottomMargin");
        TPageSetupMembers::Margin<&TPageSetupData::Left, false>(builder, "LeftMargin");
        TPageSetupMembers::Margin<&TPageSetupData::Right, false>(builder, "RightMargin");
        builder.Property(
            "Orientation", [](TPageSetup& p) { return TPageSetupMembers::Orientation(p); },
            [](TPageSetup& p, int value) { TPageSetupMembers::SetOrientation(p, value); });
        return DispatchTable(builder);
    }();
    return table;
}

void TInlineShapes::AddPicture(const std::string& fileName, bool linkToFile, bool saveWithDocument,
                               const std::shared_ptr<TRange>& range) {
    if (linkToFile || !saveWithDocument) RaiseWordError(TWordError::NotSupported, {"linked pictures"});
    if (!range) RaiseWordError(TWordError::NotSupported, {"a picture without a range"});
    if (&range->Document() != FDocument.get())
        RaiseWordError(TWordError::NotEditable, {"the range belongs to another document"});
    TImage image = FDocument->Model().ReadPictureFile(fileName);
    // A picture wider than its cell's room (the column less the cell margins) is shown at that
    // width, its aspect kept, as word processors fit inline pictures into fixed-width cells.
    const int room = range->CellWidth() - 2 * CellMarginTwips;
    if (range->IsCell() && room > 0 && image.Width * TwipsPerPixel > room) {
        const int width = std::max(room / TwipsPerPixel, 1);
        image.Height = std::max(static_cast<int>(std::lround(static_cast<double>(image.Height) * width / image.Width)), 1);
        image.Width = width;
    }
    range->PlacePicture(FDocument->Model().AddImage(std::move(image)));
}

const DispatchTable& TInlineShapes::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TInlineShapes>("Word.InlineShapes")
            .Method("AddPicture", {"FileName", "LinkToFile", "SaveWithDocument", "Range"},
                    [](TInlineShapes& s, const DispArgs& a) {
                        s.AddPicture(a[0].String(), a[1].Boolean(false), a[2].Boolean(true), a[3].Object<TRange>());
                    });
    return table;
}

}  // namespace office::word
