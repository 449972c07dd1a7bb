// The data-aware grid: its columns and their defaults, the selection of a multi-select grid,
// the data link through which it follows the dataset, and the widget: a table view over a
// model of the dataset that turns clicks and keys into moves of the dataset.
#include "platform/forms/DBGrids.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <map>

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
    void DataSetScrolled(int) override {
        if (!forms_db::IsQuietReading(DataSet())) FGrid->LinkScrolled();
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

namespace dbgrids_detail {

// The dataset as a table model: one row per record (row r is record r + 1), one column per
// visible column. Texts are read on demand, a block of records at a time, with the cursor put
// back; they are kept until the data change. While the dataset's controls are disabled the
// model reads nothing and shows what it had.
class TDBGridModel final : public QAbstractTableModel {
public:
    explicit TDBGridModel(TCustomDBGrid* grid) : FGrid(grid) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : FRecords; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.column() >= static_cast<int>(FColumns.size())) return {};
        const TColumn* column = FColumns[static_cast<std::size_t>(index.column())];
        switch (role) {
            case Qt::DisplayRole: {
                const std::vector<std::string>* texts = Texts(index.row() + 1);
                if (texts == nullptr || index.column() >= static_cast<int>(texts->size())) return QString();
                return forms_qt::ToQString((*texts)[static_cast<std::size_t>(index.column())]);
            }
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(ToQtAlignment(column->Alignment()) | Qt::AlignVCenter);
            case Qt::FontRole: return graphics_qt::ToQFont(*column->Font());
            case Qt::BackgroundRole:
                return QBrush(forms_qt::ToQColor(Selected(index.row() + 1) ? clHighlight : column->Color()));
            case Qt::ForegroundRole:
                return QBrush(forms_qt::ToQColor(Selected(index.row() + 1) ? clHighlightText : column->Font()->Color()));
            default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(FColumns.size())) return {};
        if (role == Qt::DisplayRole) return forms_qt::ToQString(FColumns[static_cast<std::size_t>(section)]->Title()->Caption());
        return {};
    }

    const std::vector<TColumn*>& Columns() const { return FColumns; }

    // Takes the grid's visible columns and the dataset's record count again and forgets every
    // text read; the view is reset only when the shape changed.
    void Refresh(int records) {
        std::vector<TColumn*> columns;
        for (int i = 0; i < FGrid->Columns()->Count(); ++i)
            if (FGrid->Columns()->Items(i)->Visible()) columns.push_back(FGrid->Columns()->Items(i));
        FTexts.clear();
        if (columns != FColumns || records != FRecords) {
            beginResetModel();
            FColumns = std::move(columns);
            FRecords = records;
            endResetModel();
            return;
        }
        if (FRecords > 0 && !FColumns.empty())
            emit dataChanged(index(0, 0), index(FRecords - 1, static_cast<int>(FColumns.size()) - 1));
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(FColumns.size()) - 1);
    }

private:
    static constexpr int Block = 64;  // records read at a time

    bool Selected(int recNo) const {
        if (FGrid->SelectedRows()->Count() == 0) return false;
        const auto found = FBookmarks.find(recNo);
        return found != FBookmarks.end() && FGrid->SelectedRows()->IndexOf(found->second) >= 0;
    }

    // The texts of record `recNo`, read with the block it begins when they are not known yet.
    const std::vector<std::string>* Texts(int recNo) const {
        if (const auto found = FTexts.find(recNo); found != FTexts.end()) return &found->second;
        TDataSet* dataSet = FGrid->DataSet();
        if (dataSet == nullptr || !dataSet->Active() || dataSet->ControlsDisabled() || dataSet->IsEmpty()) return nullptr;
        std::vector<TField*> fields;
        for (const TColumn* column : FColumns) fields.push_back(column->Field());
        {
            forms_db::TQuietRead quiet(dataSet);
            if (dataSet->MoveBy(recNo - dataSet->RecNo()) == recNo - dataSet->RecNo() || dataSet->RecNo() == recNo) {
                for (int r = 0; r < Block && !FTexts.contains(dataSet->RecNo()); ++r) {
                    std::vector<std::string>& texts = FTexts[dataSet->RecNo()];
                    for (const TField* field : fields) texts.push_back(field != nullptr ? field->DisplayText() : std::string());
                    FBookmarks[dataSet->RecNo()] = dataSet->GetBookmark();
                    if (dataSet->MoveBy(1) == 0) break;
                }
            }
        }
        const auto found = FTexts.find(recNo);
        return found != FTexts.end() ? &found->second : nullptr;
    }

    TCustomDBGrid* FGrid;
    std::vector<TColumn*> FColumns;
    int FRecords = 0;
    mutable std::map<int, std::vector<std::string>> FTexts;
    mutable std::map<int, TBookmark> FBookmarks;
};

