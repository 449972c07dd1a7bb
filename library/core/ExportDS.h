// The vocabulary that the whole export library shares: the enumerations and sets of the export
// settings, the event types, the unit globals (product label, row colour table, all formats),
// the four option objects that every export component owns (row colour style, statistics, data
// formats, mail settings) and TTbnCustomBaseComponent, the abstract export component that
// carries every setting that does not depend on where rows come from. It knows nothing of row
// sources or output files; the component with columns, row source and run derives from it, and
// every writer from that. Enumeration ordinals count from 0 in declared order; they are what
// specification files and dialogs store.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "library/engines/TbnEngine.h"
#include "platform/classes/Component.h"
#include "platform/classes/Persistent.h"
#include "platform/classes/Strings.h"
#include "platform/graphics/Color.h"
#include "platform/rtl/Set.h"

namespace platform {
class TField;
class TFont;
}  // namespace platform

namespace tabulon {

// Kind of output; each writer's constructor sets its own.
enum class TTableTypeExport {
    teParadox, teDBase, teText, teHTML, teXLS, teExcel, teWord, teSYLK, teDIF, teWKS,
    teQuattro, teSQL, teXML, teAccess, teClipboard, teRTF, teSPSS, tePDF, teLDIF
};
using enum TTableTypeExport;
PLATFORM_DECLARE_ENUM(TTableTypeExport);
inline constexpr int TableTypeCount = 19;
// Formats offered by the setup dialog.
using TExportFormatTypes = platform::TSet<TTableTypeExport>;

// Code page of the texts written; csASCII_MSDOS passes every text through the OEM conversion.
enum class TCharacterSet { csANSI_WINDOWS, csASCII_MSDOS };
using enum TCharacterSet;
PLATFORM_DECLARE_ENUM(TCharacterSet);

// Record layout of the cell writers.
enum class TTbnLayout { elColumnar, elReversedColumnar, elTabularForm };
using enum TTbnLayout;
PLATFORM_DECLARE_ENUM(TTbnLayout);

// Where the rows of a run come from.
enum class TColumnSource { csDBGrid, csDataSet, csDataEngine };
using enum TColumnSource;
PLATFORM_DECLARE_ENUM(TColumnSource);

// What happens to the finished file.
enum class TActionAfterExport { aeNone, aeOpenView, aeEMail };
using enum TActionAfterExport;
PLATFORM_DECLARE_ENUM(TActionAfterExport);

// Outcome of the last run.
enum class TTbnResult { erInProgress, erCompleted, erCanceled, erFailed };
using enum TTbnResult;
PLATFORM_DECLARE_ENUM(TTbnResult);

// Row colour style; index into arrStyleColor.
enum class TTbnStyle {
    esNormal, esPriceList, esMSMoney, esBrick, esDesert, esEggplant,
    esLilac, esMaple, esMarine, esRose, esSpruce, esWheat
};
using enum TTbnStyle;
PLATFORM_DECLARE_ENUM(TTbnStyle);
inline constexpr int StyleCount = 12;

// Order of month, day and year in a date format.
enum class TTbnDateOrder { doMDY, doDMY, doYMD, doYDM, doDYM, doMYD };
using enum TTbnDateOrder;
PLATFORM_DECLARE_ENUM(TTbnDateOrder);

// Switches of the run and of the writers; the element of ordinal n is bit 2^n of the 16-bit set
// (soFieldMask 1 ... soExportBlankValues $400). soExportBlankValues is read by nothing.
enum class TQoOption {
    soFieldMask, soShowMessage, soBlankRowAfterCaptions, soMergeData, soWaitCursor, soDisableControls,
    soUseFieldNameAsCaption, soColLines, soRowLines, soColorsFonts, soExportBlankValues
};
using enum TQoOption;
PLATFORM_DECLARE_ENUM(TQoOption);
using TQoOptions = platform::TSet<TQoOption, std::uint16_t>;
// soShowMessage, soWaitCursor, soDisableControls, soColLines, soRowLines: 434 ($1B2).
inline constexpr TQoOptions DefaultOptions = TQoOptions::FromMask(434);

// Events; every reference parameter carries the handler's answer back.
using TTbnBeforeRecordEvent = std::function<void(platform::TObject* Sender, bool& Accept)>;
using TTbnAfterRecordEvent = std::function<void(platform::TObject* Sender, bool& Abort)>;
using TGetCellParamsEvent =
    std::function<void(platform::TObject* Sender, platform::TField* Field, std::string& Text, platform::TFont* AFont,
                       platform::TAlignment& Alignment, platform::TColor& Background, TCellType& CellType)>;
using TTbnGetLanguageStringEvent = std::function<void(platform::TObject* Sender, int id, std::string& Text)>;
using TTbnGetNextSelected = std::function<void(platform::TObject* Sender, int Index, void*& Selected)>;
using TTbnGetSelectedCount = std::function<void(platform::TObject* Sender, int& Count)>;
using TTbnSpecificationEvent = std::function<void(platform::TObject* Sender, std::string& AFileName)>;
using TTbnGetFileName = std::function<void(platform::TObject* Sender, int CurFileNumber, std::string& AFileName)>;
using TTbnProgress = std::function<void(platform::TObject* Sender, int CurValue, int MaxValue, bool& Abort)>;

// The library's name and version: the initial KeyGenerator of every component and the caption
// of the About box. Writable, as every process-wide text of the library.
extern std::string GeneratorVer;

// Odd-row and even-row background of each style, indexed by TTbnStyle.
struct TStyleColors {
    platform::TColor Odd;
    platform::TColor Even;
};
inline constexpr std::array<TStyleColors, StyleCount> arrStyleColor = {{
    {platform::clWindow, platform::clWindow},  // esNormal
    {platform::cl3DLight, platform::clWindow}, // esPriceList
    {0xFFFBF0, platform::clWindow},            // esMSMoney
    {0xCFDFDF, 0xA0BFBF},                      // esBrick
    {0xB8CCD8, 0x688CA0},                      // esDesert
    {0xA8B090, 0x788058},                      // esEggplant
    {0xD8A8B0, 0xB05058},                      // esLilac
    {0xA8D8EB, 0x48A8C8},                      // esMaple
    {0xB8C088, 0x889048},                      // esMarine
    {0xB8B0D0, 0x7060A0},                      // esRose
    {0xA8C8A0, 0x689858},                      // esSpruce
    {0xA0E0E0, 0x40BCC0},                      // esWheat
}};

// Every table type.
inline constexpr TExportFormatTypes AllFormats = TExportFormatTypes::FromMask((1u << TableTypeCount) - 1);

// A code-page label that nothing in the library reads.
inline constexpr std::string_view CharSet = "db866ru0";

// Row colour style (ExportStyle). A new style is esNormal with both colours 0 (black); esNormal
// ignores its colours.
class TTabulonStyle : public platform::TPersistent {
    PLATFORM_CLASS(TTabulonStyle, platform::TPersistent)
public:
    TTabulonStyle() = default;

