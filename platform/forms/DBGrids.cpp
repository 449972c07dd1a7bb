// The data-aware grid: its columns and their defaults, the selection of a multi-select grid,
// the data link through which it follows the dataset, the cache of the rows it shows, and the
// widget that paints them and turns clicks and keys into moves of the dataset.
#include "platform/forms/DBGrids.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/forms/DBCtrls_p.h"
#include "platform/forms/FormsQt_p.h"
#include "platform/graphics/GraphicsQt_p.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

PLATFORM_IMPLEMENT_ENUM(TDBGridOption, "dgEditing", "dgAlwaysShowEditor", "dgTitles", "dgIndicator", "dgColumnResize",
                        "dgColLines", "dgRowLines", "dgTabs", "dgRowSelect", "dgAlwaysShowSelection", "dgConfirmDelete",
                        "dgCancelOnExit", "dgMultiSelect")

PLATFORM_IMPLEMENT_PUBLISHED(TColumnTitle, TPersistent, p) {
    p.Enum("Alignment", &TColumnTitle::Alignment, &TColumnTitle::SetAlignment).Stored(&TColumnTitle::IsAlignmentStored);
    p.String("Caption", &TColumnTitle::Caption, &TColumnTitle::SetCaption).Stored(&TColumnTitle::IsCaptionStored);
    p.Integer("Color", TColorTypeInfo(), &TColumnTitle::Color, &TColumnTitle::SetColor).Stored(&TColumnTitle::IsColorStored);
    p.Class("Font", &TColumnTitle::Font, &TColumnTitle::SetFont).Stored(&TColumnTitle::IsFontStored);
}

PLATFORM_IMPLEMENT_PUBLISHED(TColumn, TCollectionItem, p) {
    p.Enum("Alignment", &TColumn::Alignment, &TColumn::SetAlignment).Stored(&TColumn::IsAlignmentStored);
    p.Integer("Color", TColorTypeInfo(), &TColumn::Color, &TColumn::SetColor).Stored(&TColumn::IsColorStored);
    p.String("FieldName", &TColumn::FieldName, &TColumn::SetFieldName);
    p.Class("Font", &TColumn::Font, &TColumn::SetFont).Stored(&TColumn::IsFontStored);
    p.Boolean("ReadOnly", &TColumn::ReadOnly, &TColumn::SetReadOnly, false);
    p.Class("Title", &TColumn::Title, &TColumn::SetTitle);
    p.Integer("Width", &TColumn::Width, &TColumn::SetWidth).Stored(&TColumn::IsWidthStored);
    p.Boolean("Visible", &TColumn::Visible, &TColumn::SetVisible).Stored(&TColumn::IsVisibleStored);
}

PLATFORM_IMPLEMENT_CLASS(TDBGridColumns, TCollection)
PLATFORM_IMPLEMENT_CLASS(TCustomDBGrid, TCustomControl)

PLATFORM_IMPLEMENT_PUBLISHED(TDBGrid, TCustomDBGrid, p) {
    p.Enum("Align", &TDBGrid::Align, &TDBGrid::SetAlign, alNone);
    p.Integer("Color", TColorTypeInfo(), &TDBGrid::Color, &TDBGrid::SetColor, static_cast<std::int64_t>(clWindow));
    p.Class("Columns", &TDBGrid::Columns, &TDBGrid::SetColumns).Stored([](const TDBGrid& g) {
        return g.Columns()->State() == csCustomized;
    });
    p.Class("DataSource", &TDBGrid::DataSource, &TDBGrid::SetDataSource);
    p.Boolean("Enabled", &TDBGrid::Enabled, &TDBGrid::SetEnabled, true);
    p.Class("Font", &TDBGrid::Font, &TDBGrid::SetFont).Stored([](const TDBGrid& g) { return !g.ParentFont(); });
    p.Set("Options", &TDBGrid::Options, &TDBGrid::SetOptions, DefaultDBGridOptions);
    p.Boolean("ParentColor", &TDBGrid::ParentColor, &TDBGrid::SetParentColor, false);
    p.Boolean("ParentFont", &TDBGrid::ParentFont, &TDBGrid::SetParentFont, true);
    p.Boolean("ReadOnly", &TDBGrid::ReadOnly, &TDBGrid::SetReadOnly, false);
    p.Integer("TabOrder", &TDBGrid::TabOrder, &TDBGrid::SetTabOrder);
    p.Class("TitleFont", &TDBGrid::TitleFont, &TDBGrid::SetTitleFont);
    p.Boolean("Visible", &TDBGrid::Visible, &TDBGrid::SetVisible, true);
    p.Event("OnCellClick", &TDBGrid::OnCellClick, &TDBGrid::SetOnCellClick);
    p.Event("OnDblClick", &TDBGrid::OnDblClick, &TDBGrid::SetOnDblClick);
    p.Event("OnTitleClick", &TDBGrid::OnTitleClick, &TDBGrid::SetOnTitleClick);
}