// The titles (each in its title's colour, font and alignment) and the indicator column (an
// arrow at the current record), painted the platform's way rather than in the style's.
class TDBGridHeader final : public QHeaderView {
public:
    TDBGridHeader(Qt::Orientation orientation, TCustomDBGrid* grid) : QHeaderView(orientation), FGrid(grid) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        if (!rect.isValid()) return;
        const auto* model = static_cast<const TDBGridModel*>(this->model());
        const bool colLines = FGrid->Options().Contains(dgColLines);
        const bool rowLines = FGrid->Options().Contains(dgRowLines);
        const QColor line = forms_qt::ToQColor(clBtnShadow);
        if (orientation() == Qt::Horizontal) {
            const TColumnTitle* title =
                section < static_cast<int>(model->Columns().size()) ? model->Columns()[static_cast<std::size_t>(section)]->Title() : nullptr;
            painter->fillRect(rect, forms_qt::ToQColor(title != nullptr ? title->Color() : clBtnFace));
            if (title != nullptr) {
                painter->setFont(graphics_qt::ToQFont(*title->Font()));
                painter->setPen(forms_qt::ToQColor(title->Font()->Color()));
                painter->drawText(rect.adjusted(2, 0, -3, 0), ToQtAlignment(title->Alignment()) | Qt::AlignVCenter,
                                  forms_qt::ToQString(title->Caption()));
            }
        } else {
            painter->fillRect(rect, forms_qt::ToQColor(clBtnFace));
            if (section + 1 == FGrid->CurrentRecNo()) {
                const int cx = rect.left() + 3;
                const int cy = rect.center().y();
                painter->setPen(Qt::NoPen);
                painter->setBrush(forms_qt::ToQColor(clWindowText));
                const QPoint arrow[] = {QPoint(cx, cy - 4), QPoint(cx + 4, cy), QPoint(cx, cy + 4)};
                painter->drawPolygon(arrow, 3);
                painter->setBrush(Qt::NoBrush);
            }
        }
        if (colLines) painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), line);
        if (rowLines) painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), line);
    }

private:
    TCustomDBGrid* FGrid;
};