    TTbnStyle Style() const { return FStyle; }
    // Another style than the current one is stored and loads its colours from arrStyleColor;
    // the current style again changes nothing, so colours set by hand stay.
    void SetStyle(TTbnStyle value);
    platform::TColor OddColor() const { return FOddColor; }
    void SetOddColor(platform::TColor value) { FOddColor = value; }
    platform::TColor EvenColor() const { return FEvenColor; }
    void SetEvenColor(platform::TColor value) { FEvenColor = value; }

    // From another TTabulonStyle: the style through SetStyle, then its colours (which win).
    // Anything else raises the platform's assignment error and changes nothing.
    void Assign(const platform::TPersistent* source) override;

private:
    TTbnStyle FStyle = esNormal;
    platform::TColor FOddColor = 0;
    platform::TColor FEvenColor = 0;
};

// Statistics of the last run (Statistic).
class TTbnStatistic : public platform::TPersistent {
    PLATFORM_CLASS(TTbnStatistic, platform::TPersistent)
public:
    TTbnStatistic() = default;

    int TotalCount() const { return FTotalCount; }
    void SetTotalCount(int value) { FTotalCount = value; }
    // Never stored; nothing counts errors, Assign copies it.
    int TotalErrors() const { return FTotalErrors; }
    void SetTotalErrors(int value) { FTotalErrors = value; }
    // The progress window is updated every UpdateStep records.
    int UpdateStep() const { return FUpdateStep; }
    void SetUpdateStep(int value) { FUpdateStep = value; }
    TTbnResult Result() const { return FResult; }
    void SetResult(TTbnResult value) { FResult = value; }

