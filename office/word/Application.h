// The word processor's application object ("Word.Application") with its options and its
// documents. The application counts as running from its creation until its Quit (or until it
// goes), so that a caller can attach to it; Quit closes its documents without saving.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ole/AutomationObject.h"

namespace office::word {

class TApplication;
class TDocument;

class TOptions : public platform::AutomationObject {
public:
    bool CheckSpellingAsYouType = true;
    bool CheckGrammarAsYouType = true;

protected:
    const platform::DispatchTable& Members() const override;
};

// The open documents, oldest first; the newest is the active one.
class TDocuments : public platform::AutomationObject {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // The document at 1-based `index`; raises the no-such-item error.
    std::shared_ptr<TDocument> Item(int index) const;
    // A new empty document, made active.
    std::shared_ptr<TDocument> Add();
    // The document (or template) in `fileName`, made active; raises the file's errors. The
    // file is locked while the document is open: exclusively, as it may be saved over, or
    // shared when it is opened read-only. Another program's lock is waited for a short time,
    // then the file is refused as in use.
    std::shared_ptr<TDocument> Open(const std::string& fileName, bool readOnly = false);
    // The active document, or null.
    std::shared_ptr<TDocument> Active() const { return FItems.empty() ? nullptr : FItems.back(); }
    // Takes a closed document out of the collection.
    void Remove(const TDocument* document);
    void CloseAll();

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::shared_ptr<TDocument> Adopt(std::shared_ptr<TDocument> document);

    std::vector<std::shared_ptr<TDocument>> FItems;
    int FUntitled = 0;
};

class TApplication : public platform::AutomationObject {
public:
    // A new application, recorded as running.
    static std::shared_ptr<TApplication> Create();
    TApplication();
    ~TApplication() override;

    bool Visible = false;
    bool ScreenUpdating = true;
    std::shared_ptr<TOptions> Options() const { return FOptions; }
    std::shared_ptr<TDocuments> Documents() const { return FDocuments; }
    // Raises the no-document error when none is open.
    std::shared_ptr<TDocument> ActiveDocument() const;
    // Closes every document without saving and ends the running registration.
    void Quit();

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::uint32_t FRunning = 0;
    std::shared_ptr<TOptions> FOptions;
    std::shared_ptr<TDocuments> FDocuments;
};

}  // namespace office::word
