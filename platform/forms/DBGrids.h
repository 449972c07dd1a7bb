// TDBGrid, the grid that shows a dataset's records through a data source: one row per record,
// one column per TColumn of its Columns, a title row and an indicator column. A grid without
// columns of its own holds default columns, one per field of the open dataset, remade when the
// dataset opens or its fields change and never written to form files; a grid whose columns were
// added or read keeps them (csCustomized). The grid follows the current record, except while
// the dataset's controls are disabled; with dgMultiSelect it keeps a list of selected records
// (SelectedRows) as bookmarks in the order they were selected.
//
// A column's settings that are not set follow their source: its alignment and title caption
// the field's Alignment and DisplayLabel, its colour and font the grid's Color and Font, its
// title's font the grid's TitleFont; a setting that was set is written to form files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Collection.h"
#include "platform/db/DataSet.h"
#include "platform/forms/Control.h"
#include "platform/rtl/Set.h"

namespace platform {

class TDataSource;
class TField;
class TColumn;
class TCustomDBGrid;
class TDBGridColumns;

namespace dbgrids_detail {
class TGridDataLink;
class TDBGridView;
}  // namespace dbgrids_detail

// The grid's options (the platform's order).
enum class TDBGridOption {
    dgEditing,
    dgAlwaysShowEditor,
    dgTitles,
    dgIndicator,
    dgColumnResize,
    dgColLines,
    dgRowLines,
    dgTabs,
    dgRowSelect,
    dgAlwaysShowSelection,
    dgConfirmDelete,
    dgCancelOnExit,
    dgMultiSelect,
};
using enum TDBGridOption;
PLATFORM_DECLARE_ENUM(TDBGridOption);
using TDBGridOptions = TSet<TDBGridOption, std::uint16_t>;

// The options of a new grid.
inline constexpr TDBGridOptions DefaultDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines,
                                                     dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit};

// Whether a grid's columns are its default ones or its own.
enum class TDBGridColumnsState { csDefault, csCustomized };
using enum TDBGridColumnsState;

// A column's title: its caption, alignment, font and colour.
class TColumnTitle : public TPersistent {
    PLATFORM_CLASS(TColumnTitle, TPersistent)
public:
    explicit TColumnTitle(TColumn* column);
    ~TColumnTitle() override;

    TColumn* Column() const { return FColumn; }
    // The caption set, else the field's DisplayLabel, else the column's FieldName.
    std::string Caption() const;
    void SetCaption(const std::string& value);
    // taLeftJustify unless set.
    TAlignment Alignment() const;
    void SetAlignment(TAlignment value);
    // The title's font: the grid's TitleFont until the font is changed.
    TFont* Font() const;
    void SetFont(const TFont* font);
    // clBtnFace unless set.
    TColor Color() const;
    void SetColor(TColor value);

    // Whether each setting was set (and so is written to form files).
    bool IsCaptionStored() const { return FCaptionSet; }
    bool IsAlignmentStored() const { return FAlignmentSet; }
    bool IsFontStored() const { return FFontSet; }
    bool IsColorStored() const { return FColorSet; }
    // Forgets the settings made, so that each follows its source again.
    void RestoreDefaults();
    void Assign(const TPersistent* source) override;

protected:
    TPersistent* GetOwner() const override;

private:
    friend class TColumn;
    friend class TCustomDBGrid;

    // Copies the grid's TitleFont in, unless the font was set.
    void RefreshDefaultFont();

    TColumn* FColumn;
    std::string FCaption;
    TAlignment FAlignment = taLeftJustify;
    std::unique_ptr<TFont> FFont;
    TColor FColor = clBtnFace;
    bool FCaptionSet = false;
    bool FAlignmentSet = false;
    bool FFontSet = false;
    bool FColorSet = false;
    bool FFollowing = false;  // while a default is copied into the font
};

// One column of a grid: the field it shows, how it shows it, and its title.
class TColumn : public TCollectionItem {
    PLATFORM_CLASS(TColumn, TCollectionItem)
public:
    explicit TColumn(TCollection* collection);
    ~TColumn() override;

    // The grid whose Columns hold the column; null outside one.
    TCustomDBGrid* Grid() const;

    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(const std::string& value);
    // The dataset's field of that name (without regard to case); null without an open dataset
    // or such a field.
    TField* Field() const;
    // Shows `field`: takes its name.
    void SetField(TField* field);

