// Specification texts of TTabulonBaseComponent: the sections and key=value lines that keep a
// component's settings, writer and reader, and the hexadecimal translation of the
// single-character settings.
#include <algorithm>
#include <climits>
#include <string_view>
#include <unordered_map>

#include "library/core/ExCnst.h"
#include "library/core/ExportDS.h"
#include "platform/classes/Stream.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Application.h"
#include "platform/graphics/Font.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

namespace tabulon {

using platform::IntToStr;
using platform::StrToIntDef;
using platform::Trim;

namespace {

// Written as the last row of a text range: the row count has no end.
constexpr int RowLastUnbounded = 2147483647;
// The indexes below this are always probed when the columns are read back; above it the
// first index without a column ends the list.
constexpr int AlwaysProbedColumns = 151;
// The largest font size in points whose height still fits in an integer.
constexpr int MaxFontSize = INT_MAX / 96 * 72;

std::string BoolStr(bool value) { return value ? "1" : "0"; }

// One line and CR LF, in one write; the count written is not looked at.
void WriteSpecLine(platform::TStream& stream, const std::string& line) {
    const std::string text = line + "\r\n";
    stream.Write(text.data(), static_cast<std::int64_t>(text.size()));
}

// A text value as it goes into its line. A line break in it would end the line there and make
// the rest a line of its own, which the reader takes for a setting when it looks like one
// ("Recipient=..."); such a value is refused, naming the setting.
const std::string& OneLine(const std::string& setting, const std::string& value) {
    if (value.find_first_of("\r\n") != std::string::npos)
        throw platform::Exception(platform::Format(strESpecLineBreak, {setting}));
    return value;
}

// `setting` names the attributes' owner for the error of a font name with a line break.
std::string ColumnAttrsToStr(const std::string& setting, platform::TAlignment alignment, platform::TColor color,
                             const platform::TFont& font) {
    return IntToStr(static_cast<int>(alignment)) + "," + IntToStr(color) + "," +
           OneLine(setting + ".Font.Name", font.Name()) + "," +
           IntToStr(font.Charset()) + "," + IntToStr(font.Color()) + "," + IntToStr(font.Size()) + "," +
           IntToStr(font.Style().Mask());
}

// Updates from an attribute list: each of the first six fields is applied only when a comma
// follows it, the seventh (the style) is the rest of the text. An empty field, a field that is
// no integer and a number outside its setting's range leave the attribute as it is; an error
// while a field is applied ends the list silently.
void StrToColumnAttrs(platform::TAlignment& alignment, platform::TColor& color, platform::TFont& font,
                      std::string text) {
    try {
        for (int field = 0; field < 7; ++field) {
            std::string value;
            if (field < 6) {
                const std::size_t comma = text.find(',');
                if (comma == std::string::npos) return;
                value = Trim(std::string_view(text).substr(0, comma));
                text.erase(0, comma + 1);
            } else {
                value = Trim(text);
            }
            if (value.empty()) continue;
            switch (field) {
                case 0: {
                    const int ordinal = StrToIntDef(value, static_cast<int>(alignment));
                    if (ordinal >= 0 && ordinal <= static_cast<int>(platform::taCenter))
                        alignment = static_cast<platform::TAlignment>(ordinal);
                    break;
                }
                case 1: color = StrToIntDef(value, color); break;
                case 2: font.SetName(value); break;
                case 3: {
                    const int charset = StrToIntDef(value, font.Charset());
                    if (charset >= 0 && charset <= 255) font.SetCharset(static_cast<platform::TFontCharset>(charset));
                    break;
                }
                case 4: font.SetColor(StrToIntDef(value, font.Color())); break;
                case 5: {
                    const int size = StrToIntDef(value, font.Size());
                    if (size >= -MaxFontSize && size <= MaxFontSize) font.SetSize(size);
                    break;
                }
                case 6: {
                    const int bits = StrToIntDef(value, font.Style().Mask());
                    // The four style bits; others name no style.
                    font.SetStyle(platform::TFontStyles::FromMask(static_cast<std::uint8_t>(bits & 0x0F)));
                    break;
                }
            }
        }
    } catch (const platform::Exception&) {
        // What was applied before stays.
    }
}

// The values of a specification text by key: the first line whose text before its first "="
// equals the key without regard to case (a-z folded to A-Z), as the platform's string lists
// look values up. Indexed once, so that the many probes of the columns stay cheap.
class TSpecValues {
public:
    explicit TSpecValues(const platform::TStrings& lines) {
        FValues.reserve(static_cast<std::size_t>(lines.Count()));
        for (int i = 0; i < lines.Count(); ++i) {
            const std::string line = lines.Strings(i);
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            FValues.try_emplace(platform::UpperCase(std::string_view(line).substr(0, eq)), line.substr(eq + 1));
        }
    }
    // The value of `key`; empty when no line carries it.
    std::string Value(const std::string& key) const {
        const auto found = FValues.find(platform::UpperCase(key));
        return found == FValues.end() ? std::string() : found->second;
    }
    bool Has(const std::string& key) const { return FValues.contains(platform::UpperCase(key)); }
    bool Boolean(const std::string& key) const { return Value(key) == "1"; }
    int Integer(const std::string& key, int current) const { return StrToIntDef(Value(key), current); }
    // An enumeration's ordinal: a value outside 0..count-1 keeps the current one.
    template <class E>
    E Enum(const std::string& key, E current, int count) const {
        const int ordinal = Integer(key, static_cast<int>(current));
        return ordinal >= 0 && ordinal < count ? static_cast<E>(ordinal) : current;
    }

private:
    std::unordered_map<std::string, std::string> FValues;
};

}  // namespace

std::string TTbnCustomBaseComponent::Translate(const std::string& text, bool encode) const {
    std::string result;
    if (encode) {
        result.reserve(text.size() * 2);
        for (unsigned char c : text) result += platform::IntToHex(c, 2);
        return result;
    }
    // A last single digit has no partner and is dropped.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        result += static_cast<char>(platform::StrToInt("$" + text.substr(i, 2)));
    return result;
}

void TTabulonBaseComponent::SaveSpecificationToStream(platform::TStream& AStream, const std::string& ASpecName) {
    // The whole text is made before the first line goes out, so that a value refused on the
    // way leaves the stream as it was.
    std::vector<std::string> lines;
    auto line = [&lines](std::string text) { lines.push_back(std::move(text)); };
    // Each section after the first is set off by an empty line.
    auto section = [&line](const std::string& header) { line("\r\n" + header); };
    const TTbnDataFormats& formats = *DataFormats();
    // The value's name without its "te".
    std::string typeName = platform::GetEnumName(TypeInfoOf(TableType()), static_cast<int>(TableType()));
    typeName.erase(0, std::min<std::size_t>(2, typeName.size()));

    line("[Common]");
    line("App=" + OneLine("Application.Title", platform::Application->Title()));
    line("Description=Tabulon: specification");
    line("Specification=" + OneLine("the specification name", ASpecName));
    line("TableType=" + typeName);
    line("AddTitle=" + BoolStr(AddTitle()));
    line("BlankIfZero=" + BoolStr(BlankIfZero()));
    line("SourceFileName=" + OneLine("FileName", FileName()));
    line("SelectedRecord=" + BoolStr(SelectedRecord()));
    line("TableName=" + OneLine("TableName", TableName()));
    line("CharacterSet=" + IntToStr(static_cast<int>(CharacterSet())));
    line("SourceFileName=" + FileName());
    line("Options=" + IntToStr(Options().Mask()));
    line("ExportIfEmpty=" + BoolStr(ExportIfEmpty()));
    line("ActionAfterExport=" + IntToStr(static_cast<int>(ActionAfterExport())));

    section("[ExportStyle]");
    line("Style=" + IntToStr(static_cast<int>(ExportStyle()->Style())));
    line("OddColor=" + IntToStr(ExportStyle()->OddColor()));
    line("EvenColor=" + IntToStr(ExportStyle()->EvenColor()));
    line("Layout=" + IntToStr(static_cast<int>(Layout())));

    section("[SendTo]");
    line("Recipient=" + OneLine("SendTo.EMailRecipient", SendTo()->EMailRecipient()));
    line("Subject=" + OneLine("SendTo.EMailSubject", SendTo()->EMailSubject()));
    line("OpenDialog=" + BoolStr(SendTo()->EMailOpenBeforeSend()));

    section("[Mappings]");
    const TTbnColumns& columns = *GetColumns();
    line("Count=" + IntToStr(columns.Count()));
    std::vector<std::string> attributes;
    int visibleIndex = 0;
    for (int n = 0; n < columns.Count(); ++n) {
        const TTbnColumn& column = *columns.GetColumn(n);
        std::string title;
        if (column.Visible()) {
            switch (MappingVersion()) {
                case 1: title = strTextFieldName + IntToStr(visibleIndex) + "-" + IntToStr(column.Width()); break;
                case 2: title = strField + IntToStr(visibleIndex); break;
                default: title = column.Title()->Caption(); break;
            }
            ++visibleIndex;
        }
        const std::string index = IntToStr(n);
        const std::string setting = "Columns[" + index + "]";
        line("Map" + index + "=" + OneLine(setting + ".FieldName", column.FieldName()) + " = " +
             OneLine(setting + ".Title.Caption", title));
        attributes.push_back("Col" + index + "=" +
                             ColumnAttrsToStr(setting, column.Alignment(), column.Color(), *column.Font()));
        attributes.push_back("ColTitle" + index + "=" +
                             ColumnAttrsToStr(setting + ".Title", column.Title()->Alignment(), column.Title()->Color(),
                                              *column.Title()->Font()));
        attributes.push_back("Width" + index + "=" + IntToStr(column.Width()));
    }
    if (columns.Count() > 0) {
        section("[COLUMNS]");
        for (const std::string& text : attributes) line(text);
    }

    section("[Header]");
    line("Count=" + IntToStr(GetHeader()->Count()));
    for (int n = 0; n < GetHeader()->Count(); ++n)
        line("Header" + IntToStr(n) + "=" + OneLine("Header[" + IntToStr(n) + "]", GetHeader()->Strings(n)));
    section("[Footer]");
    line("Count=" + IntToStr(GetFooter()->Count()));
    for (int n = 0; n < GetFooter()->Count(); ++n)
        line("Footer" + IntToStr(n) + "=" + OneLine("Footer[" + IntToStr(n) + "]", GetFooter()->Strings(n)));

    section("[Text]");
    line("FieldDelimiter=" + Translate(std::string(1, FieldDelimiter()), true));
    line("TextQualifier=" + Translate(std::string(1, TextQualifier()), true));
    line("RecordSeparator=" + Translate(RecordSeparator(), true));
    line("Fixed=" + BoolStr(Fixed()));
    line("RowFirst=" + IntToStr(GetTitleRowCount() - 1));
    line("RowLast=" + IntToStr(RowLastUnbounded));

    section("[DataFormat]");
    line("DateOrder=" + IntToStr(static_cast<int>(formats.DateOrder())));
    line("DateSeparator=" + Translate(std::string(1, formats.DateSeparator()), true));
    line("TimeSeparator=" + Translate(std::string(1, formats.TimeSeparator()), true));
    line("ThousandSeparator=" + Translate(std::string(1, formats.ThousandSeparator()), true));
    line("DecimalSeparator=" + Translate(std::string(1, formats.DecimalSeparator()), true));
    line("CurrencyString=" + OneLine("DataFormats.CurrencyString", formats.CurrencyString()));
    line("FourDigitYear=" + BoolStr(formats.FourDigitYear()));
    line("LeadingZerosInDate=" + BoolStr(formats.LeadingZerosInDate()));
    line("CustomDateTimeFormat=" +
         OneLine("DataFormats.CustomDateTimeFormat", formats.CustomDateTimeFormat()));
    line("BooleanTrue=" + OneLine("DataFormats.BooleanTrue", formats.BooleanTrue()));
    line("BooleanFalse=" + OneLine("DataFormats.BooleanFalse", formats.BooleanFalse()));
    line("UseRegionalSettings=" + BoolStr(formats.UseRegionalSettings()));

    for (const std::string& text : lines) WriteSpecLine(AStream, text);
}

void TTabulonBaseComponent::LoadSpecificationFromStream(platform::TStream& AStream) {
    platform::TStringList lines;
    lines.LoadFromStream(AStream);
    // Editors may put a UTF-8 byte-order mark in front of the first key, which would hide it.
    if (lines.Count() > 0 && lines.Strings(0).starts_with("\xEF\xBB\xBF")) lines.Put(0, lines.Strings(0).substr(3));
    const TSpecValues spec(lines);
    // A one-character setting takes the first character of its decoded value, when there is one.
    auto character = [this, &spec](const std::string& key, char current) {
        const std::string decoded = Translate(spec.Value(key), false);
        return decoded.empty() ? current : decoded.front();
    };

    SetFileName(spec.Value("SourceFileName"));
    SetTableName(spec.Value("TableName"));
    SetOptions(TQoOptions::FromMask(static_cast<std::uint16_t>(spec.Integer("Options", Options().Mask()))));
    SetExportIfEmpty(spec.Boolean("ExportIfEmpty"));
    SetAddTitle(spec.Boolean("AddTitle"));
    SetBlankIfZero(spec.Boolean("BlankIfZero"));
    SetSelectedRecord(spec.Boolean("SelectedRecord"));
    SetCharacterSet(spec.Enum("CharacterSet", CharacterSet(), 2));
    SetActionAfterExport(spec.Enum("ActionAfterExport", ActionAfterExport(), 3));
    if (spec.Has("TableType")) {
        const int type = platform::GetEnumValue(TypeInfoOf(TTableTypeExport{}), "te" + spec.Value("TableType"));
        if (type >= 0) SetTableType(static_cast<TTableTypeExport>(type));
    }

    TTabulonStyle& style = *ExportStyle();
    style.SetStyle(spec.Enum("Style", style.Style(), StyleCount));
    style.SetOddColor(spec.Integer("OddColor", style.OddColor()));
    style.SetEvenColor(spec.Integer("EvenColor", style.EvenColor()));
    SetLayout(spec.Enum("Layout", Layout(), 3));

    SendTo()->SetEMailRecipient(spec.Value("Recipient"));
    SendTo()->SetEMailSubject(spec.Value("Subject"));
    SendTo()->SetEMailOpenBeforeSend(spec.Boolean("OpenDialog"));

    TTbnColumns& columns = *GetColumns();
    columns.Clear();
    for (int n = 0;; ++n) {
        const std::string index = IntToStr(n);
        const std::string map = spec.Value("Map" + index);
        if (map.empty() || map == " = ") {
            if (n >= AlwaysProbedColumns) break;
            continue;
        }
        TTbnColumn& column = *columns.Add();
        if (const std::size_t separator = map.find(" = "); separator != std::string::npos) {
            column.SetFieldName(Trim(std::string_view(map).substr(0, separator)));
            column.Title()->SetCaption(Trim(std::string_view(map).substr(separator + 3)));
        } else {
            column.SetFieldName(Trim(map));
        }
        // A hidden column is stored without its title part.
        if (column.Title()->Caption().empty()) {
            column.Title()->SetCaption(column.FieldName());
            column.SetVisible(false);
        }
        platform::TAlignment alignment = column.Alignment();
        platform::TColor color = column.Color();
        StrToColumnAttrs(alignment, color, *column.Font(), spec.Value("Col" + index));
        column.SetAlignment(alignment);
        column.SetColor(color);
        TTbnColumnTitle& title = *column.Title();
        alignment = title.Alignment();
        color = title.Color();
        StrToColumnAttrs(alignment, color, *title.Font(), spec.Value("ColTitle" + index));
        title.SetAlignment(alignment);
        title.SetColor(color);
        column.SetWidth(spec.Integer("Width" + index, column.Width()));
    }

    // Lines follow one another from 0; the first missing index ends them.
    auto rebuild = [&spec](platform::TStrings& list, const std::string& key) {
        list.Clear();
        for (int n = 0;; ++n) {
            const std::string name = key + IntToStr(n);
            if (!spec.Has(name)) break;
            list.Add(spec.Value(name));
        }
    };
    rebuild(*GetHeader(), "Header");
    rebuild(*GetFooter(), "Footer");

    SetFieldDelimiter(character("FieldDelimiter", FieldDelimiter()));
    SetTextQualifier(character("TextQualifier", TextQualifier()));
    SetRecordSeparator(Translate(spec.Value("RecordSeparator"), false));
    SetFixed(spec.Boolean("Fixed"));

    TTbnDataFormats& formats = *DataFormats();
    formats.SetDateOrder(spec.Enum("DateOrder", formats.DateOrder(), 6));
    formats.SetDateSeparator(character("DateSeparator", formats.DateSeparator()));
    formats.SetTimeSeparator(character("TimeSeparator", formats.TimeSeparator()));
    formats.SetThousandSeparator(character("ThousandSeparator", formats.ThousandSeparator()));
    formats.SetDecimalSeparator(character("DecimalSeparator", formats.DecimalSeparator()));
    formats.SetCurrencyString(spec.Value("CurrencyString"));
    formats.SetFourDigitYear(spec.Boolean("FourDigitYear"));
    formats.SetLeadingZerosInDate(spec.Boolean("LeadingZerosInDate"));
    formats.SetCustomDateTimeFormat(spec.Value("CustomDateTimeFormat"));
    formats.SetUseRegionalSettings(spec.Boolean("UseRegionalSettings"));
    formats.SetBooleanTrue(spec.Value("BooleanTrue"));
    formats.SetBooleanFalse(spec.Value("BooleanFalse"));
}


}  // namespace tabulon
