// A table as automation reaches it, with its borders, columns, rows and cells. Each object
// holds the document and the table's model, so it stays usable however the story around the
// table changes.
#pragma once

#include <memory>

#include "office/word/TableData.h"
#include "platform/ole/AutomationObject.h"

namespace office::word {

class TDocument;

// What every table object holds.
struct TTableRef {
    std::shared_ptr<TDocument> Document;
    std::shared_ptr<TTableData> Data;
};

class TCell;

class TTable : public platform::AutomationObject {
public:
    explicit TTable(TTableRef table) : FTable(std::move(table)) {}

protected:
    const platform::DispatchTable& Members() const override;

private:
    TTableRef FTable;
    // The cell object last handed out, made the next cell asked for once nobody holds it:
    // writing a large table asks for every cell once.
    std::shared_ptr<TCell> FSpareCell;
};

class TBorders : public platform::AutomationObject {
public:
    explicit TBorders(TTableRef table) : FTable(std::move(table)) {}

protected:
    const platform::DispatchTable& Members() const override;

private:
    TTableRef FTable;
};

class TBorder : public platform::AutomationObject {
public:
    TBorder(TTableRef table, TBorderSide side) : FTable(std::move(table)), FSide(side) {}

protected:
    const platform::DispatchTable& Members() const override;

private:
    TTableRef FTable;
    TBorderSide FSide;
};

class TColumns : public platform::AutomationObject {
public:
    explicit TColumns(TTableRef table) : FTable(std::move(table)) {}

    // The columns' common width in points, or Undefined when they differ.
    double Width() const;
    // Every column `points` wide.
    void SetWidth(double points);
    // Fits the columns to their contents (see AutoFit.h).
    void AutoFit();

protected:
    const platform::DispatchTable& Members() const override;

private:
    TTableRef FTable;
};

class TColumn : public platform::AutomationObject {
public:
    TColumn(TTableRef table, int index) : FTable(std::move(table)), FIndex(index) {}

    // The column `points` wide; rule 0 leaves the other columns as they are (the only rule kept).
    void SetWidth(double points, int rule);

protected:
    const platform::DispatchTable& Members() const override;

private:
    TTableRef FTable;
    int FIndex;  // 0-based
};

class TRows : public platform::AutomationObject {
public:
    explicit TRows(TTableRef table) : FTable(std::move(table)) {}

protected:
    const platform::DispatchTable& Members() const override;

private:
    TTableRef FTable;
};

class TRange;

class TCell : public platform::AutomationObject {
public:
    TCell(TTableRef table, int row, int column) : FTable(std::move(table)), FRow(row), FColumn(column) {}

    // Made another cell of the same table (0-based), for a cell object that nobody holds.
    void MoveTo(int row, int column) {
        FRow = row;
        FColumn = column;
    }

protected:
    const platform::DispatchTable& Members() const override;

private:
    TTableRef FTable;
    int FRow;  // 0-based
    int FColumn;
    std::shared_ptr<TRange> FSpareRange;  // as TTable's spare cell
};

}  // namespace office::word
