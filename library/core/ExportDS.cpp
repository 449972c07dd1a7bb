// The export library's shared types and the abstract export component: its defaults, its copy,
// value texts and cell types of fields, row colours, the first data row and the language
// strings. Every routine here runs on the user-interface thread and keeps no state beyond the
// component's settings.
#include "library/core/ExportDS.h"

#include "library/core/ExCnst.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/Field.h"
#include "platform/db/FieldType.h"
#include "platform/rtl/Exception.h"

namespace tabulon {

using platform::TPersistent;

// Each name list follows its enumeration's declared order, because ordinal n maps to the nth name.
// A new enumerator needs its name added at the same position, or stored ordinals read back as the
// wrong names.
PLATFORM_IMPLEMENT_ENUM(TTableTypeExport, "teParadox", "teDBase", "teText", "teHTML", "teXLS", "teExcel", "teWord",
                        "teSYLK", "teDIF", "teWKS", "teQuattro", "teSQL", "teXML", "teAccess", "teClipboard", "teRTF",
                        "teSPSS", "tePDF", "teLDIF")
PLATFORM_IMPLEMENT_ENUM(TCharacterSet, "csANSI_WINDOWS", "csASCII_MSDOS")
PLATFORM_IMPLEMENT_ENUM(TTbnLayout, "elColumnar", "elReversedColumnar", "elTabularForm")
PLATFORM_IMPLEMENT_ENUM(TColumnSource, "csDBGrid", "csDataSet", "csDataEngine")
PLATFORM_IMPLEMENT_ENUM(TActionAfterExport, "aeNone", "aeOpenView", "aeEMail")
PLATFORM_IMPLEMENT_ENUM(TTbnResult, "erInProgress", "erCompleted", "erCanceled", "erFailed")
PLATFORM_IMPLEMENT_ENUM(TTbnStyle, "esNormal", "esPriceList", "esMSMoney", "esBrick", "esDesert", "esEggplant",
                        "esLilac", "esMaple", "esMarine", "esRose", "esSpruce", "esWheat")
PLATFORM_IMPLEMENT_ENUM(TTbnDateOrder, "doMDY", "doDMY", "doYMD", "doYDM", "doDYM", "doMYD")
PLATFORM_IMPLEMENT_ENUM(TQoOption, "soFieldMask", "soShowMessage", "soBlankRowAfterCaptions", "soMergeData",
                        "soWaitCursor", "soDisableControls", "soUseFieldNameAsCaption", "soColLines", "soRowLines",
                        "soColorsFonts", "soExportBlankValues")

std::string GeneratorVer = "Tabulon 4.61";

// DataFormats and Statistic are registered with a null setter, so they are read-only properties
// whose contents are filled in place. The defaults given here must equal the field initializers in
// the header.
PLATFORM_IMPLEMENT_PUBLISHED(TTbnCustomBaseComponent, platform::TComponent, p) {
    using C = TTbnCustomBaseComponent;
    // About reads empty and discards writes, so Stored(false) keeps it out of stored settings
    // altogether.
    p.String("About", &C::About, &C::SetAbout).Stored(false);
    // DefaultOptions (434) must stay equal to the FOptions initializer; otherwise a fresh
    // component and its declared default disagree.
    p.Set("Options", &C::Options, &C::SetOptions, DefaultOptions);
    p.Boolean("RightToLeft", &C::RightToLeft, &C::SetRightToLeft);
    p.Boolean("SelectedRecord", &C::SelectedRecord, &C::SetSelectedRecord);
    p.String("KeyGenerator", &C::KeyGenerator, &C::SetKeyGenerator);
    p.Boolean("AnimatedStatus", &C::AnimatedStatus, &C::SetAnimatedStatus);
    p.Boolean("BlankIfZero", &C::BlankIfZero, &C::SetBlankIfZero);
    p.Class("DataFormats", &C::DataFormats, nullptr);
    p.Class("SendTo", &C::SendTo, &C::SetSendTo);
    // This default of true matches the FExportIfEmpty initializer and must change with it.
    p.Boolean("ExportIfEmpty", &C::ExportIfEmpty, &C::SetExportIfEmpty, true);
    p.Event("OnBeforeRecord", &C::OnBeforeRecord, &C::SetOnBeforeRecord);
    p.Event("OnAfterRecord", &C::OnAfterRecord, &C::SetOnAfterRecord);
    p.Event("OnGetLanguageString", &C::OnGetLanguageString, &C::SetOnGetLanguageString);
    p.Event("OnBeforeExecute", &C::OnBeforeExecute, &C::SetOnBeforeExecute);
    p.Event("OnAfterExecute", &C::OnAfterExecute, &C::SetOnAfterExecute);
    p.Event("OnGetFileName", &C::OnGetFileName, &C::SetOnGetFileName);
    p.Event("OnProgress", &C::OnProgress, &C::SetOnProgress);
    p.Class("Statistic", &C::Statistic, nullptr);
}

// The owned objects are all made in the initializer list, so the body can already use
// FDataFormats. FKeyGenerator copies GeneratorVer now, so a later change to GeneratorVer leaves
// existing components alone.
TTbnCustomBaseComponent::TTbnCustomBaseComponent(platform::TComponent* AOwner)
    : TComponent(AOwner),
      FKeyGenerator(GeneratorVer),
      FHeader(std::make_unique<platform::TStringList>()),
      FFooter(std::make_unique<platform::TStringList>()),
      FExportStyle(std::make_unique<TTabulonStyle>()),
      FDataFormats(std::make_unique<TTbnDataFormats>()),
      FSendTo(std::make_unique<TTbnSendTo>()),
      FStatistic(std::make_unique<TTbnStatistic>()) {
    // Regional settings are loaded before the boolean texts are set, because LoadRegionalSettings
    // leaves the boolean texts untouched and they would otherwise stay empty.
    FDataFormats->LoadRegionalSettings();
    FDataFormats->SetBooleanTrue(strTrue);
    FDataFormats->SetBooleanFalse(strFalse);
}

// The owned objects are released explicitly in this order, statistics first and mail settings
// last, rather than in the reverse declaration order the members would otherwise follow.
TTbnCustomBaseComponent::~TTbnCustomBaseComponent() {
    FStatistic.reset();
    FDataFormats.reset();
    FExportStyle.reset();
    FHeader.reset();
    FFooter.reset();
    FSendTo.reset();
}

// A null source also fails the dynamic_cast and so takes the inherited path.
void TTbnCustomBaseComponent::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TTbnCustomBaseComponent*>(source);
    if (other == nullptr) {
        inherited::Assign(source);
        return;
    }
    // Every owned object is copied through its own Assign and never re-pointed, which keeps the
    // rule that the component's option objects and lists are never replaced.
    FHeader->Assign(other->FHeader.get());
    FFooter->Assign(other->FFooter.get());
    FRowsPerFile = other->FRowsPerFile;
    // This is a virtual call, so a derived SetTableType runs here. In TTabulonBaseComponent that
    // call renames FileName, and that class's Assign then copies the source's FileName over it.
    SetTableType(other->FTableType);
    FAnimatedStatus = other->FAnimatedStatus;
    FDataFormats->Assign(other->FDataFormats.get());
    FKeyGenerator = other->FKeyGenerator;
    FSelectedRecord = other->FSelectedRecord;
    FBlankIfZero = other->FBlankIfZero;
    FOptions = other->FOptions;
    FRightToLeft = other->FRightToLeft;
    FSendTo->Assign(other->FSendTo.get());
    FStatistic->Assign(other->FStatistic.get());
    // The handlers are std::function copies, so both components now call the same callables with
    // whatever those callables captured.
    FOnGetLanguageString = other->FOnGetLanguageString;
    FOnBeforeRecord = other->FOnBeforeRecord;
    FOnAfterRecord = other->FOnAfterRecord;
    FOnBeforeExecute = other->FOnBeforeExecute;
    FOnAfterExecute = other->FOnAfterExecute;
    FOnGetFileName = other->FOnGetFileName;
    FOnProgress = other->FOnProgress;
    FAddTitle = other->FAddTitle;
    FCharacterSet = other->FCharacterSet;
    FOnGetCellParams = other->FOnGetCellParams;
    FExportStyle->Assign(other->FExportStyle.get());
    FTableName = other->FTableName;
    FTextQualifier = other->FTextQualifier;
    FFieldDelimiter = other->FFieldDelimiter;
    FRecordSeparator = other->FRecordSeparator;
    FFixed = other->FFixed;
}