    // From another TTbnStatistic: every field. Anything else raises as TPersistent does.
    void Assign(const platform::TPersistent* source) override;

private:
    int FTotalCount = 0;
    int FTotalErrors = 0;
    int FUpdateStep = 1;
    TTbnResult FResult = erInProgress;
};

// Date, time, number and boolean formats of a component (DataFormats). A separator #0 means no
// separator. A new object is all zero and empty; the component fills it from the process-wide
// settings and sets the boolean texts.
class TTbnDataFormats : public platform::TPersistent {
    PLATFORM_CLASS(TTbnDataFormats, platform::TPersistent)
public:
    TTbnDataFormats() = default;

    TTbnDateOrder DateOrder() const { return FDateOrder; }
    void SetDateOrder(TTbnDateOrder value) { FDateOrder = value; }
    char DateSeparator() const { return FDateSeparator; }
    void SetDateSeparator(char value) { FDateSeparator = value; }
    char TimeSeparator() const { return FTimeSeparator; }
    void SetTimeSeparator(char value) { FTimeSeparator = value; }
    bool FourDigitYear() const { return FFourDigitYear; }
    void SetFourDigitYear(bool value) { FFourDigitYear = value; }
    bool LeadingZerosInDate() const { return FLeadingZerosInDate; }
    void SetLeadingZerosInDate(bool value) { FLeadingZerosInDate = value; }
    char ThousandSeparator() const { return FThousandSeparator; }
    void SetThousandSeparator(char value) { FThousandSeparator = value; }
    char DecimalSeparator() const { return FDecimalSeparator; }
    void SetDecimalSeparator(char value) { FDecimalSeparator = value; }
    const std::string& CurrencyString() const { return FCurrencyString; }
    void SetCurrencyString(const std::string& value) { FCurrencyString = value; }
    const std::string& CustomDateTimeFormat() const { return FCustomDateTimeFormat; }
    void SetCustomDateTimeFormat(const std::string& value) { FCustomDateTimeFormat = value; }
    const std::string& BooleanTrue() const { return FBooleanTrue; }
    void SetBooleanTrue(const std::string& value) { FBooleanTrue = value; }
    const std::string& BooleanFalse() const { return FBooleanFalse; }
    void SetBooleanFalse(const std::string& value) { FBooleanFalse = value; }
    bool UseRegionalSettings() const { return FUseRegionalSettings; }
    void SetUseRegionalSettings(bool value) { FUseRegionalSettings = value; }

    // Copies the process-wide format settings (platform::FormatSettings, as formatting reads
    // them now): separators and currency string; FourDigitYear when ShortDateFormat holds
    // "yyyy", LeadingZerosInDate when it holds "dd" (case-sensitive). DateOrder becomes doMDY
    // whatever the system's order; CustomDateTimeFormat is emptied. The boolean texts and
    // UseRegionalSettings stay.
    void LoadRegionalSettings();
    // `separator` as a one-character string; empty for #0.
    std::string GetDTSeparator(char separator) const;
    // The date pattern: CustomDateTimeFormat in upper case when set; otherwise the month "M",
    // day "D" and year "Y" parts in DateOrder joined by the date separator, each part doubled
    // with LeadingZerosInDate and the year filled to "YYYY" with FourDigitYear.
    std::string GetDateFormat() const;
    // "HH", "NN" and "SS" joined by the time separator.
    std::string GetTimeFormat() const;
    // GetDateFormat + " " + GetTimeFormat.
    std::string GetDateTimeFormat() const;