// The grid's widget: a table view over the dataset's model. It moves the dataset when the
// person moves the current cell (keys, clicks), follows the dataset's current record, and
// offers scroll bars as the data need them and column resizing with dgColumnResize.
class TDBGridView final : public forms_qt::TWidget<TCustomDBGrid, QTableView> {
public:
    explicit TDBGridView(TCustomDBGrid* grid) : TWidget(grid), FModel(grid) {
        setHorizontalHeader(new TDBGridHeader(Qt::Horizontal, grid));
        setVerticalHeader(new TDBGridHeader(Qt::Vertical, grid));
        setModel(&FModel);
        setFrameShape(QFrame::NoFrame);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFocusPolicy(Qt::StrongFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setWordWrap(false);
        setCornerButtonEnabled(false);
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setSectionsClickable(true);
        horizontalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setHighlightSections(false);
        // A width the person drags is the column's from then on, so that a refresh of the rows
        // (the end of an export) keeps it.
        QObject::connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
            TCustomDBGrid* grid = Owner();
            if (FFollowing || grid == nullptr || section >= static_cast<int>(FModel.Columns().size())) return;
            const int lines = grid->Options().Contains(dgColLines) ? 1 : 0;
            grid->ColumnDragged(FModel.Columns()[static_cast<std::size_t>(section)], size - lines);
        });
        QObject::connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
            TCustomDBGrid* grid = Owner();
            if (grid == nullptr || section >= static_cast<int>(FModel.Columns().size())) return;
            forms_qt::Guarded(grid, [&] {
                if (grid->OnTitleClick()) grid->OnTitleClick()(FModel.Columns()[static_cast<std::size_t>(section)]);
            });
        });
    }

    TDBGridModel& Model() { return FModel; }

    // Shows the grid's settings again: rows, columns, their widths, fonts, colours, options.
    void Refresh(int records) {
        const TCustomDBGrid* grid = Owner();
        if (grid == nullptr) return;
        FFollowing = true;
        FModel.Refresh(records);
        const TDBGridOptions options = grid->Options();
        horizontalHeader()->setVisible(options.Contains(dgTitles));
        verticalHeader()->setVisible(options.Contains(dgIndicator));
        verticalHeader()->setFixedWidth(IndicatorWidth + (options.Contains(dgColLines) ? 1 : 0));
        horizontalHeader()->setSectionResizeMode(options.Contains(dgColumnResize) ? QHeaderView::Interactive
                                                                                  : QHeaderView::Fixed);
        setShowGrid(false);  // the lines are the delegate's, per option
        setSelectionBehavior(options.Contains(dgRowSelect) ? QAbstractItemView::SelectRows
                                                           : QAbstractItemView::SelectItems);
        QFont titleFont = graphics_qt::ToQFont(*grid->TitleFont());
        horizontalHeader()->setFont(titleFont);
        horizontalHeader()->setFixedHeight(QFontMetrics(titleFont).height() + 4 + (options.Contains(dgRowLines) ? 1 : 0));
        verticalHeader()->setDefaultSectionSize(grid->DefaultRowHeight() + (options.Contains(dgRowLines) ? 1 : 0));
        for (int c = 0; c < static_cast<int>(FModel.Columns().size()); ++c)
            horizontalHeader()->resizeSection(c, FModel.Columns()[static_cast<std::size_t>(c)]->Width() +
                                                     (options.Contains(dgColLines) ? 1 : 0));
        FollowRecord();
        FFollowing = false;
        viewport()->update();
        verticalHeader()->viewport()->update();
    }

    // Makes the dataset's current record (the grid's CurrentRecNo) the view's current row.
    void FollowRecord() {
        const TCustomDBGrid* grid = Owner();
        if (grid == nullptr) return;
        const bool following = FFollowing;
        FFollowing = true;
        const int row = grid->CurrentRecNo() - 1;
        if (row < 0 || FModel.columnCount({}) == 0) {
            selectionModel()->clear();
        } else {
            const int column = std::max(currentIndex().column(), 0);
            const QModelIndex at = FModel.index(row, column);
            selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                      (grid->Options().Contains(dgRowSelect) ? QItemSelectionModel::Rows
                                                                                             : QItemSelectionModel::NoUpdate));
            scrollTo(at);
        }
        FFollowing = following;
        verticalHeader()->viewport()->update();
    }

