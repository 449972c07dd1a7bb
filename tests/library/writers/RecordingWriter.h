// A cell writer for the framework tests: every write operation it receives goes into one log
// line with its arguments, and every cell also into a list with all it was given, so that the
// framework's call sequences, row and column numbers can be compared exactly. With WriteTexts
// it puts each cell's text and a line break into the output stream. The engine beside it
// records every engine call, ApplyCellColors, Eof and RecordCount included.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "library/writers/Tbn2Cell.h"
#include "platform/db/Field.h"
#include "tests/library/core/TestWriter.h"

namespace writerstest {

// One cell as WriteData received it.
struct TCell {
    platform::TField* Field = nullptr;
    tabulon::TCellType CellType = tabulon::ctBlank;
    int Row = 0;
    int Col = 0;
    std::string Text;
    platform::TAlignment Alignment = platform::taLeftJustify;
    bool HasFont = false;
    platform::TColor Color = 0;
    bool InData = false;
};

class TRecordingWriter : public tabulon::TTabulonToCellFile {
public:
    explicit TRecordingWriter(platform::TComponent* AOwner) : TTabulonToCellFile(AOwner, ".REC") {}
    std::string Extension() const override { return ".REC"; }

    using TTabulonToCellFile::FCurrentRow;
    using TTabulonToCellFile::FProgressForm;
    using TTabulonToCellFile::FRowsSinceFlush;
    using TTabulonToCellFile::FStream;

    // The "Data" lines of the log only.
    std::vector<std::string> DataLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : Log)
            if (line.rfind("Data ", 0) == 0) lines.push_back(line);
        return lines;
    }

    std::vector<std::string> Log;
    std::vector<TCell> Cells;
    std::vector<int> FlushCounts;  // FRowsSinceFlush after each WriteRowEnd
    bool MergeAnswer = false;
    bool WriteTexts = false;
    std::function<void(TRecordingWriter&, const TCell&)> OnCell;

protected:
    bool MergeIsSupported() override { return MergeAnswer; }
    void InternalFileCreate(const std::string& AFileName) override {
        Log.push_back("Create " + AFileName);
        TTabulonToCellFile::InternalFileCreate(AFileName);
    }
    void WriteHeader() override {
        Log.push_back("Header");
        TTabulonToCellFile::WriteHeader();
    }
    void WriteFooter() override {
        Log.push_back("Footer");
        TTabulonToCellFile::WriteFooter();
    }
    void WriteFileBegin() override {
        Log.push_back("FileBegin");
        TTabulonToCellFile::WriteFileBegin();
    }
    void WriteFileEnd() override { Log.push_back("FileEnd"); }
    void WriteDimensions(int ARowCount, int AColCount) override {
        Log.push_back("Dimensions " + std::to_string(ARowCount) + " " + std::to_string(AColCount));
    }
    void WriteColWidth(int AIndex, int AWidth) override {
        Log.push_back("ColWidth " + std::to_string(AIndex) + " " + std::to_string(AWidth));
    }
    void WriteDataBegin() override {
        Log.push_back("DataBegin");
        TTabulonToCellFile::WriteDataBegin();
    }
    void WriteDataEnd() override {
        Log.push_back("DataEnd");
        TTabulonToCellFile::WriteDataEnd();
    }
    void WriteRowStart(bool AServiceRow) override { Log.push_back(AServiceRow ? "RowStart S" : "RowStart D"); }
    void WriteRowEnd(bool AServiceRow) override {
        Log.push_back(AServiceRow ? "RowEnd S" : "RowEnd D");
        TTabulonToCellFile::WriteRowEnd(AServiceRow);
        FlushCounts.push_back(FRowsSinceFlush);
    }
    void WriteData(platform::TField* Field, tabulon::TCellType CellType, int ARow, int ACol, const std::string& Text,
                   platform::TAlignment Alignment, platform::TFont* Font, platform::TColor Color) override {
        Log.push_back("Data " + std::to_string(ARow) + " " + std::to_string(ACol) + " " + Text);
        Cells.push_back({Field, CellType, ARow, ACol, Text, Alignment, Font != nullptr, Color, FInData});
        if (OnCell) OnCell(*this, Cells.back());
        if (WriteTexts) WriteString(Text + "\n");
    }
    void CloseFileStream() override {
        Log.push_back("Close");
        TTabulonToCellFile::CloseFileStream();
    }
};

// The run tests' recording engine, with ApplyCellColors, Eof and RecordCount logged too.
class TCellEngine : public coretest::TRecordingEngine {
public:
    using TRecordingEngine::TRecordingEngine;

    bool Eof() override {
        Log.push_back("Eof");
        return FRecNo >= Count;
    }
    int RecordCount() override {
        Log.push_back("RecordCount");
        return Count;
    }
    void ApplyCellColors(int Row, int Column, platform::TAlignment& Alignment, platform::TFont*& Font,
                         platform::TColor& Color) override {
        Log.push_back("ApplyCellColors " + std::to_string(Row) + " " + std::to_string(Column));
        TRecordingEngine::ApplyCellColors(Row, Column, Alignment, Font, Color);
    }
};

}  // namespace writerstest