namespace dbgrids_detail {

// The grid's way to hear its dataset. Echoes of a quiet read (one of ours moving the cursor
// with the dataset's controls disabled) are ignored.
class TGridDataLink final : public TDataLink {
public:
    explicit TGridDataLink(TCustomDBGrid* grid) : FGrid(grid) {}

protected:
    void ActiveChanged() override { FGrid->LinkActiveChanged(); }
    void DataSetChanged() override {
        if (!forms_db::IsQuietReading(DataSet())) FGrid->LinkDataSetChanged();
    }

private:
    TCustomDBGrid* FGrid;
};

}  // namespace dbgrids_detail

namespace {

constexpr int IndicatorWidth = 11;
constexpr int DefaultColumnWidth = 64;

Qt::Alignment ToQtAlignment(TAlignment alignment) {
    switch (alignment) {
        case taLeftJustify: return Qt::AlignLeft;
        case taRightJustify: return Qt::AlignRight;
        case taCenter: return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

// Copies `source` into `font` while `following` is set, so that its OnChange knows the change
// is not the user's.
void FollowFont(TFont& font, const TFont& source, bool& following) {
    following = true;
    try {
        font.Assign(&source);
    } catch (...) {
        following = false;
        throw;
    }
    following = false;
}

}  // namespace

// ---- TColumnTitle ----

TColumnTitle::TColumnTitle(TColumn* column) : FColumn(column), FFont(std::make_unique<TFont>()) {
    FFont->SetOnChange([this](TObject*) {
        if (FFollowing) return;
        FFontSet = true;
        FColumn->Changed(false);
    });
    RefreshDefaultFont();
}

TColumnTitle::~TColumnTitle() = default;

std::string TColumnTitle::Caption() const {
    if (FCaptionSet) return FCaption;
    if (const TField* field = FColumn->Field()) return field->DisplayLabel();
    return FColumn->FieldName();
}

void TColumnTitle::SetCaption(const std::string& value) {
    FCaption = value;
    FCaptionSet = true;
    FColumn->Changed(false);
}

TAlignment TColumnTitle::Alignment() const { return FAlignment; }

void TColumnTitle::SetAlignment(TAlignment value) {
    FAlignment = value;
    FAlignmentSet = true;
    FColumn->Changed(false);
}

TFont* TColumnTitle::Font() const { return FFont.get(); }

void TColumnTitle::SetFont(const TFont* font) {
    FFont->Assign(font);
    // Assigning equal settings fires no change, but the font is now the column's own.
    FFontSet = true;
    FColumn->Changed(false);
}

TColor TColumnTitle::Color() const { return FColor; }

void TColumnTitle::SetColor(TColor value) {
    FColor = value;
    FColorSet = true;
    FColumn->Changed(false);
}

void TColumnTitle::RestoreDefaults() {
    FCaptionSet = FAlignmentSet = FFontSet = FColorSet = false;
    FCaption.clear();
    FAlignment = taLeftJustify;
    FColor = clBtnFace;
    RefreshDefaultFont();
    FColumn->Changed(false);
}

void TColumnTitle::RefreshDefaultFont() {
    if (FFontSet) return;
    if (const TCustomDBGrid* grid = FColumn->Grid()) FollowFont(*FFont, *grid->TitleFont(), FFollowing);
}

void TColumnTitle::Assign(const TPersistent* source) {
    const auto* title = dynamic_cast<const TColumnTitle*>(source);
    if (title == nullptr) {
        TPersistent::Assign(source);
        return;
    }
    FCaption = title->FCaption;
    FCaptionSet = title->FCaptionSet;
    FAlignment = title->FAlignment;
    FAlignmentSet = title->FAlignmentSet;
    FColor = title->FColor;
    FColorSet = title->FColorSet;
    if (title->FFontSet) {
        FollowFont(*FFont, *title->FFont, FFollowing);
        FFontSet = true;
    } else {
        FFontSet = false;
        RefreshDefaultFont();
    }
    FColumn->Changed(false);
}

TPersistent* TColumnTitle::GetOwner() const { return FColumn; }

// ---- TColumn ----

TColumn::TColumn(TCollection* collection)
    : TCollectionItem(collection), FFont(std::make_unique<TFont>()), FTitle(std::make_unique<TColumnTitle>(this)) {
    FFont->SetOnChange([this](TObject*) {
        if (FFollowing) return;
        FFontSet = true;
        Changed(false);
    });
    RefreshDefaultFont();
}

TColumn::~TColumn() = default;

TCustomDBGrid* TColumn::Grid() const {
    const auto* columns = dynamic_cast<const TDBGridColumns*>(Collection());
    return columns != nullptr ? columns->Grid() : nullptr;
}

void TColumn::SetFieldName(const std::string& value) {
    if (value == FFieldName) return;
    FFieldName = value;
    Changed(false);
}

TField* TColumn::Field() const {
    const TCustomDBGrid* grid = Grid();
    const TDataSet* dataSet = grid != nullptr ? grid->DataSet() : nullptr;
    if (dataSet == nullptr || !dataSet->Active() || FFieldName.empty()) return nullptr;
    return dataSet->FindField(FFieldName);
}

void TColumn::SetField(TField* field) { SetFieldName(field != nullptr ? field->FieldName() : std::string()); }

TAlignment TColumn::Alignment() const {
    if (FAlignmentSet) return FAlignment;
    if (const TField* field = Field()) return field->Alignment();
    return taLeftJustify;
}

void TColumn::SetAlignment(TAlignment value) {
    FAlignment = value;
    FAlignmentSet = true;
    Changed(false);
}

TColor TColumn::Color() const {
    if (FColorSet) return FColor;
    if (const TCustomDBGrid* grid = Grid()) return grid->Color();
    return clWindow;
}

void TColumn::SetColor(TColor value) {
    FColor = value;
    FColorSet = true;
    Changed(false);
}

TFont* TColumn::Font() const { return FFont.get(); }

void TColumn::SetFont(const TFont* font) {
    FFont->Assign(font);
    FFontSet = true;
    Changed(false);
}

bool TColumn::Visible() const {
    if (FVisibleSet) return FVisible;
    if (const TField* field = Field()) return field->Visible();
    return true;
}

void TColumn::SetVisible(bool value) {
    FVisible = value;
    FVisibleSet = true;
    Changed(false);
}

int TColumn::Width() const {
    if (FWidthSet) return FWidth;
    const TField* field = Field();
    if (field == nullptr) return DefaultColumnWidth;
    graphics_qt::EnsureGuiApplication();
    const QFontMetrics metrics(graphics_qt::ToQFont(*FFont));
    const QFontMetrics titleMetrics(graphics_qt::ToQFont(*FTitle->Font()));
    const int data = field->DisplayWidth() * metrics.horizontalAdvance(QLatin1Char('0')) + 4;
    const int title = titleMetrics.horizontalAdvance(forms_qt::ToQString(FTitle->Caption())) + 4;
    return std::max(data, title);
}

void TColumn::SetWidth(int value) {
    FWidth = std::max(value, 0);
    FWidthSet = true;
    Changed(false);
}

void TColumn::SetReadOnly(bool value) {
    if (value == FReadOnly) return;
    FReadOnly = value;
    Changed(false);
}

void TColumn::RestoreDefaults() {
    FAlignmentSet = FColorSet = FFontSet = FWidthSet = FVisibleSet = false;
    FAlignment = taLeftJustify;
    FColor = clWindow;
    FVisible = true;
    FWidth = DefaultColumnWidth;
    RefreshDefaultFont();
    FTitle->RestoreDefaults();
    Changed(false);
}

std::string TColumn::DisplayName() const { return FFieldName.empty() ? TCollectionItem::DisplayName() : FFieldName; }

void TColumn::Assign(const TPersistent* source) {
    const auto* column = dynamic_cast<const TColumn*>(source);
    if (column == nullptr) {
        TCollectionItem::Assign(source);
        return;
    }
    FFieldName = column->FFieldName;
    FAlignment = column->FAlignment;
    FAlignmentSet = column->FAlignmentSet;
    FColor = column->FColor;
    FColorSet = column->FColorSet;
    FVisible = column->FVisible;
    FVisibleSet = column->FVisibleSet;
    FWidth = column->FWidth;
    FWidthSet = column->FWidthSet;
    FReadOnly = column->FReadOnly;
    if (column->FFontSet) {
        FollowFont(*FFont, *column->FFont, FFollowing);
        FFontSet = true;
    } else {
        FFontSet = false;
        RefreshDefaultFont();
    }
    FTitle->Assign(column->FTitle.get());
    Changed(false);
}

void TColumn::RefreshDefaultFont() {
    if (!FFontSet)
        if (const TCustomDBGrid* grid = Grid()) FollowFont(*FFont, *grid->Font(), FFollowing);
    if (FTitle != nullptr) FTitle->RefreshDefaultFont();
}

// ---- TDBGridColumns ----

TDBGridColumns::TDBGridColumns(TCustomDBGrid* grid) : TCollection(TColumn::StaticClass(), grid), FGrid(grid) {}

TColumn* TDBGridColumns::Items(int index) const { return static_cast<TColumn*>(TCollection::Items(index)); }

TColumn* TDBGridColumns::Add() { return static_cast<TColumn*>(TCollection::Add()); }

TDBGridColumnsState TDBGridColumns::State() const { return FGrid->FCustomized ? csCustomized : csDefault; }

void TDBGridColumns::SetState(TDBGridColumnsState value) {
    if (value == csCustomized) {
        FGrid->FCustomized = true;
        return;
    }
    FGrid->FCustomized = false;
    FGrid->UpdateDefaultColumns();
}

void TDBGridColumns::RebuildColumns() {
    FGrid->FRebuilding = true;
    BeginUpdate();
    try {
        Clear();
        if (const TDataSet* dataSet = FGrid->DataSet(); dataSet != nullptr && dataSet->Active())
            for (int i = 0; i < dataSet->FieldCount(); ++i) Add()->SetFieldName(dataSet->Fields().Fields(i)->FieldName());
    } catch (...) {
        EndUpdate();
        FGrid->FRebuilding = false;
        throw;
    }
    EndUpdate();
    FGrid->FRebuilding = false;
    FGrid->ColumnsChanged();
}

void TDBGridColumns::RestoreDefaults() {
    BeginUpdate();
    for (int i = 0; i < Count(); ++i) Items(i)->RestoreDefaults();
    EndUpdate();
}

void TDBGridColumns::Update(TCollectionItem*) {
    if (FGrid->FDestroying || FGrid->FRebuilding) return;
    // Whatever changes the columns makes them the grid's own, so that no setting made is lost
    // when the dataset opens again.
    FGrid->FCustomized = true;
    FGrid->ColumnsChanged();
}

// ---- TBookmarkList ----

TBookmarkList::TBookmarkList(TCustomDBGrid* grid) : FGrid(grid) {}

const TBookmark& TBookmarkList::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format(rtlconsts::SListIndexError, {index}));
    return FList[static_cast<std::size_t>(index)];
}