void TTbnCustomBaseComponent::SetTableType(TTableTypeExport value) { FTableType = value; }

int TTbnCustomBaseComponent::MappingVersion() const { return 0; }

void TTbnCustomBaseComponent::Prepare() {}

// Example: with soFieldMask set, a true boolean field gives BooleanTrue ("True" by default).
// Without soFieldMask the same field gives AsString.
std::string TTbnCustomBaseComponent::GetFieldStr(const platform::TField* field) const {
    using namespace platform;
    if (field == nullptr) return {};
    std::string text;
    if (!FOptions.Contains(soFieldMask))
        text = field->AsString();
    else if (field->DataType() == ftBoolean)
        text = field->AsBoolean() ? FDataFormats->BooleanTrue() : FDataFormats->BooleanFalse();
    else
        text = field->DisplayText();
    // Blanking is checked only after the text has been built, so it applies to whichever of the
    // three texts was chosen.
    if (!FBlankIfZero) return text;
    switch (field->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftAutoInc:
        case ftLargeint:
            if (field->AsFloat() == 0) text.clear();  // no value reads as 0 too
            break;
        case ftDate:
        case ftTime:
        case ftDateTime:
            // A zero date-time value gives an empty text, not only a missing one.
            if (field->AsDateTime() == 0) text.clear();
            break;
        default:
            // For the remaining types, only a null value blanks the text. A false boolean or a
            // zero-length string keeps its text.
            if (field->IsNull()) text.clear();
            break;
    }
    return text;
}

