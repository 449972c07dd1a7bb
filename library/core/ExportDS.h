// The vocabulary that the whole export library shares: the enumerations and sets of the export
// settings, the event types, the unit globals (product label, row colour table, all formats),
// the four option objects that every export component owns (row colour style, statistics, data
// formats, mail settings), TTbnCustomBaseComponent, the abstract export component that carries
// every setting that does not depend on where rows come from, and TTabulonBaseComponent, which
// adds the columns, the row source, the output file and the export run; every writer derives
// from it. Enumeration ordinals count from 0 in declared order; they are what specification
// files and dialogs store.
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
class TCustomControl;
class TStream;
class TDataSet;
class TField;
class TFont;
class TPicture;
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
    // Shows the library's About box (AboutTabulon).
    void AboutTbn();
    // Mails `fileName` as an attachment (an empty `text`), or `text` after the body without an
    // attachment, through the mail module "MAPI32.DLL" loaded for the moment of sending; the
    // compose window opens with EMailOpenBeforeSend or without a recipient. Returns 0 on
    // success, -1 when the module cannot be loaded, else the mail code; a failure is shown as
    // "<code> Error sending mail" with soShowMessage. Nothing else of the component changes.
    int SendMail(const std::string& fileName, const std::string& text);
    // With `encode`, every byte of `text` as two upper-case hexadecimal digits; otherwise the
    // bytes of such pairs (either case), a lone last digit dropped. A pair that is no
    // hexadecimal number raises EConvertError "'$<pair>' is not a valid integer value".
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

class TfrmTbnProcess;

// The export component that every writer derives from: the output columns, the row source (a
// data-aware grid, a dataset or an engine the application supplies), the output file and the
// run. Execute frames the writer's Prepare between a before phase and an after phase:
//
//   idle --Execute--> before phase --> Prepare (writing) --> after phase --> idle
//                         |                 |   \--Cancel / Abort: canceled, goes on to the after phase
//                         \-- raises -------+--> failed (Execute reports it) --> after phase
//
// The before phase (InternalBeforeProcess) chooses the engine, counts the records, swaps the
// five process-wide format settings for the component's, disables the source's controls, shows
// the wait cursor and the progress window and lets the engine fill empty Columns. The after
// phase (InternalAfterProcess) records the outcome, reports it, hands the file to AfterExport
// and undoes exactly the steps of its own before phase that were completed. A run never leaves
// the process with the component's format settings, a disabled source or the wait cursor.
//
// Published here: DBGrid, DataSet, DataEngine, ColumnSource (always stored), OnGetNextSelected,
// OnGetSelectedCount, the four specification events, SpecificationDir and Columns.
// ActionAfterExport, FileName and Layout are published by the writers that use them.
class TTabulonBaseComponent : public TTbnCustomBaseComponent {
    PLATFORM_CLASS(TTabulonBaseComponent, TTbnCustomBaseComponent)
public:
    // FileName starts as the program's folder + "Tabulon" + ".EXP"; a writer names its own
    // extension through the protected constructor.
    explicit TTabulonBaseComponent(platform::TComponent* AOwner);
    // Closes a progress window still open, then frees Columns.
    ~TTabulonBaseComponent() override;

    // The default file extension of a table type, with its dot ("" for teClipboard and any
    // value outside the type).
    static std::string GetDefExt(TTableTypeExport value);
    // With a non-empty FileName, gives it the new type's extension; then stores the type.
    void SetTableType(TTableTypeExport value) override;
    // The base settings, then from another TTabulonBaseComponent: ActionAfterExport, FileName,
    // the columns, the three sources (through their setters), ColumnSource, the selection and
    // specification handlers, Layout and ExportIfEmpty; never SpecificationDir.
    void Assign(const platform::TPersistent* source) override;

    // One run (see above). A failure of the platform's exception family is recorded as erFailed
    // and, with soShowMessage, shown in one box; Execute then returns normally. Any other error
    // is recorded as erFailed too and passes on to the caller after the after phase. A call
    // while a run of this component is in progress (from a handler run by the run's own pumping
    // of the event queue) raises EInvalidOperation before touching anything, and the running
    // export goes on undisturbed.
    void Execute();