    // From another TTbnDataFormats: every field. Anything else raises as TPersistent does.
    void Assign(const platform::TPersistent* source) override;

private:
    // One date part: `letter`, twice with LeadingZerosInDate; a year filled to four letters with
    // FourDigitYear.
    std::string DatePart(char letter) const;

    TTbnDateOrder FDateOrder = doMDY;
    char FDateSeparator = '\0';
    char FTimeSeparator = '\0';
    bool FFourDigitYear = false;
    bool FLeadingZerosInDate = false;
    char FThousandSeparator = '\0';
    char FDecimalSeparator = '\0';
    std::string FCurrencyString;
    std::string FCustomDateTimeFormat;
    std::string FBooleanTrue;
    std::string FBooleanFalse;
    bool FUseRegionalSettings = false;
};

// Mail settings (SendTo).
class TTbnSendTo : public platform::TPersistent {
    PLATFORM_CLASS(TTbnSendTo, platform::TPersistent)
public:
    TTbnSendTo() = default;

    const std::string& EMailRecipient() const { return FEMailRecipient; }
    void SetEMailRecipient(const std::string& value) { FEMailRecipient = value; }
    const std::string& EMailSubject() const { return FEMailSubject; }
    void SetEMailSubject(const std::string& value) { FEMailSubject = value; }
    const std::string& EMailBody() const { return FEMailBody; }
    void SetEMailBody(const std::string& value) { FEMailBody = value; }
    // Show the mail program's compose window before sending.
    bool EMailOpenBeforeSend() const { return FEMailOpenBeforeSend; }
    void SetEMailOpenBeforeSend(bool value) { FEMailOpenBeforeSend = value; }

    // From another TTbnSendTo: every field. Anything else raises as TPersistent does.
    void Assign(const platform::TPersistent* source) override;

private:
    std::string FEMailRecipient;
    std::string FEMailSubject;
    std::string FEMailBody;
    bool FEMailOpenBeforeSend = true;
};

// The abstract export component: options, header and footer lines, formats, colour style, mail
// settings, statistics, language strings and the record, cell and progress events. The owned
// option objects and lists are never replaced; their setters copy into them.
//
// Published here: About, Options, RightToLeft, SelectedRecord, KeyGenerator, AnimatedStatus,
// BlankIfZero, DataFormats, SendTo, ExportIfEmpty, OnBeforeRecord, OnAfterRecord,
// OnGetLanguageString, OnBeforeExecute, OnAfterExecute, OnGetFileName, OnProgress, Statistic.
// CharacterSet, RowsPerFile, AddTitle, Header, Footer, ExportStyle, OnGetCellParams and
// TableName are settings of every component that the writers publish where they use them.
class TTbnCustomBaseComponent : public platform::TComponent {
    PLATFORM_CLASS(TTbnCustomBaseComponent, platform::TComponent)
public:
    // Defaults: Options 434, AnimatedStatus and ExportIfEmpty True, KeyGenerator GeneratorVer,
    // tab as field delimiter, CR LF as record separator, no text qualifier, teParadox; the data
    // formats from the process-wide settings with "True" and "False" as boolean texts.
    explicit TTbnCustomBaseComponent(platform::TComponent* AOwner);
    ~TTbnCustomBaseComponent() override;

    // From another TTbnCustomBaseComponent: every setting and handler but About and
    // ExportIfEmpty, TableType through SetTableType. Any other source raises the platform's
    // assignment error and changes nothing.
    void Assign(const platform::TPersistent* source) override;

    // Stores TableType.
    virtual void SetTableType(TTableTypeExport value);
    // Layout of the mapping section of specification files; 0.
    virtual int MappingVersion() const;
    // The whole output of a writer; nothing here.
    virtual void Prepare();
    // The text of `field`'s value: AsString; with soFieldMask the boolean texts of DataFormats
    // for a boolean field and DisplayText for any other. With BlankIfZero, empty for a zero
    // number or date and for any other field without a value. Empty without a field; errors of
    // the field's getters pass through.
    virtual std::string GetFieldStr(const platform::TField* field) const;
    // Default extension of the output file: ".EXP".
    virtual std::string Extension() const;

