// TWriter: writes a component and the components it holds as form text (the notation of
// FormParser.h), two blanks of indentation per level, lines ending with LF. What is written:
//
//  - the object's published properties in declaration order whose stored test says yes, that
//    can be written back (not read-only, class properties aside), and that differ from their
//    default: an ordinal when no default is declared or it differs from it, a string when not
//    empty, a float when not zero, an event when its handler is a method of the root (its name);
//  - a class property: a component owned by the property's holder (a sub-component) and any
//    other object as their own properties under a dotted path, a collection as <item ... end>,
//    a component held but not owned as its name (the owner's name before it when the owner is
//    not the root);
//  - then what the object's DefineProperties declares (a string list's lines, binary data);
//  - then, for a component, the components its GetChildren gives, nested (the root gives the
//    components it owns that have no parent).
//
// Strings: printable ASCII inside quotes (a quote doubled), every other character as #n with
// its Unicode code point in decimal, so that any UTF-8 text comes back byte for byte. A string
// longer than 64 characters starts on the next line and is cut into pieces of 64 characters
// joined with " +". Floats are written in the platform's general form with as many digits as
// make the same double come back. Binary data is hexadecimal, 32 bytes a line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"

namespace platform {

class TCollection;

class TWriter final : public TFiler {
public:
    // Appends the text to `out`.
    explicit TWriter(std::string& out) : FOut(out) {}

    // Writes `root` and what it holds. A value that the notation cannot hold raises
    // EFilerError "Error writing <path>: <reason>": a string that is not UTF-8 ("Invalid UTF-8
    // text") or a float that is not finite.
    void WriteRootComponent(TComponent* root);
    TComponent* Root() const { return FRoot; }

    // The value routines of a DefineProperty writeData, which writes exactly one value: a list
    // (any number of values between WriteListBegin and WriteListEnd) or a single value.
    void WriteListBegin();
    void WriteListEnd();
    void WriteString(std::string_view value);
    void WriteInteger(std::int64_t value);
    void WriteFloat(double value);
    void WriteBoolean(bool value);
    void WriteIdent(std::string_view ident);

    void DefineProperty(std::string_view name, const std::function<void(TReader&)>& readData,
                        const std::function<void(TWriter&)>& writeData, bool hasData) override;
    void DefineBinaryProperty(std::string_view name, const std::function<void(TStream&)>& readData,
                              const std::function<void(TStream&)>& writeData, bool hasData) override;

private:
    void WriteComponent(TComponent* component, int level, const std::string& parentPath);
    void WriteProperties(TObject* obj, const std::string& prefix, int level, const std::string& objectPath);
    void WriteProperty(TObject* obj, const TPropInfo* prop, const std::string& prefix, int level,
                       const std::string& objectPath);
    void WriteCollection(TCollection* collection, int level, const std::string& path);
    std::string ReferenceName(const TComponent* component) const;
    void BeginProperty(const std::string& name, int level);
    void BeginValue();
    void NewLine(int level);
    [[noreturn]] void Error(std::string_view reason) const;

    std::string& FOut;
    TComponent* FRoot = nullptr;
    int FLevel = 0;      // of the property line being written
    int FListDepth = 0;  // lists open in its value
    // The object whose DefineProperties runs: its dotted prefix, level and path.
    std::string FPrefix;
    int FDefinedLevel = 0;
    std::string FObjectPath;
    std::string FPath;  // of the property being written, for errors
};

// The form text of `root` and what it holds.
std::string WriteComponentText(TComponent* root);

}  // namespace platform