    // Specification files: the settings as a text of sections and key=value lines, each
    // ending with CR LF. SaveSpecificationToStream writes the whole text at the stream's
    // position (stream errors pass on, the lines written until then stay);
    // LoadSpecificationFromStream reads from the position to the end and applies the text
    // setting by setting, with no rollback: a key is found in its first line, without regard
    // to case; a missing or unreadable number keeps the setting (so does one outside its
    // enumeration or range); Columns, Header, Footer and the texts are replaced as a whole.
    // A known TableType goes through SetTableType, which gives the FileName just read the
    // type's extension. A bad hex pair raises Translate's error, later settings unread.
    void SaveSpecificationToStream(platform::TStream& AStream, const std::string& ASpecName);
    void LoadSpecificationFromStream(platform::TStream& AStream);
    // With AShowDialog the save-specification dialog lets the user edit both names first (OK
    // takes them; any other end keeps those passed in). With both names non-empty:
    // OnBeforeSaveSpecification (which may change the file name), the text made in full, the
    // file created ("Cannot create file %s") and written in one write, then
    // OnAfterSaveSpecification. Otherwise nothing happens.
    void SaveSpecification(const std::string& ASpecName, const std::string& AFileName, bool AShowDialog);
    // With an empty name asks for one in the open dialog. For an existing file:
    // OnBeforeLoadSpecification (which may change the name), the file read with writers shut
    // out ("Cannot open file %s"), then OnAfterLoadSpecification. Otherwise nothing happens.
    void LoadSpecification(const std::string& AFileName);

    // The dataset behind the rows: the run's dataset engine's, else DataSet for csDataSet,
    // else the grid's dataset; null when there is none.
    platform::TDataSet* GetDS() const;
    // The bookmark of the Index-th selected row: OnGetNextSelected's answer, else the grid's
    // selection (a plain data-aware grid only; an index outside it raises the list's error),
    // else null.
    void* GetNextSelected(int Index);
    // The number of selected rows, in the same order of sources; 0 without one.
    int GetSelectedCount();

    TActionAfterExport ActionAfterExport() const { return FActionAfterExport; }
    void SetActionAfterExport(TActionAfterExport value) { FActionAfterExport = value; }
    platform::TCustomControl* GetDBGrid() const { return FDBGrid; }
    // Null clears it; another control must be a grid that the engines can read, else the
    // library's "Assigned DBGrid (%s) is not a supported type" is raised and nothing changes.
    void SetDBGrid(platform::TCustomControl* value);
    platform::TDataSet* GetDataSet() const { return FDataSet; }
    void SetDataSet(platform::TDataSet* value);
    TTbnCustomDataEngine* GetDataEngine() const { return FDataEngine; }
    void SetDataEngine(TTbnCustomDataEngine* value);
    TColumnSource ColumnSource() const { return FColumnSource; }
    void SetColumnSource(TColumnSource value) { FColumnSource = value; }
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& value) { FFileName = value; }
    const std::string& SpecificationDir() const { return FSpecificationDir; }
    void SetSpecificationDir(const std::string& value) { FSpecificationDir = value; }
    TTbnColumns* GetColumns() const { return FColumns.get(); }
    // Copies the columns of `value` (null raises the assignment error).
    void SetColumns(TTbnColumns* value);
    TTbnLayout Layout() const { return FLayout; }
    void SetLayout(TTbnLayout value) { FLayout = value; }

    const TTbnGetNextSelected& OnGetNextSelected() const { return FOnGetNextSelected; }
    void SetOnGetNextSelected(TTbnGetNextSelected handler) { FOnGetNextSelected = std::move(handler); }
    const TTbnGetSelectedCount& OnGetSelectedCount() const { return FOnGetSelectedCount; }
    void SetOnGetSelectedCount(TTbnGetSelectedCount handler) { FOnGetSelectedCount = std::move(handler); }
    const TTbnSpecificationEvent& OnBeforeLoadSpecification() const { return FOnBeforeLoadSpecification; }
    void SetOnBeforeLoadSpecification(TTbnSpecificationEvent h) { FOnBeforeLoadSpecification = std::move(h); }
    const TTbnSpecificationEvent& OnAfterLoadSpecification() const { return FOnAfterLoadSpecification; }
    void SetOnAfterLoadSpecification(TTbnSpecificationEvent h) { FOnAfterLoadSpecification = std::move(h); }
    const TTbnSpecificationEvent& OnBeforeSaveSpecification() const { return FOnBeforeSaveSpecification; }
    void SetOnBeforeSaveSpecification(TTbnSpecificationEvent h) { FOnBeforeSaveSpecification = std::move(h); }
    const TTbnSpecificationEvent& OnAfterSaveSpecification() const { return FOnAfterSaveSpecification; }
    void SetOnAfterSaveSpecification(TTbnSpecificationEvent h) { FOnAfterSaveSpecification = std::move(h); }

