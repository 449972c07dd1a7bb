// The free routines of the export library: names for temporary picture files, the OEM
// conversion of texts, the table name and selection list found through published properties,
// HTML entity replacement, field-type tests, space padding, and the library's About box. All
// are stateless and run on the calling thread.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "library/core/ExportDS.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Stream.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/forms/Application.h"
#include "platform/forms/Control.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TempFile.h"

namespace tabulon {

namespace {

// The extension of the kind of graphic the picture holds.
std::string GraphicExtension(const platform::TPicture* picture) {
    const platform::TGraphic* graphic = picture != nullptr ? picture->Graphic() : nullptr;
    if (const auto* metafile = dynamic_cast<const platform::TMetafile*>(graphic))
        return metafile->Enhanced() ? ".emf" : ".wmf";
    if (dynamic_cast<const platform::TIcon*>(graphic) != nullptr) return ".ico";
    return ".bmp";
}

// A fresh name "TBN<hex><extension>" in the temporary folder, created empty, exclusively and
// owner-only. The ".tmp" names the system hands out are held until a free name is found, so
// that no number comes back twice; they are all removed before the routine returns.
std::string ReserveTempName(const std::string& extension) {
    const std::string folder = platform::GetTempPath();
    std::vector<std::string> held;
    const auto release = [&held] {
        for (const std::string& name : held) platform::DeleteFile(name);
    };
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string temp;
        if (platform::GetTempFileName(folder, "TBN", 0, temp) == 0) break;
        held.push_back(temp);
        const std::string name = platform::ChangeFileExt(temp, extension);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
            release();
            return name;
        }
        if (errno != EEXIST) break;
    }
    release();
    throw platform::EInOutError("Cannot create a temporary file in " + folder);
}

// The code point of the UTF-8 sequence at `text[i]` and its length in bytes; an invalid or
// cut sequence is one byte of code point -1.
char32_t DecodeAt(std::string_view text, size_t i, size_t& length) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    length = 1;
    if (lead < 0x80) return lead;
    size_t count = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        count = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 3;
        value = lead & 0x07;
    } else {
        return static_cast<char32_t>(-1);
    }
    if (i + count >= text.size()) return static_cast<char32_t>(-1);
    for (size_t k = 1; k <= count; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return static_cast<char32_t>(-1);
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    length = count + 1;
    return value;
}

// The entity text of a character that HTML reserves or that the table names; null for others.
const char* EntityOf(char32_t c) {
    switch (c) {
        case U'\n': return "&car;";
        case U'\r': return "&ret;";
        case U'"': return "&quot;";
        case U'&': return "&amp;";
        case U'\'': return "&apos;";
        case U'<': return "&lt;";
        case U'>': return "&gt;";
        case U'|': return "&brvbar;";
        case U'\u2122': return "&trade;";  // 153 in the Western code page
        case U'\u00A9': return "&copy;";
        case U'\u00B0': return "&deg;";
        case U'\u00B1': return "&plusmn;";
        case U'\u00B6': return "&para;";
        default: return nullptr;
    }
}

// The characters that end a table name in an SQL text.
bool IsNameDelimiter(unsigned char c) {
    if (c <= 32) return true;
    switch (c) {
        case '"': case '\'': case '(': case ')': case ',': case '.': case '/': case ':': case ';':
        case '[': case '\\': case ']': case '`': case '{': case '}': return true;
        default: return false;
    }
}

}  // namespace

std::string GetFileNameByGraphic(const std::string& AFileName, int AIndex, const platform::TPicture* APicture) {
    const std::string extension = GraphicExtension(APicture);
    if (!AFileName.empty()) return platform::ExtractFilePath(AFileName) + "img" + platform::IntToStr(AIndex) + extension;
    return ReserveTempName(extension);
}

void SavePictureToTempFile(const platform::TPicture& APicture, const std::string& AFileName) {
    platform::TFileStream file(AFileName, platform::fmOpenWrite);
    if (const platform::TGraphic* graphic = APicture.Graphic()) graphic->SaveToStream(file);
}

std::string UECode(bool AEncode, const std::string& AText) {
    if (!AEncode) return {};
    return platform::CharToOem(AText);
}

platform::TObject* GetPropAsSelectedList(platform::TComponent* AComponent) {
    if (dynamic_cast<platform::TCustomControl*>(AComponent) == nullptr) return nullptr;
    const platform::TPropInfo* prop = platform::GetPropInfo(AComponent, "SelectedRows");
    if (prop == nullptr || prop->Kind() != platform::tkClass) return nullptr;
    return platform::GetObjectProp(AComponent, prop);
}

