// The export run of TTabulonBaseComponent: its construction and copy, the choice of the row
// source's engine, the before and after phases around the writer's Prepare, and the selection
// helpers offered to writers. Everything runs on the user-interface thread; the run pumps the
// event queue only through the progress window (ExportDSProgress.cpp).
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "library/core/ExCnst.h"
#include "library/core/ExportDS.h"
#include "library/core/TbnStat.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DataSet.h"
#include "platform/forms/Application.h"
#include "platform/forms/Control.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NameLock.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace tabulon {

using platform::TComponent;
using platform::TPersistent;

std::string strExportInProgress = "The export is already in progress.";

PLATFORM_IMPLEMENT_PUBLISHED(TTabulonBaseComponent, TTbnCustomBaseComponent, p) {
    using C = TTabulonBaseComponent;
    p.Class("DBGrid", &C::GetDBGrid, &C::SetDBGrid);
    p.Class("DataSet", &C::GetDataSet, &C::SetDataSet);
    p.Class("DataEngine", &C::GetDataEngine, &C::SetDataEngine);
    p.Enum("ColumnSource", &C::ColumnSource, &C::SetColumnSource);
    p.Event("OnGetNextSelected", &C::OnGetNextSelected, &C::SetOnGetNextSelected);
    p.Event("OnGetSelectedCount", &C::OnGetSelectedCount, &C::SetOnGetSelectedCount);
    p.Event("OnBeforeLoadSpecification", &C::OnBeforeLoadSpecification, &C::SetOnBeforeLoadSpecification);
    p.Event("OnAfterLoadSpecification", &C::OnAfterLoadSpecification, &C::SetOnAfterLoadSpecification);
    p.Event("OnBeforeSaveSpecification", &C::OnBeforeSaveSpecification, &C::SetOnBeforeSaveSpecification);
    p.Event("OnAfterSaveSpecification", &C::OnAfterSaveSpecification, &C::SetOnAfterSaveSpecification);
    p.String("SpecificationDir", &C::SpecificationDir, &C::SetSpecificationDir);
    p.Class("Columns", &C::GetColumns, &C::SetColumns);
}

TTabulonBaseComponent::TTabulonBaseComponent(TComponent* AOwner) : TTabulonBaseComponent(AOwner, ".EXP") {}

TTabulonBaseComponent::TTabulonBaseComponent(TComponent* AOwner, std::string_view extension)
    : TTbnCustomBaseComponent(AOwner) {
    FColumnSource = csDBGrid;
    FIsWWGrid = false;
    FIsAdvGrid = false;
    FColumns = std::make_unique<TTbnColumns>(this);
    if (TableType() != teClipboard)
        FFileName = platform::ExtractFilePath(platform::Application->ExeName()) + "Tabulon" + std::string(extension);
    FActionAfterExport = aeNone;
    FLayout = elColumnar;
}

TTabulonBaseComponent::~TTabulonBaseComponent() {
    // A window left open by a run that never reached its after phase goes with the component.
    delete std::exchange(FProgressForm, nullptr);
    FColumns.reset();
}

std::string TTabulonBaseComponent::GetDefExt(TTableTypeExport value) {
    switch (value) {
        case teParadox: return ".DB";
        case teDBase: return ".DBF";
        case teText: return ".TXT";
        case teHTML: return ".HTM";
        case teXLS:
        case teExcel: return ".XLS";
        case teWord: return ".DOC";
        case teSYLK: return ".SLK";
        case teDIF: return ".DIF";
        case teWKS: return ".WK1";
        case teQuattro: return ".WQ1";
        case teSQL: return ".SQL";
        case teXML: return ".XML";
        case teAccess: return ".MDB";
        case teClipboard: return {};
        case teRTF: return ".RTF";
        case teSPSS: return ".SAV";
        case tePDF: return ".PDF";
        case teLDIF: return ".LDIF";
    }
    return {};
}

void TTabulonBaseComponent::SetTableType(TTableTypeExport value) {
    if (!FFileName.empty()) FFileName = platform::ChangeFileExt(FFileName, GetDefExt(value));
    TTbnCustomBaseComponent::SetTableType(value);
}

