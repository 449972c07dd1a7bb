// TStrings' routines over the abstract Get/Put/Insert/Delete, and TStringList over a vector of
// string and object pairs. Sorted lists keep their order with a binary search on every Add.
#include "platform/classes/Strings.h"

#include <algorithm>

#include "platform/classes/Reader.h"
#include "platform/classes/Stream.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

PLATFORM_IMPLEMENT_CLASS(TStrings, TPersistent)
PLATFORM_IMPLEMENT_CLASS(TStringList, TStrings)

namespace {

constexpr const char* SDuplicateString = "String list does not allow duplicates";
constexpr const char* SSortedListError = "Operation not allowed on sorted list";
constexpr char NameValueSeparator = '=';
constexpr char Delimiter = ',';
constexpr char QuoteChar = '"';

// Blanks and control characters end an unquoted item of a comma text.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Reads the quoted item that starts at text[pos] (a double quote) into `item`, a doubled quote
// standing for one; returns the position after the closing quote (or the end of an
// unterminated item).
std::size_t ExtractQuoted(std::string_view text, std::size_t pos, std::string& item) {
    ++pos;
    while (pos < text.size()) {
        if (text[pos] == QuoteChar) {
            ++pos;
            if (pos >= text.size() || text[pos] != QuoteChar) break;
        }
        item += text[pos++];
    }
    return pos;
}

// Runs `change` as one update of `strings`: its end is reported even when `change` raises.
template <typename F>
void AsOneUpdate(TStrings& strings, F&& change) {
    strings.BeginUpdate();
    try {
        change();
    } catch (...) {
        strings.EndUpdate();
        throw;
    }
    strings.EndUpdate();
}

[[noreturn]] void ListIndexError(int index) {
    throw EStringListError(Format(rtlconsts::SListIndexError, {index}));
}

}  // namespace

// ---- TStrings

void TStrings::Put(int index, const std::string& s) {
    TObject* object = GetObject(index);
    AsOneUpdate(*this, [&] {
        Delete(index);
        Insert(index, s);
        PutObject(index, object);
    });
}

void TStrings::PutObject(int, TObject*) {}

TObject* TStrings::GetObject(int) const { return nullptr; }

int TStrings::Add(const std::string& s) {
    const int index = Count();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(const std::string& s, TObject* object) {
    const int index = Add(s);
    PutObject(index, object);
    return index;
}

void TStrings::AddStrings(const TStrings& strings) {
    // The count is taken once, so that adding a list to itself doubles it.
    const int count = strings.Count();
    AsOneUpdate(*this, [&] {
        for (int i = 0; i < count; ++i) AddObject(strings.Strings(i), strings.Objects(i));
    });
}

void TStrings::Assign(const TPersistent* source) {
    if (const auto* strings = dynamic_cast<const TStrings*>(source)) {
        if (strings == this) return;
        AsOneUpdate(*this, [&] {
            Clear();
            AddStrings(*strings);
        });
        return;
    }
    inherited::Assign(source);
}

bool TStrings::Equals(const TStrings& strings) const {
    const int count = Count();
    if (count != strings.Count()) return false;
    for (int i = 0; i < count; ++i)
        if (Get(i) != strings.Get(i)) return false;
    return true;
}

int TStrings::IndexOf(const std::string& s) const {
    const int count = Count();
    for (int i = 0; i < count; ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

int TStrings::IndexOfName(const std::string& name) const {
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        const std::string line = Get(i);
        const std::size_t separator = line.find(NameValueSeparator);
        if (separator != std::string::npos && CompareStrings(line.substr(0, separator), name) == 0) return i;
    }
    return -1;
}

std::string TStrings::Names(int index) const {
    const std::string line = Get(index);
    const std::size_t separator = line.find(NameValueSeparator);
    return separator == std::string::npos ? std::string() : line.substr(0, separator);
}

std::string TStrings::Values(const std::string& name) const {
    const int index = IndexOfName(name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStrings::SetValues(const std::string& name, const std::string& value) {
    const int index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0) Delete(index);
    } else if (index < 0) {
        Add(name + NameValueSeparator + value);
    } else {
        Put(index, name + NameValueSeparator + value);
    }
}

std::string TStrings::ValueFromIndex(int index) const {
    if (index < 0) return {};
    const std::string line = Get(index);
    const std::size_t separator = line.find(NameValueSeparator);
    return separator == std::string::npos ? std::string() : line.substr(separator + 1);
}

std::string TStrings::Text() const {
    std::string text;
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        text += Get(i);
        text += "\r\n";
    }
    return text;
}

void TStrings::SetText(std::string_view text) {
    AsOneUpdate(*this, [&] {
        Clear();
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t start = pos;
            while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
            Add(std::string(text.substr(start, pos - start)));
            if (pos < text.size() && text[pos] == '\r') ++pos;
            if (pos < text.size() && text[pos] == '\n') ++pos;
        }
    });
}

std::string TStrings::CommaText() const {
    const int count = Count();
    if (count == 1 && Get(0).empty()) return std::string(2, QuoteChar);
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string item = Get(i);
        if (i > 0) text += Delimiter;
        const bool quote = std::any_of(item.begin(), item.end(), [](char c) {
            return IsBlank(c) || c == QuoteChar || c == Delimiter;
        });
        if (!quote) {
            text += item;
            continue;
        }
        text += QuoteChar;
        for (const char c : item) {
            if (c == QuoteChar) text += QuoteChar;
            text += c;
        }
        text += QuoteChar;
    }
    return text;
}