std::string TblName(platform::TDataSet* ADataSet) {
    if (ADataSet == nullptr) return {};
    std::string name;
    if (const platform::TPropInfo* prop = platform::GetPropInfo(ADataSet, "TableName");
        prop != nullptr && prop->Kind() == platform::tkString)
        name = platform::GetStrProp(ADataSet, prop);
    if (name.empty()) {
        const platform::TPropInfo* prop = platform::GetPropInfo(ADataSet, "SQL");
        const auto* sql = prop != nullptr && prop->Kind() == platform::tkClass
                              ? dynamic_cast<platform::TStrings*>(platform::GetObjectProp(ADataSet, prop))
                              : nullptr;
        std::string s = sql != nullptr ? sql->Text() : std::string();
        if (!s.empty()) {
            if (const size_t from = s.find("FROM "); from != std::string::npos) {
                s = s.substr(from + 5);
                if (!s.empty()) s.pop_back();
            }
            size_t end = 0;
            while (end < s.size() && !IsNameDelimiter(static_cast<unsigned char>(s[end]))) ++end;
            name = s.substr(0, end);
        }
    }
    if (const size_t dot = name.find('.'); dot != std::string::npos) name.erase(dot);
    return name;
}

std::string ReplaceHTMLSystemChars(const std::string& AText) {
    std::string out;
    out.reserve(AText.size());
    for (size_t i = 0; i < AText.size();) {
        size_t length = 1;
        const char32_t c = DecodeAt(AText, i, length);
        if (const char* entity = EntityOf(c))
            out += entity;
        else
            out.append(AText, i, length);
        i += length;
    }
    return out;
}

bool IsNumericField(const platform::TField* AField) {
    using namespace platform;
    switch (AField->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftAutoInc:
        case ftLargeint: return true;
        default: return false;
    }
}

bool IsStringField(const platform::TField* AField) {
    using namespace platform;
    switch (AField->DataType()) {
        case ftString:
        case ftMemo:
        case ftFmtMemo: return true;
        default: return AField->IsBlob();
    }
}

std::string PadLSpace(const std::string& AText, int AWidth) { return platform::Format("%*s", {AWidth, AText}); }

std::string PadRSpace(const std::string& AText, int AWidth) { return platform::Format("%-*s", {AWidth, AText}); }

void AboutTabulon() {
    static constexpr std::string_view Lines[] = {
        "Tabulon suite is a components for data export from any DataSet/DBGrid:",
        "  - TTabulonToXLS export into MS Excel file (without OLE!!)",
        "  - TTabulonToExcel export into MS Excel file (using OLE)",
        "  - TTabulonToWord export into MS Word document (using OLE)",
        "  - TTabulonToRTF export into RichText format",
        "  - TTabulonToAccess export into table of MS Access database (using DAO)",
        "  - TTabulonToHTML export into HTML file",
        "  - TTabulonToXML export into XML file",
        "  - TTabulonToText export into text file without BDE",
        "  - TTabulonToSYLK export into SYLK (Symbolic Link) file",
        "  - TTabulonToDIF export into DIF (Data Interchange Format) file",
        "  - TTabulonToWKS export into Lotus 1-2-3 spreadsheet",
        "  - TTabulonToQuattro export into QuattroPro spreadsheet",
        "  - TTabulonToBDE export into Paradox/DBase/ASCII",
        "  - TTabulonToSQL generate the SQL script with data dump",
        "  - TTabulonToClipboard copy a data into MS Windows Clipboard",
        "  - TTabulonToSPSS copy a data into SPSS data file",
        "  - TTabulonToPDF copy a data into Adobe Acrobat Document",
        "  - TTabulonToDataset copy a data into some other dataset",
        "",
        "  - TTabulonMonitor is a compound component for data exporting with user dialog possibility",
        "  - TTbnWizardDlg is a wizard dialog component for data exporting",
        "",
        "For technical information and support, please turn to the Tabulon project:",
        "  https://tabulon.example",
        "Questions and problem reports are answered there.",
    };
    std::string text;
    for (std::string_view line : Lines) {
        if (!text.empty()) text += "\r\n";
        text += line;
    }
    platform::Application->MessageBox(text, "About " + GeneratorVer, platform::MB_OK);
}

void TTbnCustomBaseComponent::AboutTbn() { AboutTabulon(); }

}  // namespace tabulon