protected:
    // Called with the viewport's new size, after a scroll bar came or went too: the current
    // row stays in sight, not under the horizontal scroll bar.
    void resizeEvent(QResizeEvent* event) override {
        QTableView::resizeEvent(event);
        if (currentIndex().isValid()) scrollTo(currentIndex());
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        TCustomDBGrid* grid = Owner();
        if (FFollowing || grid == nullptr || !current.isValid()) return;
        TDataSet* dataSet = grid->DataSet();
        if (dataSet == nullptr || !dataSet->Active() || dataSet->ControlsDisabled()) return;
        forms_qt::Guarded(grid, [&] { dataSet->MoveBy(current.row() + 1 - dataSet->RecNo()); });
    }

    // Home and End go to the first and the last record, with or without Ctrl.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        const int column = std::max(currentIndex().column(), 0);
        if (action == MoveHome && FModel.rowCount({}) > 0) return FModel.index(0, column);
        if (action == MoveEnd && FModel.rowCount({}) > 0) return FModel.index(FModel.rowCount({}) - 1, column);
        return QTableView::moveCursor(action, modifiers);
    }

    void keyPressEvent(QKeyEvent* event) override {
        TCustomDBGrid* grid = Owner();
        if (grid != nullptr && event->key() == Qt::Key_Space && grid->Options().Contains(dgMultiSelect)) {
            forms_qt::Guarded(grid, [grid] {
                grid->SelectedRows()->SetCurrentRowSelected(!grid->SelectedRows()->CurrentRowSelected());
            });
            return;
        }
        QTableView::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override {
        TCustomDBGrid* grid = Owner();
        const QModelIndex at = indexAt(event->position().toPoint());
        QTableView::mousePressEvent(event);
        if (grid == nullptr || event->button() != Qt::LeftButton || !at.isValid()) return;
        forms_qt::Guarded(grid, [&] {
            grid->ClickRow(at.row() + 1, (event->modifiers() & Qt::ControlModifier) != 0);
            if (grid->OnCellClick() && at.column() < static_cast<int>(FModel.Columns().size()))
                grid->OnCellClick()(FModel.Columns()[static_cast<std::size_t>(at.column())]);
        });
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QTableView::mouseDoubleClickEvent(event);
        TCustomDBGrid* grid = Owner();
        if (grid == nullptr) return;
        forms_qt::Guarded(grid, [grid] {
            if (grid->OnDblClick()) grid->OnDblClick()(grid);
        });
    }

    // The lines between cells, per dgColLines and dgRowLines, over what the view painted.
    void paintEvent(QPaintEvent* event) override {
        QTableView::paintEvent(event);
        const TCustomDBGrid* grid = Owner();
        if (grid == nullptr) return;
        const bool colLines = grid->Options().Contains(dgColLines);
        const bool rowLines = grid->Options().Contains(dgRowLines);
        if (!colLines && !rowLines) return;
        QPainter painter(viewport());
        const QColor line = forms_qt::ToQColor(clBtnShadow);
        const int rows = FModel.rowCount({});
        const int columns = FModel.columnCount({});
        if (rows == 0 || columns == 0) return;
        const int first = std::max(rowAt(0), 0);
        int last = rowAt(viewport()->height() - 1);
        if (last < 0) last = rows - 1;
        const int bottom = rowViewportPosition(last) + rowHeight(last);
        const int right = columnViewportPosition(columns - 1) + columnWidth(columns - 1);
        if (rowLines)
            for (int r = first; r <= last; ++r)
                painter.fillRect(QRect(0, rowViewportPosition(r) + rowHeight(r) - 1, right, 1), line);
        if (colLines)
            for (int c = 0; c < columns; ++c)
                painter.fillRect(QRect(columnViewportPosition(c) + columnWidth(c) - 1, 0, 1, bottom), line);
    }

private:
    TDBGridModel FModel;
    bool FFollowing = false;  // while the view is set from the dataset, not by the person
};

TDBGridView* ViewOf(const TCustomDBGrid* grid) { return dynamic_cast<TDBGridView*>(forms_qt::WidgetOf(grid)); }