    // The cell type of `field`'s value by GetValueType; ctString without a field.
    TCellType GetFieldType(const platform::TField* field, bool blankIfZero) const;
    // The background of data row `row` (1-based): unchanged for esNormal, else the style's odd
    // colour for odd rows and its even colour for the others.
    void AssignStyle(int row, platform::TColor& color) const;
    // The 1-based row where data begins: after the header lines, the title row (AddTitle) and
    // the blank row after it (soBlankRowAfterCaptions, only with AddTitle).
    int GetTitleRowCount() const;
    // The text of language id `id` (empty for an id without one), then whatever
    // OnGetLanguageString leaves in it, the empty text included; the handler is asked for every
    // id. Raises nothing of its own.
    std::string GetLanguageString(int id);

    // Reads empty; whatever is set is discarded. Never stored.
    std::string About() const { return {}; }
    void SetAbout(const std::string&) {}
    // The About box, the mail sender and the hexadecimal translation of specification files
    // are not built into the library yet: each raises EInvalidOperation "<name> is not
    // available" and does nothing else.
    void AboutTbn();
    // Will mail `fileName` as an attachment (an empty `text`), or `text` after the body without
    // an attachment; 0 on success, else an error code.
    int SendMail(const std::string& fileName, const std::string& text);
    // Will give `text` as upper-case hexadecimal digit pairs (`encode`), or the characters of
    // such pairs.
    std::string Translate(const std::string& text, bool encode) const;

    TQoOptions Options() const { return FOptions; }
    void SetOptions(TQoOptions value) { FOptions = value; }
    TCharacterSet CharacterSet() const { return FCharacterSet; }
    void SetCharacterSet(TCharacterSet value) { FCharacterSet = value; }
    // Records per output file of the cell writers; 0: one file.
    int RowsPerFile() const { return FRowsPerFile; }
    void SetRowsPerFile(int value) { FRowsPerFile = value; }
    bool RightToLeft() const { return FRightToLeft; }
    void SetRightToLeft(bool value) { FRightToLeft = value; }
    bool SelectedRecord() const { return FSelectedRecord; }
    void SetSelectedRecord(bool value) { FSelectedRecord = value; }
    bool AddTitle() const { return FAddTitle; }
    void SetAddTitle(bool value) { FAddTitle = value; }
    // Label of the run: progress caption, default mail subject, sheet name.
    const std::string& KeyGenerator() const { return FKeyGenerator; }
    void SetKeyGenerator(const std::string& value) { FKeyGenerator = value; }
    bool AnimatedStatus() const { return FAnimatedStatus; }
    void SetAnimatedStatus(bool value) { FAnimatedStatus = value; }
    bool BlankIfZero() const { return FBlankIfZero; }
    void SetBlankIfZero(bool value) { FBlankIfZero = value; }
    platform::TStrings* GetHeader() const { return FHeader.get(); }
    // Copies the lines of `value` (null raises the assignment error).
    void SetHeader(platform::TStrings* value);
    platform::TStrings* GetFooter() const { return FFooter.get(); }
    void SetFooter(platform::TStrings* value);
    TTabulonStyle* ExportStyle() const { return FExportStyle.get(); }
    // Copies `value` into the owned style (null raises the assignment error).
    void SetExportStyle(TTabulonStyle* value);
    // Filled in place; there is no setter.
    TTbnDataFormats* DataFormats() const { return FDataFormats.get(); }
    TTbnSendTo* SendTo() const { return FSendTo.get(); }
    // Copies `value` into the owned mail settings (null raises the assignment error).
    void SetSendTo(TTbnSendTo* value);
    // With False a source without rows produces no output from the cell writers.
    bool ExportIfEmpty() const { return FExportIfEmpty; }
    void SetExportIfEmpty(bool value) { FExportIfEmpty = value; }
    // Text-format settings, saved and loaded by specification files.
    char FieldDelimiter() const { return FFieldDelimiter; }
    void SetFieldDelimiter(char value) { FFieldDelimiter = value; }
    char TextQualifier() const { return FTextQualifier; }
    void SetTextQualifier(char value) { FTextQualifier = value; }
    const std::string& RecordSeparator() const { return FRecordSeparator; }
    void SetRecordSeparator(const std::string& value) { FRecordSeparator = value; }
    bool Fixed() const { return FFixed; }
    void SetFixed(bool value) { FFixed = value; }
    // Name of the target table of the database-file writer.
    const std::string& TableName() const { return FTableName; }
    void SetTableName(const std::string& value) { FTableName = value; }
    TTableTypeExport TableType() const { return FTableType; }
    // Filled in place; there is no setter.
    TTbnStatistic* Statistic() const { return FStatistic.get(); }