bool TBookmarkList::CurrentRowSelected() const {
    const TDataSet* dataSet = FGrid->DataSet();
    if (dataSet == nullptr || !dataSet->Active() || dataSet->IsEmpty()) return false;
    return IndexOf(dataSet->GetBookmark()) >= 0;
}

void TBookmarkList::SetCurrentRowSelected(bool value) {
    const TDataSet* dataSet = FGrid->DataSet();
    if (dataSet == nullptr || !dataSet->Active() || dataSet->IsEmpty() || !FGrid->Options().Contains(dgMultiSelect))
        return;
    const TBookmark bookmark = dataSet->GetBookmark();
    const int index = IndexOf(bookmark);
    if (value == (index >= 0)) return;
    if (value)
        FList.push_back(bookmark);
    else
        FList.erase(FList.begin() + index);
    FGrid->Invalidate();
}

int TBookmarkList::IndexOf(const TBookmark& bookmark) const {
    const auto it = std::find(FList.begin(), FList.end(), bookmark);
    return it != FList.end() ? static_cast<int>(it - FList.begin()) : -1;
}

void TBookmarkList::Clear() {
    if (FList.empty()) return;
    FList.clear();
    FGrid->Invalidate();
}

bool TBookmarkList::Refresh() {
    const TDataSet* dataSet = FGrid->DataSet();
    const std::size_t before = FList.size();
    std::erase_if(FList, [dataSet](const TBookmark& b) { return dataSet == nullptr || !dataSet->BookmarkValid(b); });
    return FList.size() != before;
}

