// TCollection and TCollectionItem: an ordered list of items of one item class, owned by the
// collection, that form files store as a collection property. Changes reach the virtual Update:
// at once, or once when the outermost EndUpdate ends. An item's ID is given on joining and
// never reused within its collection.
#pragma once

#include <string>
#include <vector>

#include "platform/classes/Persistent.h"

namespace platform {

class TCollection;

// The class record of a TCollectionItem descendant that can be made from it.
using TCollectionItemClass = TClass;

class TCollectionItem : public TPersistent {
    PLATFORM_CLASS(TCollectionItem, TPersistent)
public:
    // Joins `collection` at the end when one is given. The collection's Update runs here, while
    // the descendant's part is not yet built, unless the item comes from TCollection::Add.
    explicit TCollectionItem(TCollection* collection);
    ~TCollectionItem() override;

    TCollection* Collection() const { return FCollection; }
    // Moves the item to the end of `collection` (or out of any with null); raises EInvalidCast
    // "Invalid class typecast" when the item is not of that collection's item class.
    void SetCollection(TCollection* collection);
    int ID() const { return FID; }
    // The position in the collection; -1 outside one.
    int Index() const;
    // Moves the item to `index`; raises EListError "List index out of bounds (<index>)".
    void SetIndex(int index);
    // The item's caption for lists of items; the class name unless a descendant says otherwise.
    virtual std::string DisplayName() const;
    virtual void SetDisplayName(const std::string& value);

protected:
    // Reports a change of this item (or of all items) to the collection's Update.
    void Changed(bool allItems);
    TPersistent* GetOwner() const override;

private:
    friend class TCollection;

    TCollection* FCollection = nullptr;
    int FID = 0;
};

class TCollection : public TPersistent {
    PLATFORM_CLASS(TCollection, TPersistent)
public:
    // Raises EInvalidCast "Invalid class typecast" unless `itemClass` is a TCollectionItem
    // class that can be made from its record. `owner` is answered by Owner and GetOwner.
    explicit TCollection(TCollectionItemClass itemClass, TPersistent* owner = nullptr);
    ~TCollection() override;

    TCollectionItemClass ItemClass() const { return FItemClass; }
    TPersistent* Owner() const { return FOwner; }
    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError "List index out of bounds (<index>)" for a bad index.
    TCollectionItem* Items(int index) const;
    // A new item of the item class, at the end.
    TCollectionItem* Add();
    // A new item at `index` (0..Count); raises EListError before adding for another index.
    TCollectionItem* Insert(int index);
    // Destroys the item at `index`; raises EListError for a bad index.
    void Delete(int index);
    void Clear();
    void BeginUpdate();
    // Ends one BeginUpdate; the outermost calls Update(nullptr). Unmatched calls do nothing.
    void EndUpdate();
    // From another collection: clears and adds one item per source item, each assigned from
    // its source item, within one update. Other sources go to TPersistent::Assign.
    void Assign(const TPersistent* source) override;

protected:
    // A change of `item`, or of the whole collection when null. Nothing by default.
    virtual void Update(TCollectionItem* item);
    TPersistent* GetOwner() const override { return FOwner; }

private:
    friend class TCollectionItem;

    TCollectionItem* CheckedItem(int index) const;
    void InsertItem(TCollectionItem* item);
    void RemoveItem(TCollectionItem* item);
    void Changed();

    TCollectionItemClass FItemClass;
    TPersistent* FOwner;
    std::vector<TCollectionItem*> FItems;
    int FUpdateCount = 0;
    int FNextID = 0;
};

}  // namespace platform
