// TTabulonToCellFile, the base of every writer that builds its document cell by cell. Its
// Prepare is one record loop (SaveToStream) over the run's data engine that turns the header
// lines, the column titles, the record values and the footer lines into an ordered sequence of
// virtual write operations: start of file, announced dimensions, column widths, header rows,
// start of the data area, rows of cells, end of the data area, footer rows, end of file. The
// framework decides each cell's text, type, font, alignment, background, field and its row and
// column in the three record layouts; a concrete writer overrides the write operations, which
// write nothing here. The framework can own a file stream per output file (created or
// appended to, flushed every 1025 rows, closed) and splits a run into numbered files when
// RowsPerFile is set. One component runs one export at a time, on the user-interface thread.
#pragma once

#include <memory>
#include <string>

#include "library/core/ExportDS.h"
#include "platform/graphics/Font.h"

namespace platform {
class TStream;
}  // namespace platform

namespace tabulon {

// Published here: ActionAfterExport, FileName, AddTitle, CharacterSet, Header, Footer,
// RowsPerFile, Layout and OnGetCellParams.
class TTabulonToCellFile : public TTabulonBaseComponent {
    PLATFORM_CLASS(TTabulonToCellFile, TTabulonBaseComponent)
public:
    using TTabulonBaseComponent::TTabulonBaseComponent;

    // The run's output: SaveToStream with no stream, owning the files it makes (also when it
    // raises, the ownership ends with it).
    void Prepare() override;
    // The whole output of a run.
    //  - Without a stream: inside Execute only (it walks the run's engine and columns), writing
    //    to files it makes itself; outside a run it raises EInvalidOperation
    //    strSaveToStreamOutsideRun and does nothing.
    //  - With a stream of the caller's: runs the before phase itself, writes everything to that
    //    stream (never split, no file made, the stream left open and the caller's), then the
    //    after phase. When the run fails the after phase still runs (result erFailed: the
    //    process-wide settings come back and the progress window closes) and the error passes
    //    on to the caller.
    // While a run of this component is in progress (Execute or SaveToStream, reached from a
    // handler) it raises EInvalidOperation strExportInProgress and touches nothing.
    void SaveToStream(platform::TStream* Stream);

protected:
    // Whether the writer can append to an existing file (soMergeData); False here.
    virtual bool MergeIsSupported();
    // Whether the writer writes a title row; True here.
    virtual bool TitleIsSupported();
    // Opens the output file as the owned stream, only while the writer owns its streams:
    // appended to when soMergeData is set, the file exists and MergeIsSupported answers True,
    // else created (an existing file is emptied). The file stream's own error passes on.
    virtual void InternalFileCreate(const std::string& AFileName);
    // Sets FCurrentRow for the file, then writes each header line as a service row.
    virtual void WriteHeader();
    // Ends the data area, writes each footer line as a service row, then ends the file.
    virtual void WriteFooter();
    // Writes the bytes of S, unconverted, to FStream when there is one.
    virtual void WriteString(const std::string& S);
    // Starts a file: the flush count begins anew.
    virtual void WriteFileBegin();
    virtual void WriteFileEnd();
    // The rows and columns that the file will hold, announced before anything is written.
    virtual void WriteDimensions(int ARowCount, int AColCount);
    virtual void WriteColWidth(int AIndex, int AWidth);
    // Marks the data area (FInData) between the header lines and the footer lines.
    virtual void WriteDataBegin();
    virtual void WriteDataEnd();
    // AServiceRow: a header, title, blank or footer row rather than a data row.
    virtual void WriteRowStart(bool AServiceRow);
    // Counts the row; a file stream is written through to the disk after more than 1024 rows.
    virtual void WriteRowEnd(bool AServiceRow);
    // One cell: its row before its column, both from 0, counting header lines and title rows.
    // Font is null for the blank cells under the titles; Field is null but for data cells.
    virtual void WriteData(platform::TField* Field, TCellType CellType, int ARow, int ACol, const std::string& Text,
                           platform::TAlignment Alignment, platform::TFont* Font, platform::TColor Color);
    // Begins output file number AFileNumber (0 for the first): closes the one before, names
    // and opens the file (only with a non-empty name), announces its dimensions and column
    // widths, writes the header lines, opens the data area and writes the title and blank rows.
    virtual void CreateFileStream(const std::string& AFileName, int AFileNumber);
    // Finishes the current file with the footer lines (when one was begun on a stream) and
    // frees an owned stream; a caller's stream stays set and open.
    virtual void CloseFileStream();
    // A cell's text under the OEM character set: its bytes in the OEM code page, what a file of
    // the writer's own holds. A writer that hands its texts to an automation server overrides it.
    virtual std::string OemCellText(const std::string& AText) const;

    // Whether the run's record loop (or the file it began) failed and its file is closed on
    // the way out; False while a split run closes a finished file.
    bool RunFailing() const { return FRunFailing; }

    // Run state, read by the writers.
    int FDataRowCount = 0;
    int FRowsSinceFlush = 0;
    platform::TAlignment FCellAlignment = platform::taLeftJustify;
    std::string FCellText;
    TCellType FCellType = ctString;
    platform::TField* FCellField = nullptr;
    std::unique_ptr<platform::TFont> FCellFont;
    platform::TColor FCellColor = platform::clWhite;
    bool FOwnsStream = false;
    int FCurrentRow = 0;
    int FTitleRowCount = 0;
    bool FInData = false;
    platform::TStream* FStream = nullptr;

private:
    // Steps 2 to 10 of a run's output: the engine walk, the files and the cells.
    void WriteRun(platform::TStream* Stream);
    // One visible column of the current record as the current cell: colour, font, alignment,
    // field, text and type, style, OnGetCellParams and the OEM conversion.
    void TakeDataCell(TTbnColumn* column, int accepted);
    // The title row and, with soBlankRowAfterCaptions, the blank row under it.
    void WriteTitleRows();
    // One header or footer line at (ARow, 1) as a service row; `styled` asks AssignStyle.
    void WriteServiceLine(int index, const std::string& line, int row, bool styled);
    // OnGetCellParams on the current cell, then the OEM conversion of its text when the run
    // writes the DOS code page; a picture's bytes are left as they are.
    void FinishCell(platform::TField* field);
    // The caption of a column's title.
    std::string CaptionOf(const TTbnColumn* column) const;

    bool FInSave = false;       // SaveToStream runs
    bool FStreamGiven = false;  // ...on the caller's stream
    bool FFileBegun = false;    // a file was begun and not yet closed
    int FRecordsPassed = 0;     // records delivered so far in this run, accepted or not
    bool FRunFailing = false;
};

// The message of SaveToStream called without a stream outside an export run.
extern std::string strSaveToStreamOutsideRun;

}  // namespace tabulon