// ---- the widget ----

// Paints the grid from its row cache and turns the person's clicks and keys into moves of
// the dataset.
class TDBGridPainter {
public:
    struct TMetrics {
        int TitleHeight = 0;
        int RowHeight = 0;
        int Line = 0;      // the width of the row lines
        int ColLine = 0;   // the width of the column lines
        int Indicator = 0;
    };

    static TMetrics Metrics(const TCustomDBGrid& grid) {
        TMetrics m;
        m.RowHeight = grid.DefaultRowHeight();
        m.Line = grid.FOptions.Contains(dgRowLines) ? 1 : 0;
        m.ColLine = grid.FOptions.Contains(dgColLines) ? 1 : 0;
        if (grid.FOptions.Contains(dgTitles)) {
            const QFontMetrics titleMetrics(graphics_qt::ToQFont(*grid.FTitleFont));
            m.TitleHeight = titleMetrics.height() + 4 + m.Line;
        }
        m.Indicator = grid.FOptions.Contains(dgIndicator) ? IndicatorWidth + m.ColLine : 0;
        return m;
    }

    // How many whole rows fit; at least one, so that the grid always shows the current record.
    static int VisibleRows(const TCustomDBGrid& grid) {
        const TMetrics m = Metrics(grid);
        const int room = grid.ClientHeight() - m.TitleHeight;
        return std::max(1, room / (m.RowHeight + m.Line));
    }

