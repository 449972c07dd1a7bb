// What an export writes and where its rows come from: the column model (TTbnColumns of
// TTbnColumn, each with its TTbnColumnTitle), the cell type of a value with the rules that
// derive it from a field type, and the data-engine contract TTbnCustomDataEngine through which
// the export run and the writers walk the rows of any source. TTbnVirtualDataEngine takes its
// rows and values from application event handlers. Everything runs on the user-interface
// thread; events fire synchronously on the calling thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/classes/Persistent.h"
#include "platform/db/FieldType.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/rtl/Variant.h"

namespace platform {
class TField;
}  // namespace platform

namespace tabulon {

// The cell type of a value; the ordinals are stored in form files and specification files.
enum class TCellType { ctBlank, ctInteger, ctDouble, ctString, ctDateTime, ctDate, ctCurrency, ctTime, ctMEMO, ctGraphic };
using enum TCellType;
PLATFORM_DECLARE_ENUM(TCellType);

// ckField: the value comes from the row source, found by FieldName; ckConstant: every row shows
// the text held in FieldName, typed by DataType.
enum class TTbnColumnKind { ckField, ckConstant };
using enum TTbnColumnKind;
PLATFORM_DECLARE_ENUM(TTbnColumnKind);

class TTbnColumn;
class TTbnColumns;

// Event types of the data engines; a reference parameter carries the handler's answer.
using TTbnGetNext = std::function<void(platform::TObject* Sender, bool& Abort)>;
using TTbnGetCount = std::function<void(platform::TObject* Sender, int& Count)>;
using TTbnGetValue = std::function<void(platform::TObject* Sender, TTbnColumn* Column, platform::Variant& Value)>;

// The caption cell of a column. Owns its font; SetFont copies into it and never takes the
// given object over.
class TTbnColumnTitle : public platform::TPersistent {
    PLATFORM_CLASS(TTbnColumnTitle, platform::TPersistent)
public:
    TTbnColumnTitle();
    ~TTbnColumnTitle() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    platform::TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(platform::TAlignment value) { FAlignment = value; }
    platform::TFont* Font() const { return FFont.get(); }
    // Assigns `value` into the owned font; null raises the platform's assignment error.
    void SetFont(const platform::TFont* value);
    platform::TColor Color() const { return FColor; }
    void SetColor(platform::TColor value) { FColor = value; }

    // From another title: Caption, Alignment, the font (by assignment) and Color. Any other
    // source raises the platform's assignment error.
    void Assign(const platform::TPersistent* source) override;

private:
    std::string FCaption;
    platform::TColor FColor = platform::clSilver;
    platform::TAlignment FAlignment = platform::taLeftJustify;
    std::unique_ptr<platform::TFont> FFont;
};

// One output column. Owns its font and title; SetFont and SetTitle copy into them.
class TTbnColumn : public platform::TCollectionItem {
    PLATFORM_CLASS(TTbnColumn, platform::TCollectionItem)
public:
    // Joins `collection` at the end when one is given.
    explicit TTbnColumn(platform::TCollection* collection);
    ~TTbnColumn() override;

    platform::TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(platform::TAlignment value) { FAlignment = value; }
    platform::TColor Color() const { return FColor; }
    void SetColor(platform::TColor value) { FColor = value; }
    // ckField: the source field's name; ckConstant: the constant text itself.
    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(const std::string& value) { FFieldName = value; }
    platform::TFont* Font() const { return FFont.get(); }
    // Assigns `value` into the owned font; null raises the platform's assignment error.
    void SetFont(const platform::TFont* value);
    // Width in characters; the writers scale it.
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    int Precision() const { return FPrecision; }
    void SetPrecision(int value) { FPrecision = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    TTbnColumnTitle* Title() const { return FTitle.get(); }
    // Assigns `value` into the owned title; null raises the platform's assignment error.
    void SetTitle(const TTbnColumnTitle* value);
    TCellType DataType() const { return FDataType; }
    void SetDataType(TCellType value) { FDataType = value; }
    TTbnColumnKind ColumnKind() const { return FColumnKind; }
    void SetColumnKind(TTbnColumnKind value) { FColumnKind = value; }

    // From another column: every setting and the title's, within one update of the collection
    // (ended also when a copy fails). Any other source raises the platform's assignment error.
    void Assign(const platform::TPersistent* source) override;

private:
    std::string FFieldName;
    platform::TColor FColor = platform::clWhite;
    int FWidth = 0;
    int FPrecision = 0;
    std::unique_ptr<platform::TFont> FFont;
    platform::TAlignment FAlignment = platform::taLeftJustify;
    bool FVisible = true;
    std::unique_ptr<TTbnColumnTitle> FTitle;
    TCellType FDataType = ctString;
    TTbnColumnKind FColumnKind = ckField;
};

// The ordered columns of an export component, which owns the collection and is its GetOwner.
class TTbnColumns : public platform::TCollection {
    PLATFORM_CLASS(TTbnColumns, platform::TCollection)
public:
    explicit TTbnColumns(platform::TComponent* AOwner);