void TTabulonBaseComponent::Assign(const TPersistent* source) {
    inherited::Assign(source);
    const auto* other = dynamic_cast<const TTabulonBaseComponent*>(source);
    if (other == nullptr) return;
    FActionAfterExport = other->FActionAfterExport;
    FFileName = other->FFileName;
    FColumns->Assign(other->FColumns.get());
    SetDBGrid(other->FDBGrid);
    SetDataSet(other->FDataSet);
    SetDataEngine(other->FDataEngine);
    FColumnSource = other->FColumnSource;
    FOnGetNextSelected = other->FOnGetNextSelected;
    FOnGetSelectedCount = other->FOnGetSelectedCount;
    FOnBeforeLoadSpecification = other->FOnBeforeLoadSpecification;
    FOnAfterLoadSpecification = other->FOnAfterLoadSpecification;
    FOnBeforeSaveSpecification = other->FOnBeforeSaveSpecification;
    FOnAfterSaveSpecification = other->FOnAfterSaveSpecification;
    FLayout = other->FLayout;
    SetExportIfEmpty(other->ExportIfEmpty());
}

void TTabulonBaseComponent::SetColumns(TTbnColumns* value) { FColumns->Assign(value); }

void TTabulonBaseComponent::SetDataSet(platform::TDataSet* value) {
    FDataSet = value;
    if (value != nullptr) value->FreeNotification(this);
}

void TTabulonBaseComponent::SetDataEngine(TTbnCustomDataEngine* value) {
    FDataEngine = value;
    if (value != nullptr) value->FreeNotification(this);
}

void TTabulonBaseComponent::Notification(TComponent* AComponent, platform::TOperation Operation) {
    inherited::Notification(AComponent, Operation);
    if (Operation != platform::opRemove) return;
    if (AComponent == FDBGrid)
        FDBGrid = nullptr;
    else if (AComponent == FDataSet)
        FDataSet = nullptr;
    else if (AComponent == FDataEngine)
        FDataEngine = nullptr;
    // The application object frees its windows when the program ends.
    if (AComponent == FProgressForm) FProgressForm = nullptr;
}

void TTabulonBaseComponent::DestroySourceDataEngine() {
    if (FSteps.EngineOwned) delete FSourceEngine;
    FSteps.EngineOwned = false;
    FSourceEngine = nullptr;
}

namespace {

// The target is locked by its name for the writing, whether a file stands there yet or not: a
// second run on it, which would also find no file and create one (or open a database the first
// has only begun to make), waits for the first and then appends to what the first made or
// replaces it, instead of both creating it and the later one winning. It is let go before the
// after-export actions.
std::shared_ptr<platform::TNameLock> LockTarget(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    platform::TNameLockResult result{};
    std::shared_ptr<platform::TNameLock> lock = platform::LockName(fileName, platform::LockWait(), result);
    if (result == platform::TNameLockResult::InUse)
        throw platform::EFCreateError(
            platform::Format(platform::rtlconsts::SFCreateErrorReason, {fileName, platform::InUseReason}));
    return lock;
}

}  // namespace

void TTabulonBaseComponent::Execute() {
    if (FExecuting) throw platform::EInvalidOperation(strExportInProgress);
    FExecuting = true;
    struct TEndOfRun {
        bool& Executing;
        ~TEndOfRun() { Executing = false; }
    } endOfRun{FExecuting};

    bool failed = false;
    std::string error;
    std::exception_ptr foreign;  // an error outside the platform's family: passed on at the end
    try {
        InternalBeforeProcess();
        // A database is ordered by the database engine's own lock on its name, from a writer's
        // first change to its close, so that a second run waits for the first's records only.
        const std::shared_ptr<platform::TNameLock> target = TableType() == teAccess ? nullptr : LockTarget(FFileName);
        Prepare();
    } catch (const platform::Exception& e) {
        failed = true;
        error = e.Message();
    } catch (...) {
        foreign = std::current_exception();
    }
    if (failed || foreign) Statistic()->SetResult(erFailed);
    if (failed && Options().Contains(soShowMessage)) {
        try {
            platform::MessageDlg(GetLanguageString(3) + ": " + error, platform::mtInformation, {platform::mbOK}, 0);
        } catch (...) {
            foreign = std::current_exception();
        }
    }
    InternalAfterProcess();
    if (foreign) std::rethrow_exception(foreign);
}

