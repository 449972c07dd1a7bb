// The writer: published properties by the registry's defaults and stored tests, nested objects,
// collections and defined properties, and the layout of strings, floats and bytes.
#include "platform/classes/Writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Collection.h"
#include "platform/classes/MemberTable.h"
#include "platform/classes/Stream.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Utf8_p.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

constexpr std::size_t LineLength = 64;   // characters of a string per line
constexpr std::int64_t BytesPerLine = 32;
constexpr const char* SInvalidUtf8 = "Invalid UTF-8 text";

// Appends `level` steps of indentation. (Here and below text is appended piece by piece rather
// than joined with +, which GCC 12's optimiser misreads as an overlapping copy.)
void AppendIndent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); }

std::string CharCode(std::uint32_t code) {
    std::string text = "#";
    text += std::to_string(code);
    return text;
}

bool IsPrintable(char32_t c) { return c >= 0x20 && c < 0x7F; }

// The platform's general form: fixed notation for exponents -4..14, otherwise a mantissa and
// E with the exponent (a minus only when negative); the shortest digits that read back exactly.
std::string FloatText(double value) {
    if (value == 0) return "0";
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view s(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = s.find('e');
    std::string text;
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (s[i] == '-') text += '-';
        else if (s[i] != '.') digits += s[i];
    }
    const int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
    if (exponent >= -4 && exponent < 0) {
        text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    } else if (exponent >= 0 && exponent <= 14) {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            text.append(digits).append(whole - digits.size(), '0');
        } else {
            text.append(digits, 0, whole).append(".").append(digits, whole);
        }
    } else {
        text.append(digits, 0, 1);
        if (digits.size() > 1) text.append(".").append(digits, 1);
        text.append("E").append(std::to_string(exponent));
    }
    return text;
}

std::string CharText(std::int64_t ordinal) {
    const auto c = static_cast<char32_t>(ordinal);
    if (c == '\'') return "''''";
    if (IsPrintable(c)) return std::string{'\'', static_cast<char>(c), '\''};
    return CharCode(static_cast<std::uint32_t>(ordinal));
}

std::string SetText(const TTypeInfo* setType, std::int64_t mask) {
    std::string text = "[";
    for (int bit = 0; bit < 63; ++bit)
        if ((mask >> bit) & 1) {
            if (text.size() > 1) text += ", ";
            text += GetEnumName(setType->CompType, bit);
        }
    return text + "]";
}

}  // namespace

void TWriter::WriteRootComponent(TComponent* root) {
    FRoot = root;
    WriteComponent(root, 0, "");
}

void TWriter::WriteComponent(TComponent* component, int level, const std::string& parentPath) {
    const std::string& name = component->Name();
    const std::string path = (parentPath.empty() ? "" : parentPath + ".") + (name.empty() ? component->ClassName() : name);
    AppendIndent(FOut, level);
    FOut += "object ";
    if (!name.empty()) FOut.append(name).append(": ");
    FOut.append(component->ClassName()).append("\n");
    WriteProperties(component, "", level + 1, path);
    component->GetChildren([&](TComponent* child) { WriteComponent(child, level + 1, path); }, FRoot);
    AppendIndent(FOut, level);
    FOut += "end\n";
}

void TWriter::WriteProperties(TObject* obj, const std::string& prefix, int level, const std::string& objectPath) {
    for (const TPropInfo* prop : GetPropList(obj))
        if (IsStoredProp(obj, prop)) WriteProperty(obj, prop, prefix, level, objectPath);
    auto* persistent = dynamic_cast<TPersistent*>(obj);
    if (persistent == nullptr) return;
    const std::string savedPrefix = FPrefix;
    const int savedLevel = FDefinedLevel;
    const std::string savedPath = FObjectPath;
    FPrefix = prefix;
    FDefinedLevel = level;
    FObjectPath = objectPath;
    persistent->DefineProperties(*this);
    FPrefix = savedPrefix;
    FDefinedLevel = savedLevel;
    FObjectPath = savedPath;
}