protected:
    // As the public constructor, with `extension` (what the writer's Extension returns) ending
    // the default FileName.
    TTabulonBaseComponent(platform::TComponent* AOwner, std::string_view extension);

    // Chooses the run's engine by ColumnSource into FSourceEngine: a grid or dataset engine
    // made and owned here, or the borrowed DataEngine; raises "Property %s is not specified."
    // for a missing source. Sets the engine's SelectedRecord from the component's.
    virtual void CreateSourceDataEngine();
    // Frees an engine that CreateSourceDataEngine made; FSourceEngine becomes null.
    virtual void DestroySourceDataEngine();
    // The before phase (see above); a step that raises leaves the later ones undone.
    virtual void InternalBeforeProcess();
    // The after phase (see above). The undo steps run even when a handler raises in an earlier
    // step; the first such error is raised again at the end.
    virtual void InternalAfterProcess();
    // What ActionAfterExport asks of the finished file; called after every run that did not
    // fail: aeOpenView opens FileName with the desktop's program for it, aeEMail mails it
    // (SendMail); neither result is looked at.
    virtual void AfterExport();

    // Opens the progress window (closing an earlier one) with its caption, status text, Cancel
    // caption and bar range; the bar shows only for a range other than 0..0. Clears the
    // component's cancel flag. A window that cannot be made is reported in an error box and the
    // run goes on without one: False.
    bool CreateProgressDlg(const std::string& ACaption, const std::string& AText, const std::string& ACancelCaption,
                           int AMin, int AMax, int APosition);
    // With a positive UpdateStep, a value that is no multiple of it changes nothing (True).
    // Otherwise the status line reads "<text> (<current>/<max>)" and the bar moves; the window
    // repaints and the event queue is pumped at the first update, at the bar's end and at most
    // a display frame (20 ms) after the last time: True; False without a window.
    bool UpdateProgressDlg(const std::string& AText, int ACurrent);
    // Closes and frees the window; False when there was none or freeing it failed.
    bool DestroyProgressDlg();
    // The run's cancel state: the window's flag while a window exists, else the component's.
    bool ProgressCanceled() const;
    void SetProgressCanceled(bool value);
    // The record loop of a writer that walks the run's engine itself: DisableControls,
    // SavePosition, First and the statistic's count from 0; then, until Eof or a cancel, per
    // record: the progress update, OnBeforeRecord and, for an accepted record, OnProgress (an
    // Abort cancels), the count and WriteRecord; then Next, AfterNext and OnAfterRecord (an Abort
    // cancels). The engine gets its position and its controls back also when a record fails,
    // its controls even when the position cannot be restored.
    void RunRecordLoop(const std::function<void()>& WriteRecord, const std::function<void()>& AfterNext = nullptr);

    void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;

    // Whether a run of this component is in progress; a writer that runs the phases itself
    // (outside Execute) marks its run here, so that Execute and the writer refuse a second one.
    bool RunInProgress() const { return FExecuting; }
    void SetRunInProgress(bool value) { FExecuting = value; }

    // Run state, read by the writers.
    int FVisibleColumnCount = 0;
    int FRecordCount = 0;
    bool FColumnsDefined = false;
    bool FFinalAbort = false;
    char FSavedDecimalSeparator = '\0';
    char FSavedDateSeparator = '\0';
    char FSavedTimeSeparator = '\0';
    char FSavedThousandSeparator = '\0';
    std::string FSavedCurrencyString;
    bool FCanceled = false;
    TfrmTbnProcess* FProgressForm = nullptr;
    bool FIsWWGrid = false;
    bool FIsAdvGrid = false;
    TTbnCustomDataEngine* FSourceEngine = nullptr;