    // The alignment set, else the field's, else taLeftJustify.
    TAlignment Alignment() const;
    void SetAlignment(TAlignment value);
    // The colour set, else the grid's Color.
    TColor Color() const;
    void SetColor(TColor value);
    // The column's font: the grid's Font until the font is changed.
    TFont* Font() const;
    void SetFont(const TFont* font);
    // The visibility set, else the field's Visible, else true.
    bool Visible() const;
    void SetVisible(bool value);
    // The width in pixels set, else the field's DisplayWidth in average characters of the
    // column's font (at least as wide as the title), else 64.
    int Width() const;
    void SetWidth(int value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    TColumnTitle* Title() const { return FTitle.get(); }
    void SetTitle(const TColumnTitle* title) { FTitle->Assign(title); }

    bool IsAlignmentStored() const { return FAlignmentSet; }
    bool IsColorStored() const { return FColorSet; }
    bool IsFontStored() const { return FFontSet; }
    bool IsWidthStored() const { return FWidthSet; }
    bool IsVisibleStored() const { return FVisibleSet; }
    // Forgets the settings made (the title's too), so that each follows its source again.
    void RestoreDefaults();
    // The field name, else the class name.
    std::string DisplayName() const override;
    void Assign(const TPersistent* source) override;

private:
    friend class TCustomDBGrid;
    friend class TColumnTitle;

    // Copies the grid's Font into the column's font (and TitleFont into the title's), unless set.
    void RefreshDefaultFont();

    std::string FFieldName;
    TAlignment FAlignment = taLeftJustify;
    TColor FColor = clWindow;
    std::unique_ptr<TFont> FFont;
    bool FVisible = true;
    int FWidth = 64;
    bool FReadOnly = false;
    std::unique_ptr<TColumnTitle> FTitle;
    bool FAlignmentSet = false;
    bool FColorSet = false;
    bool FFontSet = false;
    bool FWidthSet = false;
    bool FVisibleSet = false;
    bool FFollowing = false;
};

// The columns of a grid.
class TDBGridColumns : public TCollection {
    PLATFORM_CLASS(TDBGridColumns, TCollection)
public:
    explicit TDBGridColumns(TCustomDBGrid* grid);

    TCustomDBGrid* Grid() const { return FGrid; }
    // Raises EListError "List index out of bounds (<index>)" for a bad index.
    TColumn* Items(int index) const;
    // A new column at the end; the grid's columns become its own (csCustomized).
    TColumn* Add();
    // csDefault while the columns are the grid's default ones.
    TDBGridColumnsState State() const;
    // csDefault drops the columns the grid has and makes the default ones; csCustomized keeps
    // the columns as they are, now as the grid's own.
    void SetState(TDBGridColumnsState value);
    // Replaces the columns with one per field of the open dataset (none when closed), as the
    // grid's own.
    void RebuildColumns();
    // Forgets every column's settings.
    void RestoreDefaults();

protected:
    void Update(TCollectionItem* item) override;

private:
    TCustomDBGrid* FGrid;
};

// The selected records of a multi-select grid, as bookmarks in the order they were selected.
class TBookmarkList {
public:
    explicit TBookmarkList(TCustomDBGrid* grid);

    int Count() const { return static_cast<int>(FList.size()); }
    // Raises EListError "List index out of bounds (<index>)" for a bad index.
    const TBookmark& Items(int index) const;
    // Whether the dataset's current record is selected; false without an open dataset.
    bool CurrentRowSelected() const;
    // Selects (at the end of the list) or unselects the current record. Does nothing without
    // an open dataset, a record, or dgMultiSelect.
    void SetCurrentRowSelected(bool value);
    // The position of `bookmark` in the list; -1 when it is not selected.
    int IndexOf(const TBookmark& bookmark) const;
    void Clear();
    // Drops the bookmarks whose records the dataset no longer has; true when any went.
    bool Refresh();

private:
    friend class TCustomDBGrid;

    TCustomDBGrid* FGrid;
    std::vector<TBookmark> FList;
};

// The event of a click on a cell or a title.
using TDBGridClickEvent = std::function<void(TColumn* column)>;

class TCustomDBGrid : public TCustomControl {
    PLATFORM_CLASS(TCustomDBGrid, TCustomControl)
public:
    explicit TCustomDBGrid(TComponent* AOwner);
    ~TCustomDBGrid() override;