void TWriter::WriteProperty(TObject* obj, const TPropInfo* prop, const std::string& prefix, int level,
                            const std::string& objectPath) {
    const std::string name = prefix + prop->Name;
    FPath = objectPath + "." + name;
    const TTypeInfo* type = prop->PropType;
    switch (prop->Kind()) {
        case tkInteger:
        case tkChar:
        case tkEnumeration:
        case tkSet: {
            if (!prop->IsWritable()) return;
            const std::int64_t value = GetOrdProp(obj, prop);
            if (prop->Default && *prop->Default == value) return;
            BeginProperty(name, level);
            std::string ident;
            if (prop->Kind() == tkChar)
                FOut += CharText(value);
            else if (prop->Kind() == tkSet)
                FOut += SetText(type, value);
            else if (prop->Kind() == tkEnumeration && !(ident = GetEnumName(type, value)).empty())
                FOut += ident;
            else if (prop->Kind() == tkInteger && type->IntToIdent != nullptr && type->IntToIdent(value, ident))
                FOut += ident;
            else
                FOut += std::to_string(value);
            break;
        }
        case tkFloat: {
            if (!prop->IsWritable()) return;
            const double value = GetFloatProp(obj, prop);
            if (value == 0) return;
            BeginProperty(name, level);
            WriteFloat(value);
            break;
        }
        case tkString: {
            if (!prop->IsWritable()) return;
            const std::string value = GetStrProp(obj, prop);
            if (value.empty()) return;
            BeginProperty(name, level);
            WriteString(value);
            break;
        }
        case tkMethod: {
            if (!prop->IsWritable()) return;
            const std::string method = MethodName(FRoot, GetMethodProp(obj, prop));
            if (method.empty()) return;
            BeginProperty(name, level);
            FOut += method;
            break;
        }
        case tkClass: {
            TObject* value = GetObjectProp(obj, prop);
            if (value == nullptr) return;
            if (auto* component = dynamic_cast<TComponent*>(value)) {
                if (component->Owner() != nullptr && component->Owner() == dynamic_cast<TComponent*>(obj)) {
                    WriteProperties(component, name + ".", level, objectPath);
                    return;
                }
                const std::string reference = ReferenceName(component);
                if (!prop->IsWritable() || reference.empty()) return;
                BeginProperty(name, level);
                FOut += reference;
                break;
            }
            if (auto* collection = dynamic_cast<TCollection*>(value)) {
                BeginProperty(name, level);
                WriteCollection(collection, level, FPath);
                break;
            }
            WriteProperties(value, name + ".", level, objectPath);
            return;
        }
    }
    FOut += '\n';
}

void TWriter::WriteCollection(TCollection* collection, int level, const std::string& path) {
    FOut += '<';
    for (int i = 0; i < collection->Count(); ++i) {
        NewLine(level + 1);
        FOut += "item\n";
        WriteProperties(collection->Items(i), "", level + 2, path + "[" + std::to_string(i) + "]");
        AppendIndent(FOut, level + 1);
        FOut += "end";
    }
    FOut += '>';
}

std::string TWriter::ReferenceName(const TComponent* component) const {
    if (component == FRoot) return FRoot->Name();
    if (component->Name().empty()) return {};
    const TComponent* owner = component->Owner();
    if (owner == nullptr || owner == FRoot || owner->Name().empty()) return component->Name();
    return owner->Name() + "." + component->Name();
}

void TWriter::DefineProperty(std::string_view name, const std::function<void(TReader&)>&,
                             const std::function<void(TWriter&)>& writeData, bool hasData) {
    if (!hasData || !writeData) return;
    const std::string full = FPrefix + std::string(name);
    FPath = FObjectPath + "." + full;
    BeginProperty(full, FDefinedLevel);
    writeData(*this);
    FOut += '\n';
}

