// The cell-writer framework: the record loop of a run over its data engine, the numbered
// output files of a split run, the framework's own file streams and the write operations that
// a concrete writer overrides. Built for one run at a time on the user-interface thread; one
// font object and one set of cell fields serve every cell of a run.
//
// A run's output, and the function behind each transition:
//
//   SaveToStream --(caller's stream: InternalBeforeProcess)--> engine disabled, saved, First
//     --(no rows, ExportIfEmpty off)-----------------------------------------------> restore
//     --CreateFileStream(0)--> file begun --record loop--> (RowsPerFile reached:
//         CreateFileStream(n): CloseFileStream of file n-1, file n begun) ...
//     --Eof or cancel--> RestorePosition, EnableControls --> CloseFileStream (footer, stream
//     freed when owned) --(caller's stream: InternalAfterProcess)--> done
//   An error anywhere restores the engine, closes the file with its footer, frees the font and
//   passes on (on the caller's stream after the after phase, recorded as erFailed).
#include "library/writers/Tbn2Cell.h"

#include <algorithm>
#include <utility>

#include "library/core/ExCnst.h"
#include "platform/classes/Stream.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"

namespace tabulon {

std::string strSaveToStreamOutsideRun = "SaveToStream without a stream runs only inside Execute.";

namespace {

// Runs `body`, then `cleanup`, also when `body` raises; the body's error wins over one that
// the cleanup raises on the way out.
template <class Body, class Cleanup>
void WithCleanup(Body&& body, Cleanup&& cleanup) {
    try {
        body();
    } catch (...) {
        try {
            cleanup();
        } catch (...) {
        }
        throw;
    }
    cleanup();
}

// Resets a flag when the scope ends.
struct TFlagScope {
    bool& Flag;
    explicit TFlagScope(bool& flag) : Flag(flag) { Flag = true; }
    ~TFlagScope() { Flag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;
};

// The number of file N as it goes into its name: three digits with leading zeros up to 99,
// all its digits from 100 on.
std::string FileNumberDigits(int number) {
    std::string digits = platform::IntToStr(number);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return digits;
}

// Whether a cell carries a picture's bytes: a picture type, or a graphic blob field.
bool IsPictureCell(const platform::TField* field, TCellType type) {
    return type == ctGraphic || (field != nullptr && field->IsBlob() && field->DataType() == platform::ftGraphic);
}

}  // namespace

PLATFORM_IMPLEMENT_PUBLISHED(TTabulonToCellFile, TTabulonBaseComponent, p) {
    using C = TTabulonToCellFile;
    p.Enum("ActionAfterExport", &C::ActionAfterExport, &C::SetActionAfterExport, aeNone);
    p.String("FileName", &C::FileName, &C::SetFileName);
    p.Boolean("AddTitle", &C::AddTitle, &C::SetAddTitle);
    p.Enum("CharacterSet", &C::CharacterSet, &C::SetCharacterSet);
    p.Class("Header", &C::GetHeader, &C::SetHeader);
    p.Class("Footer", &C::GetFooter, &C::SetFooter);
    p.Integer("RowsPerFile", &C::RowsPerFile, &C::SetRowsPerFile, 0);
    p.Enum("Layout", &C::Layout, &C::SetLayout, elColumnar);
    p.Event("OnGetCellParams", &C::OnGetCellParams, &C::SetOnGetCellParams);
}

void TTabulonToCellFile::Prepare() {
    FOwnsStream = true;
    WithCleanup([&] { SaveToStream(nullptr); }, [&] { FOwnsStream = false; });
}

void TTabulonToCellFile::SaveToStream(platform::TStream* Stream) {
    if (FInSave) throw platform::EInvalidOperation(strExportInProgress);
    if (Stream == nullptr) {
        // Only Prepare, inside Execute, writes without a stream; a call while Execute pumps
        // messages in its other phases would start a second run on the live engine.
        if (FSourceEngine == nullptr || !FOwnsStream)
            throw platform::EInvalidOperation(RunInProgress() ? strExportInProgress : strSaveToStreamOutsideRun);
        TFlagScope saving(FInSave);
        FStreamGiven = false;
        WriteRun(nullptr);
        return;
    }
    if (RunInProgress()) throw platform::EInvalidOperation(strExportInProgress);
    TFlagScope saving(FInSave);
    SetRunInProgress(true);
    struct TEndOfRun {
        TTabulonToCellFile& Self;
        ~TEndOfRun() {
            Self.SetRunInProgress(false);
            Self.FStreamGiven = false;
            // The stream stays the caller's, who may free it once the run is over.
            Self.FStream = nullptr;
        }
    } endOfRun{*this};
    FStreamGiven = true;
    try {
        InternalBeforeProcess();
        WriteRun(Stream);
    } catch (...) {
        // Nothing may stay swapped or open: the after phase undoes what the before phase did.
        Statistic()->SetResult(erFailed);
        try {
            InternalAfterProcess();
        } catch (...) {
        }
        throw;
    }
    InternalAfterProcess();
}

void TTabulonToCellFile::WriteRun(platform::TStream* Stream) {
    int fileNumber = 0;
    FStream = Stream;
    FFileBegun = false;
    FRecordsPassed = 0;
    FCellFont = std::make_unique<platform::TFont>();
    TTbnCustomDataEngine& engine = *FSourceEngine;
    const int headerLines = GetHeader()->Count();
    const auto loop = [&] {
        engine.DisableControls();
        engine.SavePosition();
        engine.First();
        FDataRowCount = engine.RecordCount();
        if (FDataRowCount == 0 && !ExportIfEmpty()) return;

        FTitleRowCount = !AddTitle() || !TitleIsSupported() ? 0 : Options().Contains(soBlankRowAfterCaptions) ? 2 : 1;
        Statistic()->SetTotalCount(headerLines + FTitleRowCount + FDataRowCount + GetFooter()->Count());
        CreateFileStream(FileName(), 0);
        int accepted = 0;
        int line = FCurrentRow;  // the tabular layout's next line, never reset between files
        const TTbnLayout layout = Layout();
        TTbnColumns& columns = *GetColumns();
        while (!ProgressCanceled() && !engine.Eof()) {
            if (AnimatedStatus()) UpdateProgressDlg(GetLanguageString(8), accepted);
            bool accept = true;
            if (OnBeforeRecord()) OnBeforeRecord()(this, accept);
            if (accept) {
                if (OnProgress()) {
                    bool abort = false;
                    OnProgress()(this, accepted, engine.RecordCount(), abort);
                    if (abort) SetProgressCanceled(true);
                }
                if (RowsPerFile() > 0 && accepted > 0 && accepted % RowsPerFile() == 0) {
                    ++fileNumber;
                    if (!FStreamGiven) CreateFileStream(FileName(), fileNumber);
                }
                ++accepted;

                if (layout != elTabularForm) WriteRowStart(false);
                int k = 0;
                for (int i = 0; i < columns.Count(); ++i) {
                    TTbnColumn* column = columns.GetColumn(i);
                    if (!column->Visible()) continue;
                    TakeDataCell(column, accepted);
                    if (layout == elColumnar) {
                        platform::TFont* font = FCellFont.get();
                        engine.ApplyCellColors(FCurrentRow - GetTitleRowCount() + 1, k, FCellAlignment, font,
                                               FCellColor);
                        WriteData(FCellField, FCellType, FCurrentRow, k, FCellText, FCellAlignment, font, FCellColor);
                    } else if (layout == elReversedColumnar) {
                        WriteData(FCellField, FCellType, k, FCurrentRow, FCellText, FCellAlignment, FCellFont.get(),
                                  FCellColor);
                    } else {
                        const TTbnColumnTitle& title = *column->Title();
                        WriteRowStart(false);
                        if (FTitleRowCount >= 1)
                            WriteData(nullptr, ctString, line, 0, CaptionOf(column), title.Alignment(), title.Font(),
                                      title.Color());
                        if (FTitleRowCount == 2)
                            WriteData(nullptr, ctBlank, line, 1, {}, title.Alignment(), title.Font(), title.Color());
                        WriteData(FCellField, FCellType, line, FTitleRowCount, FCellText, FCellAlignment,
                                  FCellFont.get(), FCellColor);
                        WriteRowEnd(false);
                        ++line;
                    }
                    ++k;
                }
                if (layout != elTabularForm) {
                    WriteRowEnd(false);
                } else if (Options().Contains(soBlankRowAfterCaptions) &&
                           (TableType() == teText || TableType() == teClipboard)) {
                    WriteRowStart(false);
                    WriteRowEnd(false);
                    ++line;
                }
            }
            engine.Next();
            ++FCurrentRow;
            ++line;
            ++FRecordsPassed;
            bool abort = false;
            if (OnAfterRecord()) OnAfterRecord()(this, abort);
            if (abort) SetProgressCanceled(true);
        }
    };
    FRunFailing = false;
    WithCleanup(
        [&] {
            try {
                // Controls are enabled again also when the position cannot be restored.
                WithCleanup(loop,
                            [&] { WithCleanup([&] { engine.RestorePosition(); }, [&] { engine.EnableControls(); }); });
            } catch (...) {
                FRunFailing = true;
                throw;
            }
        },
        [&] {
            WithCleanup([&] { CloseFileStream(); },
                        [&] {
                            FCellFont.reset();
                            FRunFailing = false;
                        });
        });
}

void TTabulonToCellFile::TakeDataCell(TTbnColumn* column, int accepted) {
    TTbnCustomDataEngine& engine = *FSourceEngine;
    FCellColor = column->Color();
    FCellFont->Assign(*column->Font());
    FCellAlignment = column->Alignment();
    FCellField = nullptr;
    if (column->ColumnKind() == ckField && engine.IsDataRow(accepted - 1))
        FCellField = engine.FindFieldByColumn(column);
    if (FCellField != nullptr) {
        FCellText = GetFieldStr(FCellField);
        FCellType = GetFieldType(FCellField, BlankIfZero());
    } else if (column->ColumnKind() == ckConstant) {
        FCellText = column->FieldName();
        FCellType = column->DataType();
    } else {
        // The type goes by the cell text as a string value: the engine's own value when it is
        // that already, which saves copying every text twice.
        const platform::Variant value = engine.GetFieldValue(column);
        const std::string* text = value.VType() == platform::varString ? value.HeldString() : nullptr;
        if (text != nullptr) {
            FCellText.assign(*text);
            FCellType = GetValueType(engine.DataTypeByColumn(column), value, BlankIfZero());
        } else {
            FCellText = platform::VarToStr(value);
            FCellType = GetValueType(engine.DataTypeByColumn(column), platform::Variant(FCellText), BlankIfZero());
        }
    }
    AssignStyle(GetHeader()->Count() + FTitleRowCount + accepted, FCellColor);
    FinishCell(FCellField);
}

void TTabulonToCellFile::FinishCell(platform::TField* field) {
    if (OnGetCellParams())
        OnGetCellParams()(this, field, FCellText, FCellFont.get(), FCellAlignment, FCellColor, FCellType);
    // The OEM conversion is made for text; it would corrupt a picture's bytes.
    if (CharacterSet() == csASCII_MSDOS && !IsPictureCell(field, FCellType)) FCellText = OemCellText(FCellText);
}

std::string TTabulonToCellFile::OemCellText(const std::string& AText) const { return UECode(true, AText); }

std::string TTabulonToCellFile::CaptionOf(const TTbnColumn* column) const {
    return Options().Contains(soUseFieldNameAsCaption) ? column->FieldName() : column->Title()->Caption();
}

void TTabulonToCellFile::CreateFileStream(const std::string& AFileName, int AFileNumber) {
    if (AFileNumber > 0) CloseFileStream();
    if (!AFileName.empty()) {
        std::string name = AFileNumber < 1 ? AFileName
                                           : platform::ChangeFileExt(AFileName, FileNumberDigits(AFileNumber) +
                                                                                    platform::ExtractFileExt(AFileName));
        if (OnGetFileName()) OnGetFileName()(this, AFileNumber, name);
        InternalFileCreate(name);
    }
    FFileBegun = true;
    WriteFileBegin();

    // The record rows this file will hold: all of the run's, or for a split run its share of
    // those still to come, so that a writer sizes its table to what really arrives.
    int records = FDataRowCount;
    if (RowsPerFile() > 0) records = std::clamp(FDataRowCount - FRecordsPassed, 0, RowsPerFile());
    const int rows = FTitleRowCount + records;
    const int visible = FVisibleColumnCount;
    int widest = 0;
    TTbnColumns& columns = *GetColumns();
    for (int i = 0; i < columns.Count(); ++i)
        if (columns.GetColumn(i)->Visible()) widest = std::max(widest, columns.GetColumn(i)->Width());
    switch (Layout()) {
        case elColumnar:
            WriteDimensions(rows, visible + 1);
            for (int i = 0, k = 0; i < columns.Count(); ++i)
                if (columns.GetColumn(i)->Visible()) WriteColWidth(k++, columns.GetColumn(i)->Width());
            break;
        case elReversedColumnar:
            WriteDimensions(visible, rows + 1);
            for (int i = 0; i <= rows; ++i) WriteColWidth(i, widest);
            break;
        case elTabularForm:
            WriteDimensions(rows * visible, FTitleRowCount + 1);
            for (int i = 0; i <= FTitleRowCount; ++i) WriteColWidth(i, widest);
            break;
    }
    WriteHeader();
    WriteDataBegin();
    if (AddTitle() && TitleIsSupported() && Layout() != elTabularForm) WriteTitleRows();
}

void TTabulonToCellFile::WriteTitleRows() {
    const int headerLines = GetHeader()->Count();
    const bool columnar = Layout() == elColumnar;
    TTbnColumns& columns = *GetColumns();
    WriteRowStart(true);
    for (int i = 0, k = 0; i < columns.Count(); ++i) {
        const TTbnColumn* column = columns.GetColumn(i);
        if (!column->Visible()) continue;
        const TTbnColumnTitle& title = *column->Title();
        FCellColor = title.Color();
        FCellFont->Assign(title.Font());
        FCellAlignment = title.Alignment();
        FCellText = CaptionOf(column);
        FCellField = nullptr;
        AssignStyle(headerLines + 1, FCellColor);
        FCellType = ctString;
        FinishCell(nullptr);
        if (columnar)
            WriteData(nullptr, FCellType, headerLines, k, FCellText, FCellAlignment, FCellFont.get(), FCellColor);
        else
            WriteData(nullptr, FCellType, k, headerLines, FCellText, FCellAlignment, FCellFont.get(), FCellColor);
        ++k;
    }
    WriteRowEnd(true);

    if (!Options().Contains(soBlankRowAfterCaptions)) return;
    WriteRowStart(true);
    AssignStyle(headerLines + 2, FCellColor);
    for (int i = 0, k = 0; i < columns.Count(); ++i) {
        if (!columns.GetColumn(i)->Visible()) continue;
        if (columnar)
            WriteData(nullptr, ctBlank, FCurrentRow - 1, k, {}, platform::taCenter, nullptr, FCellColor);
        else
            WriteData(nullptr, ctBlank, k, FCurrentRow - 1, {}, platform::taCenter, nullptr, FCellColor);
        ++k;
    }
    WriteRowEnd(true);
}

void TTabulonToCellFile::WriteServiceLine(int index, const std::string& line, int row, bool styled) {
    WriteRowStart(true);
    FCellColor = platform::clWhite;
    FCellAlignment = platform::taLeftJustify;
    FCellText = line;
    FCellField = nullptr;
    if (styled) AssignStyle(index, FCellColor);
    FCellType = ctString;
    FinishCell(nullptr);
    WriteData(nullptr, FCellType, row, 1, FCellText, FCellAlignment, FCellFont.get(), FCellColor);
    WriteRowEnd(true);
}

void TTabulonToCellFile::WriteHeader() {
    FCurrentRow = GetHeader()->Count();
    if (AddTitle() && Layout() != elTabularForm) FCurrentRow += Options().Contains(soBlankRowAfterCaptions) ? 2 : 1;
    const platform::TStrings& header = *GetHeader();
    for (int i = 0; i < header.Count(); ++i) WriteServiceLine(i, header.Strings(i), i, true);
}

void TTabulonToCellFile::WriteFooter() {
    WriteDataEnd();
    const platform::TStrings& footer = *GetFooter();
    for (int i = 0; i < footer.Count(); ++i) WriteServiceLine(i, footer.Strings(i), FCurrentRow + i, false);
    WriteFileEnd();
}

void TTabulonToCellFile::CloseFileStream() {
    // A caller's stream is set from the start; its footer belongs to a file that was begun.
    if (FStream != nullptr && FFileBegun) {
        FFileBegun = false;
        if (FOwnsStream) {
            WithCleanup([&] { WriteFooter(); }, [&] { delete std::exchange(FStream, nullptr); });
        } else {
            WriteFooter();
        }
        return;
    }
    FFileBegun = false;
    if (FOwnsStream) delete std::exchange(FStream, nullptr);
}

void TTabulonToCellFile::InternalFileCreate(const std::string& AFileName) {
    if (!FOwnsStream) return;
    if (Options().Contains(soMergeData) && platform::FileExists(AFileName) && MergeIsSupported()) {
        auto stream = std::make_unique<platform::TFileStream>(AFileName, platform::fmOpenWrite);
        stream->Seek(0, platform::soEnd);
        FStream = stream.release();
    } else {
        FStream = new platform::TFileStream(AFileName, platform::fmCreate);
    }
}

bool TTabulonToCellFile::MergeIsSupported() { return false; }

bool TTabulonToCellFile::TitleIsSupported() { return true; }

void TTabulonToCellFile::WriteString(const std::string& S) {
    if (FStream != nullptr) FStream->WriteBuffer(S.data(), static_cast<std::int64_t>(S.size()));
}

void TTabulonToCellFile::WriteFileBegin() { FRowsSinceFlush = 0; }

void TTabulonToCellFile::WriteFileEnd() {}

void TTabulonToCellFile::WriteDimensions(int, int) {}

void TTabulonToCellFile::WriteColWidth(int, int) {}

void TTabulonToCellFile::WriteDataBegin() { FInData = true; }

void TTabulonToCellFile::WriteDataEnd() { FInData = false; }

void TTabulonToCellFile::WriteRowStart(bool) {}

void TTabulonToCellFile::WriteRowEnd(bool) {
    ++FRowsSinceFlush;
    auto* file = dynamic_cast<platform::TFileStream*>(FStream);
    if (file != nullptr && FRowsSinceFlush > 1024) {
        file->FlushBuffers();
        FRowsSinceFlush = 0;
    }
}

void TTabulonToCellFile::WriteData(platform::TField*, TCellType, int, int, const std::string&, platform::TAlignment,
                                   platform::TFont*, platform::TColor) {}

}  // namespace tabulon
