// The application, its options and its documents.
#include "office/word/Application.h"

#include <algorithm>

#include "office/package/FileLock.h"
#include "office/word/Document.h"
#include "office/word/DocumentLoader.h"
#include "office/word/WordErrors.h"
#include "office/word/WordServer.h"
#include "platform/ole/RunningObjects.h"
#include "platform/rtl/FileName.h"

using platform::DispArgs;
using platform::DispatchTable;

namespace office::word {

// Built once, on the first call; both properties read and write the option fields directly.
const DispatchTable& TOptions::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TOptions>("Word.Options")
            .Property(
                "CheckSpellingAsYouType", [](TOptions& o) { return o.CheckSpellingAsYouType; },
                [](TOptions& o, bool v) { o.CheckSpellingAsYouType = v; })
            .Property(
                "CheckGrammarAsYouType", [](TOptions& o) { return o.CheckGrammarAsYouType; },
                [](TOptions& o, bool v) { o.CheckGrammarAsYouType = v; });
    return table;
}

// Indexes are one-based: with two documents, Item(2) returns FItems[1], and 0 or 3 raises
// NoSuchItem.
std::shared_ptr<TDocument> TDocuments::Item(int index) const {
    if (index < 1 || index > Count()) RaiseWordError(TWordError::NoSuchItem);
    return FItems[static_cast<std::size_t>(index - 1)];
}

// Appends with no check for a document already held.
std::shared_ptr<TDocument> TDocuments::Adopt(std::shared_ptr<TDocument> document) {
    FItems.push_back(document);
    return document;
}

// The counter is incremented before use and never decreased, so an untitled name is not handed out
// twice. shared_from_this needs this collection held by a shared_ptr, as TApplication's
// constructor holds it.
std::shared_ptr<TDocument> TDocuments::Add() {
    auto self = std::static_pointer_cast<TDocuments>(shared_from_this());
    return Adopt(std::make_shared<TDocument>(self, std::make_unique<TDocumentModel>(),
                                             "Document" + std::to_string(++FUntitled)));
}

// The lock asks for writing unless readOnly. If LoadPackage raises, `lock` goes out of scope and
// the file is let go. The document is named by the file's name without its folder.
std::shared_ptr<TDocument> TDocuments::Open(const std::string& fileName, bool readOnly) {
    auto self = std::static_pointer_cast<TDocuments>(shared_from_this());
    // Locked before it is read, so that what is read is what another program last saved.
    std::shared_ptr<package::TFileLock> lock =
        WithWordErrors([&] { return package::LockFile(fileName, !readOnly, package::TPackageFailure::CannotOpen); });
    auto document = std::make_shared<TDocument>(self, LoadPackage(fileName), platform::ExtractFileName(fileName));
    document->HoldLock(std::move(lock));
    return Adopt(document);
}

// Matches by address; a document not in the list changes nothing.
void TDocuments::Remove(const TDocument* document) {
    std::erase_if(FItems, [&](const std::shared_ptr<TDocument>& item) { return item.get() == document; });
}

void TDocuments::CloseAll() {
    // A document a caller still holds is closed all the same: its file is let go.
    for (const std::shared_ptr<TDocument>& document : FItems) document->HoldLock(nullptr);
    FItems.clear();
}

const DispatchTable& TDocuments::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TDocuments>("Word.Documents")
            .Get("Count", &TDocuments::Count)
            .Get("Item", {"Index"}, [](TDocuments& d, const DispArgs& a) { return d.Item(a[0].Integer()); })
            .Method("Add", &TDocuments::Add)
            .Method("Open", {"FileName", "ConfirmConversions", "ReadOnly"},
                    [](TDocuments& d, const DispArgs& a) { return d.Open(a[0].String(), a[2].Boolean(false)); });
    return table;
}

std::shared_ptr<TApplication> TApplication::Create() {
    auto application = std::make_shared<TApplication>();
    // Registration needs the shared_ptr, so it is done here after construction rather than in the
    // constructor.
    application->FRunning = platform::RegisterActiveObject(application, ApplicationClassId());
    return application;
}

TApplication::TApplication() : FOptions(std::make_shared<TOptions>()), FDocuments(std::make_shared<TDocuments>()) {}

TApplication::~TApplication() { platform::RevokeActiveObject(FRunning); }

std::shared_ptr<TDocument> TApplication::ActiveDocument() const {
    std::shared_ptr<TDocument> active = FDocuments->Active();
    if (!active) RaiseWordError(TWordError::NoDocument);
    return active;
}

// FRunning is zeroed after revoking, so the destructor revokes 0 rather than the same registration
// again.
void TApplication::Quit() {
    FDocuments->CloseAll();
    platform::RevokeActiveObject(FRunning);
    FRunning = 0;
}

const DispatchTable& TApplication::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TApplication>(ProgId)
            .Property(
                "Visible", [](TApplication& a) { return a.Visible; }, [](TApplication& a, bool v) { a.Visible = v; })
            .Property(
                "ScreenUpdating", [](TApplication& a) { return a.ScreenUpdating; },
                [](TApplication& a, bool v) { a.ScreenUpdating = v; })
            .Get("Options", &TApplication::Options)
            .Get("Documents", &TApplication::Documents)
            .Get("ActiveDocument", &TApplication::ActiveDocument)
            .Method("PicasToPoints", {"Picas"}, [](TApplication&, const DispArgs& a) { return a[0].Double() * 12.0; })
            .Method("Quit", &TApplication::Quit);
    return table;
}

}  // namespace office::word
