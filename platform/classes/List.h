// TList: the platform's growable list of untyped pointers. The list never owns what it holds;
// whoever adds an item frees it. Indices are 0-based ints, as the platform's Integer.
#pragma once

#include <vector>

#include "platform/classes/Object.h"

namespace platform {

class TList : public TObject {
    PLATFORM_CLASS(TList, TObject)
public:
    TList() = default;

    // Appends `item` (nullptr allowed) and returns its index.
    int Add(void* item);
    // Inserts `item` before `index`, 0..Count; any other index raises EListError
    // "List index out of bounds (%d)".
    void Insert(int index, void* item);
    // Removes the item at `index`; a bad index raises EListError.
    void Delete(int index);
    // Removes the first occurrence of `item` and returns the index it had, or -1.
    int Remove(void* item);
    // Removes the first occurrence of `item` and returns it, or nullptr when it is not there.
    void* Extract(void* item);
    void Clear();

    int Count() const { return static_cast<int>(FItems.size()); }
    // The item at `index`; a bad index raises EListError.
    void* Items(int index) const;
    void SetItem(int index, void* item);
    // Index of the first occurrence of `item`, or -1.
    int IndexOf(const void* item) const;
    // Swaps two items; a bad index raises EListError naming the first bad one.
    void Exchange(int index1, int index2);
    // Takes the item at `curIndex` out and puts it back at `newIndex`; both must be valid.
    void Move(int curIndex, int newIndex);
    // The first and last item; an empty list raises EListError (index 0 and -1).
    void* First() const;
    void* Last() const;

private:
    void CheckIndex(int index) const;

    std::vector<void*> FItems;
};

}  // namespace platform