    static void Paint(const TCustomDBGrid& grid, QPainter& painter, const QRect& area) {
        const TMetrics m = Metrics(grid);
        painter.fillRect(area, forms_qt::ToQColor(grid.Color()));
        const QColor lineColor = forms_qt::ToQColor(clBtnShadow);
        const QColor fixedColor = forms_qt::ToQColor(clBtnFace);
        std::vector<const TColumn*> columns;
        for (int i = 0; i < grid.FColumns->Count(); ++i)
            if (grid.FColumns->Items(i)->Visible()) columns.push_back(grid.FColumns->Items(i));
        std::vector<int> widths;
        for (const TColumn* column : columns) widths.push_back(column->Width());

        // The title row.
        if (m.TitleHeight > 0) {
            const int h = m.TitleHeight - m.Line;
            if (m.Indicator > 0) painter.fillRect(QRect(0, 0, m.Indicator - m.ColLine, h), fixedColor);
            int x = m.Indicator;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const TColumnTitle* title = columns[c]->Title();
                const QRect cell(x, 0, widths[c], h);
                painter.fillRect(cell, forms_qt::ToQColor(title->Color()));
                painter.setFont(graphics_qt::ToQFont(*title->Font()));
                painter.setPen(forms_qt::ToQColor(title->Font()->Color()));
                painter.drawText(cell.adjusted(2, 0, -2, 0), ToQtAlignment(title->Alignment()) | Qt::AlignVCenter,
                                 forms_qt::ToQString(title->Caption()));
                x += widths[c] + m.ColLine;
            }
            if (m.Line > 0) painter.fillRect(QRect(0, h, x, 1), lineColor);
        }