std::string TTbnCustomBaseComponent::Extension() const { return ".EXP"; }

// `blankIfZero` is passed straight to GetValueType and is independent of the component's
// BlankIfZero, so the caller decides.
TCellType TTbnCustomBaseComponent::GetFieldType(const platform::TField* field, bool blankIfZero) const {
    if (field == nullptr) return ctString;
    return GetValueType(field->DataType(), field->AsVariant(), blankIfZero);
}

// Example: with esBrick loaded by SetStyle, row 3 gets 0xCFDFDF and row 4 gets 0xA0BFBF. Row 0
// counts as even. A negative odd row gives -1 from `%`, so it also takes the even colour.
void TTbnCustomBaseComponent::AssignStyle(int row, platform::TColor& color) const {
    if (FExportStyle->Style() == esNormal) return;
    color = row % 2 == 1 ? FExportStyle->OddColor() : FExportStyle->EvenColor();
}

// Example: AddTitle with soBlankRowAfterCaptions and 2 header lines gives 1 + 2 + 2 = 5. Without
// AddTitle, the result is 1 plus the header count, whatever the option says.
int TTbnCustomBaseComponent::GetTitleRowCount() const {
    int row = 1;
    if (FAddTitle) row += FOptions.Contains(soBlankRowAfterCaptions) ? 2 : 1;
    return row + FHeader->Count();
}

// LanguageVariable yields null for an id without a text, which leaves `text` empty. The handler
// receives the component as Sender, and its final text is returned.
std::string TTbnCustomBaseComponent::GetLanguageString(int id) {
    std::string text;
    if (const std::string* variable = LanguageVariable(id)) text = *variable;
    if (FOnGetLanguageString) FOnGetLanguageString(this, id, text);
    return text;
}

// This setter and the three below copy the contents of `value` only. The caller keeps `value`, and
// later changes to it do not reach the component.
void TTbnCustomBaseComponent::SetHeader(platform::TStrings* value) { FHeader->Assign(value); }

void TTbnCustomBaseComponent::SetFooter(platform::TStrings* value) { FFooter->Assign(value); }

void TTbnCustomBaseComponent::SetExportStyle(TTabulonStyle* value) { FExportStyle->Assign(value); }

void TTbnCustomBaseComponent::SetSendTo(TTbnSendTo* value) { FSendTo->Assign(value); }

}  // namespace tabulon
