// TStrings, the platform's abstract list of strings with an untyped object beside each string,
// and TStringList, its ordinary implementation: optionally sorted, with a duplicates rule and a
// change event. Strings are UTF-8 bytes kept as they are; without case sensitivity they are
// compared with a-z folded to A-Z only, as the platform's CompareText does. Neither list owns
// the objects it holds.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Persistent.h"

namespace platform {

class TStream;

class TStrings : public TPersistent {
    PLATFORM_CLASS(TStrings, TPersistent)
public:
    int Count() const { return GetCount(); }
    // The string at `index`; a bad index raises EStringListError "List index out of bounds (%d)".
    std::string Strings(int index) const { return Get(index); }
    // Replaces the string at `index`, keeping the object beside it.
    virtual void Put(int index, const std::string& s);
    // The object beside the string at `index` (nullptr when none was set).
    TObject* Objects(int index) const { return GetObject(index); }
    // Sets the object beside the string at `index`; lists that keep no objects ignore it.
    virtual void PutObject(int index, TObject* object);

    // Appends `s` (a sorted list puts it in its place) and returns its index.
    virtual int Add(const std::string& s);
    // As Add, with `object` beside the new string.
    virtual int AddObject(const std::string& s, TObject* object);
    // Inserts `s` before `index`, 0..Count.
    virtual void Insert(int index, const std::string& s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    // Appends every string of `strings` with its object, as one update.
    void AddStrings(const TStrings& strings);
    // From another TStrings: replaces the strings and objects with the source's, as one
    // update. From anything else (or nullptr): the base's EConvertError "Cannot assign a ...".
    void Assign(const TPersistent* source) override;
    // True when both lists hold the same strings in the same order, compared exactly; objects
    // are not compared.
    bool Equals(const TStrings& strings) const;

    // Index of the first string equal to `s` under the list's comparison, or -1.
    virtual int IndexOf(const std::string& s) const;
    // Index of the first line "name=value" whose name equals `name` under the list's
    // comparison, or -1. Lines without "=" have no name.
    int IndexOfName(const std::string& name) const;
    // The part before the first "=" of the line at `index`; empty when it has no "=".
    std::string Names(int index) const;
    // The part after the first "=" of the line named `name`; empty when there is none.
    std::string Values(const std::string& name) const;
    // Sets the line of `name` to "name=value", appending it when the name is new; an empty
    // value deletes the line.
    void SetValues(const std::string& name, const std::string& value);
    // The part after the first "=" of the line at `index`; empty when it has no "=" or when
    // `index` is negative.
    std::string ValueFromIndex(int index) const;

    // Every line followed by CR LF.
    std::string Text() const;
    // Replaces the lines with those of `text`, split at CR LF, CR or LF; a line break at the
    // very end adds no empty line, and every other byte (NUL included) stays in its line.
    void SetText(std::string_view text);
    // The lines separated by commas; a line that is empty (when alone) or holds a blank, a
    // control character, a comma or a double quote is quoted with inner quotes doubled.
    std::string CommaText() const;
    // Replaces the lines with the items of `text`, separated by commas or by blanks outside
    // double quotes; a comma at the very end adds an empty line.
    void SetCommaText(std::string_view text);

    // Updates nest; the list reports its changes once the outermost update ends. An EndUpdate
    // without a BeginUpdate is ignored.
    void BeginUpdate();
    void EndUpdate();

    // Writes Text() to `stream` at its position.
    void SaveToStream(TStream& stream) const;
    // Replaces the lines with the text read from `stream`'s position to its end.
    void LoadFromStream(TStream& stream);
    // Writes Text() into the file, created or truncated; EFCreateError when it cannot be.
    void SaveToFile(const std::string& fileName) const;
    // Replaces the lines with the file's text; EFOpenError when it cannot be opened.
    void LoadFromFile(const std::string& fileName);

protected:
    virtual std::string Get(int index) const = 0;
    virtual int GetCount() const = 0;
    // The default list keeps no objects.
    virtual TObject* GetObject(int index) const;
    // Called with true when the outermost update begins and with false when it ends.
    virtual void SetUpdateState(bool updating);
    // The comparison behind IndexOf, IndexOfName and a sorted list's order: <0, 0 or >0. The
    // default folds a-z to A-Z and compares bytes.
    virtual int CompareStrings(const std::string& a, const std::string& b) const;
    int UpdateCount() const { return FUpdateCount; }
    // Form files keep the lines as the property Strings, a list of strings, when there are any.
    void DefineProperties(TFiler& filer) override;

private:
    void ReadData(TReader& reader);
    void WriteData(TWriter& writer) const;

    int FUpdateCount = 0;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };
using enum TDuplicates;

class TStringList : public TStrings {
    PLATFORM_CLASS(TStringList, TStrings)
public:
    TStringList() = default;

    // In a sorted list a string equal to one already there is, by Duplicates: ignored (the
    // existing index is returned), added before its equals, or refused with EStringListError
    // "String list does not allow duplicates". An unsorted list appends whatever it is given.
    int Add(const std::string& s) override;
    int AddObject(const std::string& s, TObject* object) override;
    // A sorted list refuses Insert and Put with EStringListError "Operation not allowed on
    // sorted list".
    void Insert(int index, const std::string& s) override;
    void Put(int index, const std::string& s) override;
    void PutObject(int index, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;
    // A sorted list searches with Find.
    int IndexOf(const std::string& s) const override;

    // Binary search of a sorted list: true when `s` is there, `index` its first occurrence;
    // otherwise false, `index` the place where `s` would go. Meaningless on an unsorted list.
    bool Find(const std::string& s, int& index) const;
    // Sorts an unsorted list once; a sorted list is already in order.
    virtual void Sort();

    bool Sorted() const { return FSorted; }
    // Turning sorting on sorts the list; strings already equal stay.
    void SetSorted(bool value);
    // Applies to the strings added from now on, and only while the list is sorted.
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    // A sorted list is sorted again under the new comparison.
    void SetCaseSensitive(bool value);
    // Called after each change made outside an update, and once when an update ends.
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

protected:
    std::string Get(int index) const override;
    int GetCount() const override { return static_cast<int>(FList.size()); }
    TObject* GetObject(int index) const override;
    void SetUpdateState(bool updating) override;
    // Exact byte order when case-sensitive, the folded order of TStrings otherwise.
    int CompareStrings(const std::string& a, const std::string& b) const override;
    // Fires OnChange unless an update is running.
    virtual void Changed();

private:
    struct TStringItem {
        std::string FString;
        TObject* FObject;
    };

    void CheckIndex(int index) const;
    void InsertItem(int index, const std::string& s, TObject* object);
    void SortItems();

    std::vector<TStringItem> FList;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = dupIgnore;
    TNotifyEvent FOnChange;
};

}  // namespace platform