        // The data rows.
        const bool rowSelect = grid.FOptions.Contains(dgRowSelect);
        for (std::size_t r = 0; r < grid.FRows.size(); ++r) {
            const auto& row = grid.FRows[r];
            const int y = m.TitleHeight + static_cast<int>(r) * (m.RowHeight + m.Line);
            const bool current = row.RecNo == grid.FCurrentRecNo;
            const bool selected = grid.FSelectedRows->IndexOf(row.Bookmark) >= 0;
            if (m.Indicator > 0) {
                const QRect cell(0, y, m.Indicator - m.ColLine, m.RowHeight);
                painter.fillRect(cell, fixedColor);
                if (current) {
                    // An arrow pointing at the current record.
                    const int cx = cell.left() + 3;
                    const int cy = cell.center().y();
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(forms_qt::ToQColor(clWindowText));
                    const QPoint arrow[] = {QPoint(cx, cy - 4), QPoint(cx + 4, cy), QPoint(cx, cy + 4)};
                    painter.drawPolygon(arrow, 3);
                    painter.setBrush(Qt::NoBrush);
                }
                if (m.ColLine > 0) painter.fillRect(QRect(m.Indicator - 1, y, 1, m.RowHeight + m.Line), lineColor);
            }
            int x = m.Indicator;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const TColumn* column = columns[c];
                const QRect cell(x, y, widths[c], m.RowHeight);
                const bool highlight = selected || (current && (rowSelect || c == 0));
                painter.fillRect(cell, forms_qt::ToQColor(highlight ? clHighlight : column->Color()));
                painter.setFont(graphics_qt::ToQFont(*column->Font()));
                painter.setPen(forms_qt::ToQColor(highlight ? clHighlightText : column->Font()->Color()));
                const std::string& text = c < row.Texts.size() ? row.Texts[c] : std::string();
                painter.drawText(cell.adjusted(2, 0, -2, 0), ToQtAlignment(column->Alignment()) | Qt::AlignVCenter,
                                 forms_qt::ToQString(text));
                x += widths[c];
                if (m.ColLine > 0) painter.fillRect(QRect(x, y, 1, m.RowHeight + m.Line), lineColor);
                x += m.ColLine;
            }
            if (m.Line > 0) painter.fillRect(QRect(0, y + m.RowHeight, x, 1), lineColor);
        }
    }

    // The visible column at `x`; null when none.
    static TColumn* ColumnAt(const TCustomDBGrid& grid, int x) {
        const TMetrics m = Metrics(grid);
        int left = m.Indicator;
        for (int i = 0; i < grid.FColumns->Count(); ++i) {
            TColumn* column = grid.FColumns->Items(i);
            if (!column->Visible()) continue;
            const int right = left + column->Width() + m.ColLine;
            if (x >= left && x < right) return column;
            left = right;
        }
        return nullptr;
    }

    static void ClickRow(TCustomDBGrid& grid, int row, bool toggle) { grid.ClickRow(row, toggle); }

    static TRect CellRect(const TCustomDBGrid& grid, int column, int row) {
        const TMetrics m = Metrics(grid);
        int left = 0;
        int width = 0;
        if (m.Indicator > 0 && column == 0) {
            width = m.Indicator - m.ColLine;
        } else {
            int index = m.Indicator > 0 ? column - 1 : column;
            left = m.Indicator;
            for (int i = 0; i < grid.FColumns->Count() && width == 0; ++i) {
                const TColumn* c = grid.FColumns->Items(i);
                if (!c->Visible()) continue;
                if (index-- == 0) {
                    width = c->Width();
                    break;
                }
                left += c->Width() + m.ColLine;
            }
            if (width == 0) return {};
        }
        if (m.TitleHeight > 0 && row == 0) return Rect(left, 0, left + width, m.TitleHeight - m.Line);
        const int dataRow = m.TitleHeight > 0 ? row - 1 : row;
        if (dataRow < 0 || dataRow >= static_cast<int>(grid.FRows.size())) return {};
        const int top = m.TitleHeight + dataRow * (m.RowHeight + m.Line);
        return Rect(left, top, left + width, top + m.RowHeight);
    }

    // The row of the cache at `y`: -1 on the titles, -2 below the rows.
    static int RowAt(const TCustomDBGrid& grid, int y) {
        const TMetrics m = Metrics(grid);
        if (y < m.TitleHeight) return -1;
        const int row = (y - m.TitleHeight) / (m.RowHeight + m.Line);
        return row < static_cast<int>(grid.FRows.size()) ? row : -2;
    }
};

namespace {

class TDBGridWidget final : public forms_qt::TWidget<TCustomDBGrid> {
public:
    explicit TDBGridWidget(TCustomDBGrid* grid) : TWidget(grid) {
        setFocusPolicy(Qt::StrongFocus);
        setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const TCustomDBGrid* grid = Owner();
        if (grid == nullptr) return;
        QPainter painter(this);
        TDBGridPainter::Paint(*grid, painter, event->rect());
    }

    void mousePressEvent(QMouseEvent* event) override {
        TCustomDBGrid* grid = Owner();
        if (grid == nullptr || event->button() != Qt::LeftButton) return;
        setFocus();
        forms_qt::Guarded(grid, [&] {
            const int row = TDBGridPainter::RowAt(*grid, static_cast<int>(event->position().y()));
            TColumn* column = TDBGridPainter::ColumnAt(*grid, static_cast<int>(event->position().x()));
            if (row == -1) {
                if (column != nullptr && grid->OnTitleClick()) grid->OnTitleClick()(column);
                return;
            }
            if (row < 0) return;
            TDBGridPainter::ClickRow(*grid, row, (event->modifiers() & Qt::ControlModifier) != 0);
            if (column != nullptr && grid->OnCellClick()) grid->OnCellClick()(column);
        });
    }

    void mouseDoubleClickEvent(QMouseEvent*) override {
        TCustomDBGrid* grid = Owner();
        if (grid == nullptr) return;
        forms_qt::Guarded(grid, [grid] {
            if (grid->OnDblClick()) grid->OnDblClick()(grid);
        });
    }