// Shows the grid's colours on the view: the cells' background (Base), the selection.
void ApplyGridColors(TDBGridView& view, TColor color) {
    QPalette palette = view.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, forms_qt::ToQColor(color));
        palette.setColor(group, QPalette::Highlight, forms_qt::ToQColor(clHighlight));
        palette.setColor(group, QPalette::HighlightedText, forms_qt::ToQColor(clHighlightText));
    }
    view.setPalette(palette);
    view.viewport()->setPalette(palette);
    // Below the last row the indicator column is the cells' colour, as the platform paints it.
    view.verticalHeader()->setPalette(palette);
    view.verticalHeader()->viewport()->setBackgroundRole(QPalette::Base);
    view.verticalHeader()->viewport()->setAutoFillBackground(true);
}

}  // namespace dbgrids_detail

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
    auto* widget = new dbgrids_detail::TDBGridView(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
    dbgrids_detail::ApplyGridColors(*widget, Color());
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

TRect TCustomDBGrid::CellRect(int column, int row) const {
    dbgrids_detail::TDBGridView* view = dbgrids_detail::ViewOf(this);
    if (view == nullptr) return {};
    const bool indicator = FOptions.Contains(dgIndicator);
    const bool titles = FOptions.Contains(dgTitles);
    const QRect viewport = view->viewport()->geometry();
    QRect cell;
    int x = 0;
    int width = 0;
    if (indicator && column == 0) {
        x = view->verticalHeader()->geometry().left();
        width = view->verticalHeader()->width();
    } else {
        const int c = indicator ? column - 1 : column;
        if (c < 0 || c >= view->Model().columnCount({})) return {};
        x = viewport.left() + view->columnViewportPosition(c);
        width = view->columnWidth(c) - (FOptions.Contains(dgColLines) ? 1 : 0);
    }
    if (titles && row == 0) {
        const QRect header = view->horizontalHeader()->geometry();
        cell = QRect(x, header.top(), width, header.height() - (FOptions.Contains(dgRowLines) ? 1 : 0));
    } else {
        // The data rows count from the first record shown.
        const int first = std::max(view->rowAt(0), 0);
        const int r = first + (titles ? row - 1 : row);
        if (r < first || r >= view->Model().rowCount({})) return {};
        const int top = view->rowViewportPosition(r);
        if (top >= viewport.height()) return {};
        cell = QRect(x, viewport.top() + top, width, view->rowHeight(r) - (FOptions.Contains(dgRowLines) ? 1 : 0));
    }
    return Rect(cell.left(), cell.top(), cell.left() + cell.width(), cell.top() + cell.height());
}

void TCustomDBGrid::LinkActiveChanged() {
    if (FDestroying) return;
    if (!FDataLink->Active()) FSelectedRows->FList.clear();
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

// A move of the cursor changes no text: the view only follows the current record.
void TCustomDBGrid::LinkScrolled() {
    if (FDestroying) return;
    const TDataSet* dataSet = DataSet();
    if (dataSet == nullptr || !FDataLink->Active() || dataSet->ControlsDisabled()) return;
    FCurrentRecNo = dataSet->IsEmpty() ? 0 : dataSet->RecNo();
    if (dbgrids_detail::TDBGridView* view = dbgrids_detail::ViewOf(this)) view->FollowRecord();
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
    dbgrids_detail::TDBGridView* view = dbgrids_detail::ViewOf(this);
    TDataSet* dataSet = DataSet();
    if (!FDataLink->Active() || dataSet == nullptr) {
        FCurrentRecNo = 0;
        if (view != nullptr) view->Refresh(0);
        return;
    }
    // While the dataset's controls are disabled the grid shows what it last read.
    if (dataSet->ControlsDisabled()) return;
    FCurrentRecNo = dataSet->IsEmpty() ? 0 : dataSet->RecNo();
    if (view != nullptr) view->Refresh(dataSet->IsEmpty() ? 0 : dataSet->RecordCount());
}

void TCustomDBGrid::ColumnDragged(TColumn* column, int width) {
    // Kept like a width set, without making the default columns the grid's own: they still
    // follow the dataset's fields.
    column->FWidth = std::max(width, 0);
    column->FWidthSet = true;
}

void TCustomDBGrid::ClickRow(int recNo, bool toggle) {
    TDataSet* dataSet = DataSet();
    if (dataSet == nullptr || !dataSet->Active() || dataSet->IsEmpty() || recNo < 1) return;
    if (dataSet->RecNo() != recNo) dataSet->MoveBy(recNo - dataSet->RecNo());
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
    if (dbgrids_detail::TDBGridView* view = dbgrids_detail::ViewOf(this)) dbgrids_detail::ApplyGridColors(*view, Color());
    Invalidate();
}

void TCustomDBGrid::BoundsChanged() {
    TCustomControl::BoundsChanged();
    // The view lays itself out; the current record stays in sight.
    if (dbgrids_detail::TDBGridView* view = dbgrids_detail::ViewOf(this)) view->FollowRecord();
}

}  // namespace platform