    const TTbnBeforeRecordEvent& OnBeforeRecord() const { return FOnBeforeRecord; }
    void SetOnBeforeRecord(TTbnBeforeRecordEvent handler) { FOnBeforeRecord = std::move(handler); }
    const TTbnAfterRecordEvent& OnAfterRecord() const { return FOnAfterRecord; }
    void SetOnAfterRecord(TTbnAfterRecordEvent handler) { FOnAfterRecord = std::move(handler); }
    const TGetCellParamsEvent& OnGetCellParams() const { return FOnGetCellParams; }
    void SetOnGetCellParams(TGetCellParamsEvent handler) { FOnGetCellParams = std::move(handler); }
    const TTbnGetLanguageStringEvent& OnGetLanguageString() const { return FOnGetLanguageString; }
    void SetOnGetLanguageString(TTbnGetLanguageStringEvent handler) { FOnGetLanguageString = std::move(handler); }
    const platform::TNotifyEvent& OnBeforeExecute() const { return FOnBeforeExecute; }
    void SetOnBeforeExecute(platform::TNotifyEvent handler) { FOnBeforeExecute = std::move(handler); }
    const platform::TNotifyEvent& OnAfterExecute() const { return FOnAfterExecute; }
    void SetOnAfterExecute(platform::TNotifyEvent handler) { FOnAfterExecute = std::move(handler); }
    const TTbnGetFileName& OnGetFileName() const { return FOnGetFileName; }
    void SetOnGetFileName(TTbnGetFileName handler) { FOnGetFileName = std::move(handler); }
    const TTbnProgress& OnProgress() const { return FOnProgress; }
    void SetOnProgress(TTbnProgress handler) { FOnProgress = std::move(handler); }

private:
    TQoOptions FOptions = DefaultOptions;
    TCharacterSet FCharacterSet = csANSI_WINDOWS;
    int FRowsPerFile = 0;
    bool FRightToLeft = false;
    bool FSelectedRecord = false;
    bool FAddTitle = false;
    std::string FKeyGenerator;
    bool FAnimatedStatus = true;
    bool FBlankIfZero = false;
    std::unique_ptr<platform::TStringList> FHeader;
    std::unique_ptr<platform::TStringList> FFooter;
    std::unique_ptr<TTabulonStyle> FExportStyle;
    std::unique_ptr<TTbnDataFormats> FDataFormats;
    std::unique_ptr<TTbnSendTo> FSendTo;
    bool FExportIfEmpty = true;
    TTbnBeforeRecordEvent FOnBeforeRecord;
    TTbnAfterRecordEvent FOnAfterRecord;
    TGetCellParamsEvent FOnGetCellParams;
    TTbnGetLanguageStringEvent FOnGetLanguageString;
    platform::TNotifyEvent FOnBeforeExecute;
    platform::TNotifyEvent FOnAfterExecute;
    TTbnGetFileName FOnGetFileName;
    TTbnProgress FOnProgress;
    char FFieldDelimiter = '\t';
    char FTextQualifier = '\0';
    std::string FRecordSeparator = "\r\n";
    bool FFixed = false;
    std::string FTableName;
    TTableTypeExport FTableType = teParadox;
    std::unique_ptr<TTbnStatistic> FStatistic;
};

}  // namespace tabulon
