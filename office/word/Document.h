// A document as automation reaches it: its content and ranges, its pictures, its page set-up,
// protection, saving and closing. The document owns its model; ranges, tables and the other
// objects made from it keep the document alive while a caller holds them.
#pragma once

#include <memory>
#include <string>

#include "office/word/DocumentModel.h"
#include "platform/ole/AutomationObject.h"

namespace office::package {
class TFileLock;
}

namespace office::word {

class TDocuments;
class TRange;

class TDocument : public platform::AutomationObject {
public:
    TDocument(std::weak_ptr<TDocuments> owner, std::unique_ptr<TDocumentModel> model, std::string name);

    TDocumentModel& Model() { return *FModel; }
    const std::string& Name() const { return FName; }
    std::shared_ptr<TDocument> Self() { return std::static_pointer_cast<TDocument>(shared_from_this()); }

    // The whole story.
    std::shared_ptr<TRange> Content();
    // The stretch from `start` to `end`; a missing start is 0, a missing end the story's end.
    // Raises the out-of-range error for positions outside the story or a start after the end.
    std::shared_ptr<TRange> Range(const platform::DispArg& start, const platform::DispArg& end);
    // Protection of `type` (3, read-only, when missing) with a password's hash when one is given.
    void Protect(const platform::DispArg& type, const std::string& password);
    // Saves a complete package under `fileName`; a file format other than a document's raises.
    void SaveAs(const std::string& fileName, const platform::DispArg& fileFormat);
    void Close();
    // Keeps the lock on the file the document was opened from while it is open.
    void HoldLock(std::shared_ptr<package::TFileLock> lock) { FLock = std::move(lock); }

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::weak_ptr<TDocuments> FOwner;
    std::unique_ptr<TDocumentModel> FModel;
    std::string FName;
    std::shared_ptr<package::TFileLock> FLock;
};

class TPageSetup : public platform::AutomationObject {
public:
    explicit TPageSetup(std::shared_ptr<TDocument> document) : FDocument(std::move(document)) {}

protected:
    const platform::DispatchTable& Members() const override;

private:
    friend struct TPageSetupMembers;
    std::shared_ptr<TDocument> FDocument;
};

class TInlineShapes : public platform::AutomationObject {
public:
    explicit TInlineShapes(std::shared_ptr<TDocument> document) : FDocument(std::move(document)) {}

    // Stores the picture in `fileName` in the document at `range`: in place of a cell's
    // content, or at a collapsed range. Linked pictures are not supported.
    void AddPicture(const std::string& fileName, bool linkToFile, bool saveWithDocument,
                    const std::shared_ptr<TRange>& range);

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::shared_ptr<TDocument> FDocument;
};

}  // namespace office::word
