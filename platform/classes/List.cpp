// TList over a std::vector of pointers; every index is checked before anything changes.
#include "platform/classes/List.h"

#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

PLATFORM_IMPLEMENT_CLASS(TList, TObject)

void TList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format(rtlconsts::SListIndexError, {index}));
}

int TList::Add(void* item) {
    FItems.push_back(item);
    return Count() - 1;
}

void TList::Insert(int index, void* item) {
    if (index < 0 || index > Count()) throw EListError(Format(rtlconsts::SListIndexError, {index}));
    FItems.insert(FItems.begin() + index, item);
}

void TList::Delete(int index) {
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

int TList::Remove(void* item) {
    const int index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
}

void* TList::Extract(void* item) {
    const int index = IndexOf(item);
    if (index < 0) return nullptr;
    Delete(index);
    return item;
}

void TList::Clear() { FItems.clear(); }

void* TList::Items(int index) const {
    CheckIndex(index);
    return FItems[index];
}

void TList::SetItem(int index, void* item) {
    CheckIndex(index);
    FItems[index] = item;
}

int TList::IndexOf(const void* item) const {
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(FItems[index1], FItems[index2]);
}

void TList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    // The target is checked first, as the platform does, so its index is the one reported.
    CheckIndex(newIndex);
    CheckIndex(curIndex);
    void* item = FItems[curIndex];
    FItems.erase(FItems.begin() + curIndex);
    FItems.insert(FItems.begin() + newIndex, item);
}

void* TList::First() const { return Items(0); }

void* TList::Last() const { return Items(Count() - 1); }

}  // namespace platform