void TWriter::DefineBinaryProperty(std::string_view name, const std::function<void(TStream&)>&,
                                   const std::function<void(TStream&)>& writeData, bool hasData) {
    if (!hasData || !writeData) return;
    TMemoryStream stream;
    writeData(stream);
    const std::string full = FPrefix + std::string(name);
    FPath = FObjectPath + "." + full;
    BeginProperty(full, FDefinedLevel);
    const auto* bytes = static_cast<const unsigned char*>(stream.Memory());
    const std::int64_t size = stream.Size();
    static constexpr char Hex[] = "0123456789ABCDEF";
    FOut += '{';
    for (std::int64_t i = 0; i < size; ++i) {
        if (size >= BytesPerLine && i % BytesPerLine == 0) NewLine(FLevel + 1);
        FOut += Hex[bytes[i] >> 4];
        FOut += Hex[bytes[i] & 0x0F];
    }
    FOut += "}\n";
}

// --- values ---

void TWriter::BeginProperty(const std::string& name, int level) {
    FLevel = level;
    FListDepth = 0;
    AppendIndent(FOut, level);
    FOut.append(name).append(" = ");
}

void TWriter::BeginValue() {
    if (FListDepth > 0) NewLine(FLevel + FListDepth);
}

void TWriter::NewLine(int level) {
    FOut += '\n';
    AppendIndent(FOut, level);
}

void TWriter::WriteListBegin() {
    BeginValue();
    FOut += '(';
    ++FListDepth;
}

void TWriter::WriteListEnd() {
    if (FListDepth > 0) --FListDepth;
    FOut += ')';
}

void TWriter::WriteString(std::string_view value) {
    BeginValue();
    if (value.empty()) {
        FOut += "''";
        return;
    }
    std::vector<char32_t> chars;
    for (std::size_t pos = 0; pos < value.size();) {
        char32_t c = 0;
        if (!detail::NextUtf8(value, pos, c)) Error(SInvalidUtf8);
        chars.push_back(c);
    }
    const int continuation = FLevel + FListDepth + 1;
    // A long value of a property starts on a line of its own.
    if (FListDepth == 0 && chars.size() > LineLength) NewLine(continuation);
    bool quoted = false;
    const auto closeQuote = [&] {
        if (quoted) FOut += '\'';
        quoted = false;
    };
    for (std::size_t i = 0, lineStart = 0; i < chars.size(); ++i) {
        if (i - lineStart >= LineLength) {
            closeQuote();
            FOut += " +";
            NewLine(continuation);
            lineStart = i;
        }
        const char32_t c = chars[i];
        if (IsPrintable(c)) {
            if (!quoted) FOut += '\'';
            quoted = true;
            FOut += c == '\'' ? "''" : std::string(1, static_cast<char>(c));
        } else {
            closeQuote();
            FOut += CharCode(static_cast<std::uint32_t>(c));
        }
    }
    closeQuote();
}

void TWriter::WriteInteger(std::int64_t value) {
    BeginValue();
    FOut += std::to_string(value);
}

void TWriter::WriteFloat(double value) {
    if (!std::isfinite(value)) Error(Format(rtlconsts::SInvalidFloat, {FloatToStr(value)}));
    BeginValue();
    FOut += FloatText(value);
}

void TWriter::WriteBoolean(bool value) {
    BeginValue();
    FOut += value ? "True" : "False";
}

void TWriter::WriteIdent(std::string_view ident) {
    BeginValue();
    FOut += ident;
}

void TWriter::Error(std::string_view reason) const {
    std::string message = "Error writing ";
    message.append(FPath).append(": ").append(reason);
    throw EFilerError(message);
}

std::string WriteComponentText(TComponent* root) {
    std::string text;
    TWriter writer(text);
    writer.WriteRootComponent(root);
    return text;
}

}  // namespace platform
