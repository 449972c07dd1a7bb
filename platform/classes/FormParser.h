// The form notation parsed into a tree, before anything is made from it, so that a malformed
// text fails before a single component exists. The notation:
//
//     object frmMain: TfrmMain            (or `inherited frmMain: TfrmMain`; `object TClass`
//       Caption = 'Main'#13#10'window'      for an unnamed object)
//       Font.Style = [fsBold]             dotted paths reach a class property's own properties
//       Header.Strings = (                lists of values in parentheses
//         'a'
//         'b')
//       Columns = <                       collections: one item ... end per item
//         item
//           Width = 64
//         end>
//       Icon.Data = {0000010001}          bytes as hexadecimal in braces
//       DataSet = tblAnimals              identifiers: enumeration values, True/False,
//       OnClick = btnExportClick            component references and method names
//       object btnExport: TButton         nested objects follow the properties
//       end
//     end
//
// Numbers are decimal integers (or $hexadecimal), and floats with a point or an exponent, with
// a leading minus. Strings are quoted runs (a quote doubled inside) and #n character codes
// (decimal, or #$hex), adjacent pieces joined, and pieces on several lines joined with `+`.
// A #n code is a Unicode code point, written into the string as UTF-8; a UTF-16 surrogate pair
// given as two codes is one code point. Bytes inside quotes are taken as they are (UTF-8).
// Keywords (object, inherited, end, item) and identifiers are compared without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class TFormValueKind { fvInteger, fvFloat, fvString, fvIdent, fvSet, fvList, fvCollection, fvBinary };
using enum TFormValueKind;

struct TFormProperty;

// One `item ... end` of a collection value.
struct TFormItem {
    int Line = 0;
    std::vector<TFormProperty> Properties;
};

struct TFormValue {
    TFormValueKind Kind = fvInteger;
    int Line = 0;
    std::int64_t Integer = 0;
    double Float = 0;
    std::string Text;                        // string (UTF-8), identifier (dotted), binary bytes
    std::vector<std::string> Elements;       // set: the element names
    std::vector<TFormValue> Items;           // list
    std::vector<TFormItem> CollectionItems;  // collection
};

struct TFormProperty {
    std::string Name;  // as written, dotted for a path
    int Line = 0;
    TFormValue Value;
};

struct TFormObject {
    bool IsInherited = false;
    std::string Name;  // empty for an unnamed object
    std::string ClassName;
    int Line = 0;
    std::vector<TFormProperty> Properties;
    std::vector<TFormObject> Children;
};

// Parses a whole form text: one object, then nothing but blanks. A leading UTF-8 byte-order
// mark is skipped; lines end with LF, CR LF or CR. Raises EFilerError "Error reading <path>:
// <reason> (line <n>)", <path> naming the object and property being read, or `sourceName`
// ("form" when empty) before the first object.
TFormObject ParseFormText(std::string_view text, std::string_view sourceName = {});

// The message of a form-file error: "Error reading <path>: <reason> (line <n>)".
std::string FormReadErrorText(std::string_view path, std::string_view reason, int line);

}  // namespace platform