void TTabulonBaseComponent::InternalBeforeProcess() {
    Statistic()->SetResult(erInProgress);
    FCanceled = false;
    FSteps = {};
    FRecordCount = 0;
    if (OnBeforeExecute()) OnBeforeExecute()(this);
    CreateSourceDataEngine();
    FRecordCount = FSourceEngine->RecordCount();
    TTbnDataFormats& formats = *DataFormats();
    if (formats.UseRegionalSettings()) formats.LoadRegionalSettings();

    platform::TFormatSettings& settings = platform::FormatSettings;
    FSavedDecimalSeparator = settings.DecimalSeparator;
    settings.DecimalSeparator = formats.DecimalSeparator();
    FSavedDateSeparator = settings.DateSeparator;
    settings.DateSeparator = formats.DateSeparator();
    FSavedTimeSeparator = settings.TimeSeparator;
    settings.TimeSeparator = formats.TimeSeparator();
    FSavedThousandSeparator = settings.ThousandSeparator;
    settings.ThousandSeparator = formats.ThousandSeparator();
    FSavedCurrencyString = settings.CurrencyString;
    settings.CurrencyString = formats.CurrencyString();
    FSteps.FormatsSwapped = true;

    if (Options().Contains(soDisableControls)) {
        FSourceEngine->DisableControls();
        FSteps.ControlsDisabled = true;
    }
    if (Options().Contains(soWaitCursor)) {
        platform::Screen->SetCursor(platform::crHourGlass);
        FSteps.CursorShown = true;
    }
    if (AnimatedStatus()) {
        if (FRecordCount < 0) FRecordCount = 0;
        FSteps.WindowShown =
            CreateProgressDlg(KeyGenerator(), GetLanguageString(8), GetLanguageString(12), 0, FRecordCount, 0);
    }
    FColumnsDefined = FColumns->Count() > 0;
    if (!FColumnsDefined) {
        // Marked first: columns half filled by a failing engine are removed as well.
        FSteps.ColumnsFilled = true;
        FSourceEngine->FillColumns(FColumns.get(), RightToLeft());
    }
    Statistic()->SetTotalCount(0);
    FVisibleColumnCount = 0;
    for (int i = 0; i < FColumns->Count(); ++i)
        if (FColumns->GetColumn(i)->Visible()) ++FVisibleColumnCount;
    if (platform::ExtractFileExt(FFileName).empty())
        FFileName = platform::ChangeFileExt(FFileName, GetDefExt(TableType()));
}

void TTabulonBaseComponent::InternalAfterProcess() {
    std::exception_ptr first;
    const auto step = [&first](auto&& action) {
        try {
            action();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    };
    const TRunSteps steps = std::exchange(FSteps, TRunSteps{});
    FSteps.EngineOwned = steps.EngineOwned;  // DestroySourceDataEngine reads it

    if (steps.ColumnsFilled) FColumns->Clear();

    // The outcome; a failure was recorded by Execute and has no final text of its own.
    std::string finalText;
    TTbnResult result = Statistic()->Result();
    if (result != erFailed) {
        result = ProgressCanceled() ? erCanceled : erCompleted;
        Statistic()->SetResult(result);
        step([&] {
            finalText = result == erCanceled ? GetLanguageString(16)
                                             : platform::Format(GetLanguageString(2), {FFileName});
        });
    }
    step([&] {
        if (OnProgress()) OnProgress()(this, FRecordCount, FRecordCount, FFinalAbort);
    });
    if (FProgressForm != nullptr) {
        if (result != erFailed) step([&] { UpdateProgressDlg(finalText, FRecordCount); });
        DestroyProgressDlg();
    }
    if (result != erFailed) {
        // A run whose window could not be made tells its end in a box, as one without a window.
        if (Options().Contains(soShowMessage) && !steps.WindowShown)
            step([&] { platform::MessageDlg(finalText, platform::mtInformation, {platform::mbOK}, 0); });
        step([&] { AfterExport(); });
    }

    if (steps.FormatsSwapped) {
        platform::TFormatSettings& settings = platform::FormatSettings;
        settings.DecimalSeparator = FSavedDecimalSeparator;
        settings.DateSeparator = FSavedDateSeparator;
        settings.TimeSeparator = FSavedTimeSeparator;
        settings.ThousandSeparator = FSavedThousandSeparator;
        settings.CurrencyString = FSavedCurrencyString;
    }
    if (steps.CursorShown) platform::Screen->SetCursor(platform::crDefault);
    if (steps.ControlsDisabled && FSourceEngine != nullptr) step([&] { FSourceEngine->EnableControls(); });
    step([&] { DestroySourceDataEngine(); });
    step([&] {
        if (OnAfterExecute()) OnAfterExecute()(this);
    });
    if (first) std::rethrow_exception(first);
}

}  // namespace tabulon
