// Items joining and leaving their collection, the update count, and collection assignment.
#include "platform/classes/Collection.h"

#include <algorithm>
#include <iterator>

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

[[noreturn]] void IndexError(int index) { throw EListError(Format(rtlconsts::SListIndexError, {index})); }

}  // namespace

PLATFORM_IMPLEMENT_CLASS(TCollectionItem, TPersistent)
PLATFORM_IMPLEMENT_CLASS(TCollection, TPersistent)

// --- TCollectionItem ---

TCollectionItem::TCollectionItem(TCollection* collection) {
    // No class check here: while this constructor runs the item is only a TCollectionItem.
    if (collection != nullptr) collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem() {
    if (FCollection != nullptr) FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* collection) {
    if (collection == FCollection) return;
    if (collection != nullptr && !InheritsFrom(collection->FItemClass)) throw EInvalidCast(rtlconsts::SInvalidCast);
    if (FCollection != nullptr) FCollection->RemoveItem(this);
    if (collection != nullptr) collection->InsertItem(this);
}

int TCollectionItem::Index() const {
    if (FCollection == nullptr) return -1;
    const auto& items = FCollection->FItems;
    return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int index) {
    const int current = Index();
    if (current < 0 || current == index) return;
    if (index < 0 || index >= FCollection->Count()) IndexError(index);
    auto& items = FCollection->FItems;
    const auto from = items.begin() + current;
    const auto to = items.begin() + index;
    if (current < index)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
    Changed(true);
}

std::string TCollectionItem::DisplayName() const { return ClassName(); }

void TCollectionItem::SetDisplayName(const std::string&) { Changed(false); }

void TCollectionItem::Changed(bool allItems) {
    if (FCollection != nullptr && FCollection->FUpdateCount == 0) FCollection->Update(allItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

// --- TCollection ---

TCollection::TCollection(TCollectionItemClass itemClass, TPersistent* owner) : FItemClass(itemClass), FOwner(owner) {
    if (itemClass == nullptr || !itemClass->InheritsFrom(TCollectionItem::StaticClass()) || itemClass->NewItem == nullptr)
        throw EInvalidCast(rtlconsts::SInvalidCast);
}

TCollection::~TCollection() {
    FUpdateCount = 1;  // no Update while the collection goes
    while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::CheckedItem(int index) const {
    if (index < 0 || index >= Count()) IndexError(index);
    return FItems[static_cast<std::size_t>(index)];
}

TCollectionItem* TCollection::Items(int index) const { return CheckedItem(index); }

TCollectionItem* TCollection::Add() {
    // The item's own Changed is held back until the whole item is built.
    ++FUpdateCount;
    TCollectionItem* item = nullptr;
    try {
        item = FItemClass->NewItem(this);
    } catch (...) {
        --FUpdateCount;
        throw;
    }
    --FUpdateCount;
    Changed();
    return item;
}

TCollectionItem* TCollection::Insert(int index) {
    if (index < 0 || index > Count()) IndexError(index);
    BeginUpdate();
    TCollectionItem* item = nullptr;
    try {
        item = Add();
        item->SetIndex(index);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

void TCollection::Delete(int index) { delete CheckedItem(index); }

void TCollection::Clear() {
    if (FItems.empty()) return;
    BeginUpdate();
    while (!FItems.empty()) delete FItems.back();
    EndUpdate();
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
    if (FUpdateCount == 0) return;
    --FUpdateCount;
    Changed();
}

void TCollection::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TCollection*>(source);
    if (other == nullptr) {
        TPersistent::Assign(source);
        return;
    }
    if (other == this) return;  // clearing first would lose the items
    BeginUpdate();
    try {
        Clear();
        for (const TCollectionItem* item : other->FItems) Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::InsertItem(TCollectionItem* item) {
    FItems.push_back(item);
    item->FCollection = this;
    item->FID = FNextID++;
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
    // Sought from the back: Clear and the destructor free the last item first, which keeps
    // them linear in the number of items.
    const auto found = std::find(FItems.rbegin(), FItems.rend(), item);
    if (found != FItems.rend()) FItems.erase(std::next(found).base());
    item->FCollection = nullptr;
    Changed();
}

void TCollection::Changed() {
    if (FUpdateCount == 0) Update(nullptr);
}

}  // namespace platform