    TDataSource* DataSource() const;
    // Follows `source` (not owned; forgotten when it is destroyed).
    void SetDataSource(TDataSource* source);
    // The dataset of the data source; null without one.
    TDataSet* DataSet() const;

    TDBGridColumns* Columns() const { return FColumns.get(); }
    // Copies `columns` (Assign); the columns become the grid's own.
    void SetColumns(const TDBGridColumns* columns);
    TDBGridOptions Options() const { return FOptions; }
    // Without dgMultiSelect the selection is cleared.
    void SetOptions(TDBGridOptions value);
    // The font of the titles, owned by the grid.
    TFont* TitleFont() const { return FTitleFont.get(); }
    void SetTitleFont(const TFont* font) { FTitleFont->Assign(font); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    TBookmarkList* SelectedRows() const { return FSelectedRows.get(); }

    // The number of visible columns.
    int VisibleColumnCount() const;
    // The record number (RecNo) the grid shows as current; 0 when it shows none. It does not
    // change while the dataset's controls are disabled.
    int CurrentRecNo() const { return FCurrentRecNo; }
    // The height of a row in pixels (from the font).
    int DefaultRowHeight() const;
    // The rectangle of a cell in the grid's client area, counting as the grid shows them: with
    // dgIndicator column 0 is the indicator, with dgTitles row 0 the titles; the columns are the
    // visible ones, the rows those shown (the first record shown is the first data row). An
    // empty rectangle for a cell the grid does not have.
    TRect CellRect(int column, int row) const;

    const TDBGridClickEvent& OnCellClick() const { return FOnCellClick; }
    void SetOnCellClick(TDBGridClickEvent handler) { FOnCellClick = std::move(handler); }
    const TDBGridClickEvent& OnTitleClick() const { return FOnTitleClick; }
    void SetOnTitleClick(TDBGridClickEvent handler) { FOnTitleClick = std::move(handler); }
    const TNotifyEvent& OnDblClick() const { return FOnDblClick; }
    void SetOnDblClick(TNotifyEvent handler) { FOnDblClick = std::move(handler); }

protected:
    void Loaded() override;
    void FontChanged() override;
    void ColorChanged() override;
    void BoundsChanged() override;

private:
    friend class TColumn;
    friend class TColumnTitle;
    friend class TDBGridColumns;
    friend class TBookmarkList;
    friend class dbgrids_detail::TGridDataLink;
    friend class dbgrids_detail::TDBGridView;

    // From the data link.
    void LinkActiveChanged();
    void LinkDataSetChanged();
    // Makes the default columns again when the columns are the default ones.
    void UpdateDefaultColumns();
    void LinkScrolled();
    // Remembers the current record and the record count, and shows them; the texts are read
    // again as the widget shows them (the cursor put back). Nothing while the dataset's
    // controls are disabled.
    void RefreshRows();
    void ColumnsChanged();
    // The person dragged `column` to `width` pixels.
    void ColumnDragged(TColumn* column, int width);
    // Selects record `recNo` as a click would: makes it current, and with dgMultiSelect
    // toggles (with `toggle`) or sets the selection.
    void ClickRow(int recNo, bool toggle);

    std::unique_ptr<dbgrids_detail::TGridDataLink> FDataLink;
    std::unique_ptr<TDBGridColumns> FColumns;
    std::unique_ptr<TFont> FTitleFont;
    std::unique_ptr<TBookmarkList> FSelectedRows;
    TDBGridOptions FOptions = DefaultDBGridOptions;
    bool FReadOnly = false;
    bool FCustomized = false;  // the columns are the grid's own
    bool FRebuilding = false;  // while default columns are made
    bool FDestroying = false;
    int FCurrentRecNo = 0;
    TDBGridClickEvent FOnCellClick;
    TDBGridClickEvent FOnTitleClick;
    TNotifyEvent FOnDblClick;
};

class TDBGrid : public TCustomDBGrid {
    PLATFORM_CLASS(TDBGrid, TCustomDBGrid)
public:
    explicit TDBGrid(TComponent* AOwner) : TCustomDBGrid(AOwner) {}
};

}  // namespace platform