    void keyPressEvent(QKeyEvent* event) override {
        TCustomDBGrid* grid = Owner();
        TDataSet* dataSet = grid != nullptr ? grid->DataSet() : nullptr;
        if (dataSet == nullptr || !dataSet->Active()) {
            QWidget::keyPressEvent(event);
            return;
        }
        const int page = TDBGridPainter::VisibleRows(*grid);
        forms_qt::Guarded(grid, [&] {
            switch (event->key()) {
                case Qt::Key_Up: dataSet->Prior(); break;
                case Qt::Key_Down: dataSet->Next(); break;
                case Qt::Key_PageUp: dataSet->MoveBy(-page); break;
                case Qt::Key_PageDown: dataSet->MoveBy(page); break;
                case Qt::Key_Home:
                    if ((event->modifiers() & Qt::ControlModifier) != 0) dataSet->First();
                    break;
                case Qt::Key_End:
                    if ((event->modifiers() & Qt::ControlModifier) != 0) dataSet->Last();
                    break;
                case Qt::Key_Space:
                    if (grid->Options().Contains(dgMultiSelect))
                        grid->SelectedRows()->SetCurrentRowSelected(!grid->SelectedRows()->CurrentRowSelected());
                    break;
                default: QWidget::keyPressEvent(event); break;
            }
        });
    }

    void wheelEvent(QWheelEvent* event) override {
        TCustomDBGrid* grid = Owner();
        TDataSet* dataSet = grid != nullptr ? grid->DataSet() : nullptr;
        if (dataSet == nullptr || !dataSet->Active()) return;
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0) forms_qt::Guarded(grid, [&] { dataSet->MoveBy(-steps); });
    }

};

}  // namespace

// ---- TCustomDBGrid ----