private:
    // Which steps of the current run's before phase were completed, so that the after phase
    // undoes those and no others.
    struct TRunSteps {
        bool EngineOwned = false;     // FSourceEngine was made here
        bool FormatsSwapped = false;
        bool ControlsDisabled = false;
        bool CursorShown = false;
        bool WindowShown = false;     // the progress window was made and shown
        bool ColumnsFilled = false;   // the engine was asked to fill the empty Columns
    };

    TActionAfterExport FActionAfterExport = aeNone;
    platform::TCustomControl* FDBGrid = nullptr;
    platform::TDataSet* FDataSet = nullptr;
    TTbnCustomDataEngine* FDataEngine = nullptr;
    TColumnSource FColumnSource = csDBGrid;
    std::string FFileName;
    TTbnGetNextSelected FOnGetNextSelected;
    TTbnGetSelectedCount FOnGetSelectedCount;
    TTbnSpecificationEvent FOnBeforeLoadSpecification;
    TTbnSpecificationEvent FOnAfterLoadSpecification;
    TTbnSpecificationEvent FOnBeforeSaveSpecification;
    TTbnSpecificationEvent FOnAfterSaveSpecification;
    std::string FSpecificationDir;
    std::unique_ptr<TTbnColumns> FColumns;
    TTbnLayout FLayout = elColumnar;
    TRunSteps FSteps;
    bool FExecuting = false;
};

// The message of a nested Execute on a component whose run is in progress.
extern std::string strExportInProgress;

// Free routines of the library, for the writers and for applications.

// The file name for a picture on its way into a document: with a base name, its folder +
// "img" + AIndex; with an empty one, a fresh name "TBN<hex>" in the temporary folder, created
// empty, exclusively and readable by the owner only, so that no other process can take it
// before the caller saves the picture there (the caller deletes it afterwards). Either gets
// the extension of the picture's graphic: ".emf" or ".wmf" for a metafile, ".ico" for an
// icon, ".bmp" for a bitmap, anything else and an empty or null picture. The picture is only
// looked at. Raises EInOutError when no temporary file can be made.
std::string GetFileNameByGraphic(const std::string& AFileName, int AIndex, const platform::TPicture* APicture);
// Writes the picture's graphic into the file `AFileName` that GetFileNameByGraphic reserved in
// the temporary folder, keeping its owner-only rights. The file lives only until the caller
// deletes it, so it is neither flushed to the disk nor renamed into place, as a saved picture
// is. An empty picture leaves the file empty. Raises EFOpenError or EWriteError.
void SavePictureToTempFile(const platform::TPicture& APicture, const std::string& AFileName);
// With True, the text in the OEM code page (CharToOem): one byte per character, so as many
// bytes as the text has characters. With False, the empty text.
std::string UECode(bool AEncode, const std::string& AText);
// The object held by the published class property "SelectedRows" of a custom control; null
// for anything else and for null.
platform::TObject* GetPropAsSelectedList(platform::TComponent* AComponent);
// The table behind a dataset: its published TableName, else the first name after "FROM " in
// its published SQL list (or the text's first word when "FROM " is missing), cut before the
// first "."; empty for null.
std::string TblName(platform::TDataSet* ADataSet);
// The text with line breaks, quotes, "&", "<", ">", "|" and the signs for trade mark,
// copyright, degree, plus-minus and pilcrow replaced by their entity texts.
std::string ReplaceHTMLSystemChars(const std::string& AText);
// Whether the field's data type is one of the integer, floating, currency and BCD types.
bool IsNumericField(const platform::TField* AField);
// Whether the field holds a string, a memo or a blob of any kind.
bool IsStringField(const platform::TField* AField);
// The text right-justified (PadLSpace) or left-justified (PadRSpace) in `AWidth` characters,
// padded with spaces; a longer text comes back unchanged.
std::string PadLSpace(const std::string& AText, int AWidth);
std::string PadRSpace(const std::string& AText, int AWidth);
// Shows the library's About box: the application's message box with an OK button, captioned
// "About " + GeneratorVer.
void AboutTabulon();

// Asks the user, in the modal export setup dialog, for the format (one of AFormats), the output
// file, the character set, the field delimiter (#0 for none) and four switches; the dialog's
// texts come from AComponent's GetLanguageString (the language table itself when it is null),
// so that its OnGetLanguageString applies. True when the dialog closed with OK: only then are
// the by-reference parameters written (ASelectedRecord 1 for the selected records only, else
// 0). An empty AFormats gives False without a dialog; an error on the way, the component's
// handler's included, passes on with nothing written and the dialog gone.
bool SetExportParam(TTabulonBaseComponent* AComponent, std::string& AFileName, std::string& ATableName,
                    TTableTypeExport& ATableType, TCharacterSet& ACharacterSet, char& ADelimiter, bool& AAddTitle,
                    bool& AFixed, bool& ABlankIfZero, int& ASelectedRecord, TExportFormatTypes AFormats);

}  // namespace tabulon