void TStrings::SetCommaText(std::string_view text) {
    AsOneUpdate(*this, [&] {
        Clear();
        std::size_t pos = 0;
        while (pos < text.size() && IsBlank(text[pos])) ++pos;
        while (pos < text.size()) {
            std::string item;
            if (text[pos] == QuoteChar) {
                pos = ExtractQuoted(text, pos, item);
            } else {
                const std::size_t start = pos;
                while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != Delimiter) ++pos;
                item = text.substr(start, pos - start);
            }
            Add(item);
            while (pos < text.size() && IsBlank(text[pos])) ++pos;
            if (pos < text.size() && text[pos] == Delimiter) {
                if (pos + 1 == text.size()) Add(std::string());
                do ++pos;
                while (pos < text.size() && IsBlank(text[pos]));
            }
        }
    });
}

void TStrings::BeginUpdate() {
    if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
    if (FUpdateCount == 0) return;
    if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const std::string& a, const std::string& b) const { return CompareText(a, b); }

void TStrings::SaveToStream(TStream& stream) const {
    const std::string text = Text();
    stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

void TStrings::LoadFromStream(TStream& stream) {
    const std::int64_t size = std::max<std::int64_t>(stream.Size() - stream.Position(), 0);
    std::string text(static_cast<std::size_t>(size), '\0');
    stream.ReadBuffer(text.data(), size);
    SetText(text);
}

void TStrings::SaveToFile(const std::string& fileName) const {
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

void TStrings::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TStrings::DefineProperties(TFiler& filer) {
    TPersistent::DefineProperties(filer);
    filer.DefineProperty(
        "Strings", [this](TReader& reader) { ReadData(reader); }, [this](TWriter& writer) { WriteData(writer); },
        Count() > 0);
}

void TStrings::ReadData(TReader& reader) {
    reader.ReadListBegin();
    AsOneUpdate(*this, [&] {
        Clear();
        while (!reader.EndOfList()) Add(reader.ReadString());
    });
    reader.ReadListEnd();
}

void TStrings::WriteData(TWriter& writer) const {
    writer.WriteListBegin();
    for (int i = 0; i < Count(); ++i) writer.WriteString(Get(i));
    writer.WriteListEnd();
}

// ---- TStringList

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) ListIndexError(index);
}

std::string TStringList::Get(int index) const {
    CheckIndex(index);
    return FList[index].FString;
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return FList[index].FObject;
}

void TStringList::InsertItem(int index, const std::string& s, TObject* object) {
    FList.insert(FList.begin() + index, TStringItem{s, object});
    Changed();
}

int TStringList::Add(const std::string& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const std::string& s, TObject* object) {
    int index = Count();
    if (FSorted && Find(s, index)) {
        if (FDuplicates == dupIgnore) return index;
        if (FDuplicates == dupError) throw EStringListError(SDuplicateString);
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::Insert(int index, const std::string& s) {
    if (FSorted) throw EStringListError(SSortedListError);
    if (index < 0 || index > Count()) ListIndexError(index);
    InsertItem(index, s, nullptr);
}

void TStringList::Put(int index, const std::string& s) {
    if (FSorted) throw EStringListError(SSortedListError);
    CheckIndex(index);
    FList[index].FString = s;
    Changed();
}

void TStringList::PutObject(int index, TObject* object) {
    CheckIndex(index);
    FList[index].FObject = object;
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    FList.erase(FList.begin() + index);
    Changed();
}

void TStringList::Clear() {
    if (FList.empty()) return;
    FList.clear();
    Changed();
}

int TStringList::IndexOf(const std::string& s) const {
    if (!FSorted) return TStrings::IndexOf(s);
    int index;
    return Find(s, index) ? index : -1;
}

bool TStringList::Find(const std::string& s, int& index) const {
    const auto it = std::lower_bound(FList.begin(), FList.end(), s, [this](const TStringItem& item, const std::string& key) {
        return CompareStrings(item.FString, key) < 0;
    });
    index = static_cast<int>(it - FList.begin());
    return it != FList.end() && CompareStrings(it->FString, s) == 0;
}

void TStringList::SortItems() {
    std::stable_sort(FList.begin(), FList.end(), [this](const TStringItem& a, const TStringItem& b) {
        return CompareStrings(a.FString, b.FString) < 0;
    });
}

void TStringList::Sort() {
    if (FSorted || FList.size() < 2) return;
    SortItems();
    Changed();
}

void TStringList::SetSorted(bool value) {
    if (value == FSorted) return;
    if (value) Sort();
    FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
    if (value == FCaseSensitive) return;
    FCaseSensitive = value;
    if (FSorted) {
        FSorted = false;
        Sort();
        FSorted = true;
    }
}

int TStringList::CompareStrings(const std::string& a, const std::string& b) const {
    return FCaseSensitive ? a.compare(b) : TStrings::CompareStrings(a, b);
}

void TStringList::SetUpdateState(bool updating) {
    if (!updating) Changed();
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && FOnChange) FOnChange(this);
}

}  // namespace platform