    // A new column with the defaults, at the end.
    TTbnColumn* Add();
    // The column at `Index` (0-based); raises EListError "List index out of bounds (<index>)".
    TTbnColumn* GetColumn(int Index) const;
    // Assigns `Column` into the column at `Index`; raises EListError for a bad index.
    void SetColumn(int Index, const TTbnColumn* Column);
    TTbnColumn* Items(int Index) const { return GetColumn(Index); }
    // The index of the first column whose FieldName equals `Name` exactly (case counts); -1 when none.
    int ColumnByFieldName(std::string_view Name) const;
    // The component given to the constructor.
    platform::TComponent* GetOwner() const override { return FOwnerComponent; }

private:
    platform::TComponent* FOwnerComponent;
};

// The cell type of a value of a field of type `FieldType`. With `BlankIfZero` the numeric and
// date families give ctBlank for Null, Empty or a value equal to "0" as variants compare (a
// date or time by its serial number), and ctString for anything else.
TCellType GetValueType(platform::TFieldType FieldType, const platform::Variant& Value, bool BlankIfZero);
// The field type that stands for a cell type; ctBlank and unknown values give ftString.
platform::TFieldType CellType2FieldType(TCellType CellType);

// The row source of an export: navigation, record count, column filling, one value per column,
// cell colours, control disabling and position saving. Every operation has a default here;
// the engines over datasets, grids and events override them.
class TTbnCustomDataEngine : public platform::TComponent {
    PLATFORM_CLASS(TTbnCustomDataEngine, platform::TComponent)
public:
    using platform::TComponent::TComponent;

    // Export only the source's selected rows; the run sets it from its component.
    bool SelectedRecord() const { return FSelectedRecord; }
    void SetSelectedRecord(bool value) { FSelectedRecord = value; }

    const platform::TNotifyEvent& OnFirst() const { return FOnFirst; }
    void SetOnFirst(platform::TNotifyEvent value) { FOnFirst = std::move(value); }
    const TTbnGetNext& OnNext() const { return FOnNext; }
    void SetOnNext(TTbnGetNext value) { FOnNext = std::move(value); }
    const TTbnGetCount& OnCount() const { return FOnCount; }
    void SetOnCount(TTbnGetCount value) { FOnCount = std::move(value); }
    const platform::TNotifyEvent& OnBeforeExecute() const { return FOnBeforeExecute; }
    void SetOnBeforeExecute(platform::TNotifyEvent value) { FOnBeforeExecute = std::move(value); }
    const platform::TNotifyEvent& OnAfterExecute() const { return FOnAfterExecute; }
    void SetOnAfterExecute(platform::TNotifyEvent value) { FOnAfterExecute = std::move(value); }
    const platform::TNotifyEvent& OnFillColumns() const { return FOnFillColumns; }
    void SetOnFillColumns(platform::TNotifyEvent value) { FOnFillColumns = std::move(value); }
    const TTbnGetValue& OnGetValue() const { return FOnGetValue; }
    void SetOnGetValue(TTbnGetValue value) { FOnGetValue = std::move(value); }

    // Whether the engine can export only the selected rows; False here.
    virtual bool SelectedRecordIsSupported();
    // Re-enable and disable the source's controls; nothing here.
    virtual void EnableControls();
    virtual void DisableControls();
    // Remember and restore the source's position; here they fire OnBeforeExecute and
    // OnAfterExecute.
    virtual void SavePosition();
    virtual void RestorePosition();
    // Clears `Columns`, then fires OnFillColumns with `Columns` as Sender. A null collection
    // does nothing.
    virtual void FillColumns(TTbnColumns* Columns, bool RightToLeft);
    // Whether record `Index` (the caller's 0-based count) is a data row; True here.
    virtual bool IsDataRow(int Index);
    // True here: a source without rows.
    virtual bool Eof();
    // Fires OnFirst.
    virtual void First();
    // Fires OnNext with the engine's abort flag, which keeps what a handler stored in it.
    virtual void Next();
    // The value of `Column` where no field gives it; Null here.
    virtual platform::Variant GetFieldValue(TTbnColumn* Column);
    // May change the alignment, font and colour of the data cell at (`Row`, `Column`); here
    // the cell keeps what the caller put in.
    virtual void ApplyCellColors(int Row, int Column, platform::TAlignment& Alignment, platform::TFont*& Font,
                                 platform::TColor& Color);
    // 0, or what OnCount answers.
    virtual int RecordCount();
    // The field type of `Column`'s values where no field gives it: CellType2FieldType(DataType).
    virtual platform::TFieldType DataTypeByColumn(TTbnColumn* Column);
    virtual bool RequiredByColumn(TTbnColumn* Column);
    virtual bool ReadOnlyByColumn(TTbnColumn* Column);
    // The field behind `Column`; null here.
    virtual platform::TField* FindFieldByColumn(TTbnColumn* Column);

protected:
    bool FSelectedRecord = false;
    bool FAbort = false;

private:
    platform::TNotifyEvent FOnFirst;
    TTbnGetNext FOnNext;
    TTbnGetCount FOnCount;
    platform::TNotifyEvent FOnBeforeExecute;
    platform::TNotifyEvent FOnAfterExecute;
    platform::TNotifyEvent FOnFillColumns;
    TTbnGetValue FOnGetValue;
};

// An engine whose rows and values come from the application's handlers: OnCount gives the
// number of rows, OnFirst and OnNext keep the application's row index in step, OnGetValue
// delivers each value and OnFillColumns the columns.
class TTbnVirtualDataEngine : public TTbnCustomDataEngine {
    PLATFORM_CLASS(TTbnVirtualDataEngine, TTbnCustomDataEngine)
public:
    using TTbnCustomDataEngine::TTbnCustomDataEngine;

    // True once the records passed since First reach RecordCount, asked (OnCount fired) anew
    // at every call.
    bool Eof() override;
    void First() override;
    void Next() override;
    // Null, or what OnGetValue leaves in the value.
    platform::Variant GetFieldValue(TTbnColumn* Column) override;

protected:
    // Records passed since the last First.
    int FRecNo = 0;
};

// Registers the column model and engine classes with the class registry, so that form files
// can name them; calling it again changes nothing.
void RegisterEngineClasses();

}  // namespace tabulon