TCustomDBGrid::TCustomDBGrid(TComponent* AOwner)
    : TCustomControl(AOwner),
      FDataLink(std::make_unique<dbgrids_detail::TGridDataLink>(this)),
      FColumns(std::make_unique<TDBGridColumns>(this)),
      FTitleFont(std::make_unique<TFont>()),
      FSelectedRows(std::make_unique<TBookmarkList>(this)) {
    FTitleFont->SetOnChange([this](TObject*) {
        for (int i = 0; i < FColumns->Count(); ++i) FColumns->Items(i)->FTitle->RefreshDefaultFont();
        RefreshRows();
    });
    SetBounds(0, 0, 320, 120);
    // A control starts with the window colour already, so setting it clears nothing: the
    // parent's colour is given up explicitly, as the stored default says.
    SetColor(clWindow);
    SetParentColor(false);
    auto* widget = new TDBGridWidget(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
}

TCustomDBGrid::~TCustomDBGrid() {
    FDestroying = true;
    FDataLink->SetDataSource(nullptr);
    FColumns.reset();
}

TDataSource* TCustomDBGrid::DataSource() const { return FDataLink->DataSource(); }

void TCustomDBGrid::SetDataSource(TDataSource* source) {
    if (source == FDataLink->DataSource()) return;
    FDataLink->SetDataSource(source);
    // A source with a closed dataset changes no Active, but the rows shown are gone all the same.
    if (!FDataLink->Active()) LinkActiveChanged();
}

TDataSet* TCustomDBGrid::DataSet() const { return FDataLink->DataSet(); }

void TCustomDBGrid::SetColumns(const TDBGridColumns* columns) {
    FColumns->Assign(columns);
    FCustomized = true;
}

void TCustomDBGrid::SetOptions(TDBGridOptions value) {
    if (value == FOptions) return;
    FOptions = value;
    if (!FOptions.Contains(dgMultiSelect)) FSelectedRows->Clear();
    RefreshRows();
}

int TCustomDBGrid::VisibleColumnCount() const {
    int count = 0;
    for (int i = 0; i < FColumns->Count(); ++i)
        if (FColumns->Items(i)->Visible()) ++count;
    return count;
}

int TCustomDBGrid::DefaultRowHeight() const {
    graphics_qt::EnsureGuiApplication();
    const QFontMetrics metrics(graphics_qt::ToQFont(*Font()));
    return metrics.height() + 4;
}

TRect TCustomDBGrid::CellRect(int column, int row) const { return TDBGridPainter::CellRect(*this, column, row); }

void TCustomDBGrid::LinkActiveChanged() {
    if (FDestroying) return;
    if (!FDataLink->Active()) {
        FSelectedRows->FList.clear();
        FTopRecNo = 1;
    }
    UpdateDefaultColumns();
    RefreshRows();
}

void TCustomDBGrid::LinkDataSetChanged() {
    if (FDestroying) return;
    FSelectedRows->Refresh();
    // A dataset whose field list differs from the default columns gets new ones.
    if (!FCustomized) {
        const TDataSet* dataSet = DataSet();
        bool same = dataSet != nullptr && dataSet->FieldCount() == FColumns->Count();
        for (int i = 0; same && i < FColumns->Count(); ++i)
            same = SameText(FColumns->Items(i)->FieldName(), dataSet->Fields().Fields(i)->FieldName());
        if (!same) UpdateDefaultColumns();
    }
    RefreshRows();
}

void TCustomDBGrid::UpdateDefaultColumns() {
    if (FCustomized || FDestroying || IsLoading()) return;
    FColumns->RebuildColumns();
    // RebuildColumns leaves the columns the grid's own; these are the default ones.
    FCustomized = false;
}

void TCustomDBGrid::ColumnsChanged() {
    if (FDestroying || FRebuilding) return;
    RefreshRows();
}

void TCustomDBGrid::RefreshRows() {
    if (FDestroying) return;
    TDataSet* dataSet = DataSet();
    if (!FDataLink->Active() || dataSet == nullptr) {
        FRows.clear();
        FCurrentRecNo = 0;
        Invalidate();
        return;
    }
    // While the dataset's controls are disabled the grid shows what it last read.
    if (dataSet->ControlsDisabled()) return;
    const int count = dataSet->RecordCount();
    const int current = dataSet->IsEmpty() ? 0 : dataSet->RecNo();
    const int visible = TDBGridPainter::VisibleRows(*this);
    FCurrentRecNo = current;
    if (current > 0) {
        if (current < FTopRecNo) FTopRecNo = current;
        if (current > FTopRecNo + visible - 1) FTopRecNo = current - visible + 1;
    }
    FTopRecNo = std::max(1, std::min(FTopRecNo, count - visible + 1));

    std::vector<const TColumn*> columns;
    for (int i = 0; i < FColumns->Count(); ++i)
        if (FColumns->Items(i)->Visible()) columns.push_back(FColumns->Items(i));
    std::vector<TField*> fields;
    for (const TColumn* column : columns) fields.push_back(column->Field());

    std::vector<TRowCache> rows;
    if (current > 0) {
        forms_db::TQuietRead quiet(dataSet);
        dataSet->MoveBy(FTopRecNo - current);
        for (int r = 0; r < visible; ++r) {
            TRowCache row;
            row.RecNo = dataSet->RecNo();
            row.Bookmark = dataSet->GetBookmark();
            for (const TField* field : fields) row.Texts.push_back(field != nullptr ? field->DisplayText() : std::string());
            rows.push_back(std::move(row));
            if (dataSet->MoveBy(1) == 0) break;
        }
    }
    FRows = std::move(rows);
    Invalidate();
}

void TCustomDBGrid::ClickRow(int row, bool toggle) {
    TDataSet* dataSet = DataSet();
    if (dataSet == nullptr || !dataSet->Active() || row < 0 || row >= static_cast<int>(FRows.size())) return;
    dataSet->GotoBookmark(FRows[static_cast<std::size_t>(row)].Bookmark);
    if (!FOptions.Contains(dgMultiSelect)) return;
    if (toggle) {
        FSelectedRows->SetCurrentRowSelected(!FSelectedRows->CurrentRowSelected());
    } else {
        FSelectedRows->FList.clear();
        FSelectedRows->SetCurrentRowSelected(true);
    }
}

void TCustomDBGrid::Loaded() {
    TCustomControl::Loaded();
    UpdateDefaultColumns();
    RefreshRows();
}

void TCustomDBGrid::FontChanged() {
    TCustomControl::FontChanged();
    if (FColumns == nullptr) return;
    for (int i = 0; i < FColumns->Count(); ++i) FColumns->Items(i)->RefreshDefaultFont();
    RefreshRows();
}

void TCustomDBGrid::ColorChanged() {
    TCustomControl::ColorChanged();
    Invalidate();
}

void TCustomDBGrid::BoundsChanged() {
    TCustomControl::BoundsChanged();
    if (FColumns != nullptr) RefreshRows();
}

}  // namespace platform
