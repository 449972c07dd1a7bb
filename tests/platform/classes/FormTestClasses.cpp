// The published properties, parent links and loading records of the form-file test classes.
#include "tests/platform/classes/FormTestClasses.h"

#include <algorithm>
#include <string_view>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Stream.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/SysUtils.h"

using namespace platform;

namespace formtest {

namespace {

struct TColorName {
    TFtColor Value;
    const char* Name;
};
constexpr TColorName ColorNames[] = {{clRed, "clRed"}, {clBlue, "clBlue"}, {clWindow, "clWindow"}};

bool IdentToColor(std::string_view ident, std::int64_t& value) {
    for (const TColorName& c : ColorNames)
        if (SameText(c.Name, ident)) {
            value = c.Value;
            return true;
        }
    return false;
}

bool ColorToIdent(std::int64_t value, std::string& ident) {
    for (const TColorName& c : ColorNames)
        if (c.Value == value) {
            ident = c.Name;
            return true;
        }
    return false;
}

std::string NameOf(const TComponent* c) { return c != nullptr ? c->Name() : "nil"; }

}  // namespace

const TTypeInfo* ColorTypeInfo() {
    static const TTypeInfo info = MakeIntegerTypeInfo<TFtColor>("TFtColor", &IdentToColor, &ColorToIdent);
    return &info;
}

std::vector<std::string>& LoadLog() {
    static std::vector<std::string> log;
    return log;
}

PLATFORM_IMPLEMENT_ENUM(TFtOption, "foShowMessage", "foWaitCursor", "foAutoOpen")
PLATFORM_IMPLEMENT_ENUM(TFtKind, "fkPlain", "fkBold", "fkFramed")

// --- TFtFormats, TFtGlyph, TFtColumn ---

PLATFORM_IMPLEMENT_PUBLISHED(TFtFormats, TPersistent, p) {
    p.Char("DateSeparator", &TFtFormats::DateSeparator, &TFtFormats::SetDateSeparator, '/');
    p.Integer("Decimals", &TFtFormats::Decimals, &TFtFormats::SetDecimals, 2);
    p.String("Prefix", &TFtFormats::Prefix, &TFtFormats::SetPrefix);
}

void TFtFormats::DefineProperties(TFiler& filer) {
    TPersistent::DefineProperties(filer);
    filer.DefineProperty(
        "Extra",
        [this](TReader& r) {
            r.ReadListBegin();
            Extra.Number = r.ReadInteger();
            Extra.Scale = r.ReadFloat();
            Extra.Flag = r.ReadBoolean();
            Extra.Unit = r.ReadIdent();
            r.ReadListBegin();
            Extra.Inner = r.ReadInteger();
            r.ReadListEnd();
            r.ReadListEnd();
            Extra.Kept = true;
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            w.WriteInteger(Extra.Number);
            w.WriteFloat(Extra.Scale);
            w.WriteBoolean(Extra.Flag);
            w.WriteIdent(Extra.Unit);
            w.WriteListBegin();
            w.WriteInteger(Extra.Inner);
            w.WriteListEnd();
            w.WriteListEnd();
        },
        Extra.Kept);
}

PLATFORM_IMPLEMENT_CLASS(TFtGlyph, TPersistent)

void TFtGlyph::DefineProperties(TFiler& filer) {
    TPersistent::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "Data",
        [this](TStream& stream) {
            Data.assign(static_cast<std::size_t>(stream.Size()), '\0');
            stream.ReadBuffer(Data.data(), stream.Size());
        },
        [this](TStream& stream) { stream.WriteBuffer(Data.data(), static_cast<std::int64_t>(Data.size())); },
        !Data.empty());
}

PLATFORM_IMPLEMENT_PUBLISHED(TFtColumn, TCollectionItem, p) {
    p.String("Caption", &TFtColumn::Caption, &TFtColumn::SetCaption);
    p.Integer("Width", &TFtColumn::Width, &TFtColumn::SetWidth, 64);
    p.Boolean("Visible", &TFtColumn::Visible, &TFtColumn::SetVisible, true);
}

// --- TFtWidget and TFtContainer ---

PLATFORM_IMPLEMENT_PUBLISHED(TFtWidget, TComponent, p) {
    p.Integer("Count", &TFtWidget::Count, &TFtWidget::SetCount);
    p.Integer("Size", &TFtWidget::Size, &TFtWidget::SetSize, 10);
    p.Char("Letter", &TFtWidget::Letter, &TFtWidget::SetLetter, 'A');
    p.Enum("Kind", &TFtWidget::Kind, &TFtWidget::SetKind, fkPlain);
    p.Boolean("Enabled", &TFtWidget::Enabled, &TFtWidget::SetEnabled, true);
    p.Set("Options", &TFtWidget::Options, &TFtWidget::SetOptions, TFtOptions{foShowMessage});
    p.Float("Ratio", &TFtWidget::Ratio, &TFtWidget::SetRatio);
    p.String("Caption", &TFtWidget::Caption, &TFtWidget::SetCaption).Stored(&TFtWidget::IsCaptionStored);
    p.String("Hint", &TFtWidget::Hint, &TFtWidget::SetHint);
    p.Integer("Color", ColorTypeInfo(), &TFtWidget::Color, &TFtWidget::SetColor, clWindow);
    p.Integer("Version", &TFtWidget::Version, nullptr);
    p.Class("DataFormats", &TFtWidget::DataFormats, nullptr);
    p.Class("Header", &TFtWidget::Header, nullptr);
    p.Class("Columns", &TFtWidget::Columns, nullptr);
    p.Class("Glyph", &TFtWidget::Glyph, nullptr);
    p.Class("Buddy", &TFtWidget::Buddy, &TFtWidget::SetBuddy);
    p.Event("OnClick", &TFtWidget::OnClick, &TFtWidget::SetOnClick);
    p.Event("OnCount", &TFtWidget::OnCount, &TFtWidget::SetOnCount);
}

TFtWidget::TFtWidget(TComponent* AOwner)
    : TComponent(AOwner), FColumns(std::make_unique<TCollection>(TFtColumn::StaticClass(), this)) {}

TFtWidget::~TFtWidget() {
    if (FParent != nullptr) std::erase(FParent->FChildren, this);
}

void TFtWidget::SetBuddy(TComponent* value) {
    FBuddy = value;
    if (value != nullptr) value->FreeNotification(this);
}

void TFtWidget::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
}

void TFtWidget::SetParentComponent(TComponent* parent) {
    auto* container = dynamic_cast<TFtContainer*>(parent);
    if (container == FParent) return;
    if (FParent != nullptr) std::erase(FParent->FChildren, this);
    FParent = container;
    if (container != nullptr) container->FChildren.push_back(this);
}

PLATFORM_IMPLEMENT_CLASS(TFtContainer, TFtWidget)

TFtContainer::~TFtContainer() {
    for (TFtWidget* child : FChildren) child->FParent = nullptr;
}

void TFtContainer::GetChildren(const TGetChildProc& proc, TComponent* root) {
    for (TFtWidget* child : FChildren)
        if (child->Owner() == root) proc(child);
}

// --- TFtField and TFtTable ---

PLATFORM_IMPLEMENT_PUBLISHED(TFtField, TComponent, p) {
    p.String("FieldName", &TFtField::FieldName, &TFtField::SetFieldName);
}

TFtField::~TFtField() {
    if (FDataSet != nullptr) std::erase(FDataSet->FFields, this);
}

void TFtField::SetParentComponent(TComponent* parent) {
    auto* table = dynamic_cast<TFtTable*>(parent);
    if (table == FDataSet) return;
    if (FDataSet != nullptr) std::erase(FDataSet->FFields, this);
    FDataSet = table;
    if (table != nullptr) table->FFields.push_back(this);
}

void TFtField::Loaded() {
    TComponent::Loaded();
    LoadLog().push_back(Name() + ": DataSet=" + NameOf(FDataSet));
}

PLATFORM_IMPLEMENT_PUBLISHED(TFtTable, TComponent, p) {
    p.Boolean("Active", &TFtTable::Active, &TFtTable::SetActive, false);
}

TFtTable::~TFtTable() {
    for (TFtField* field : FFields) field->FDataSet = nullptr;
}

void TFtTable::SetActive(bool value) {
    if (ComponentState().Contains(csLoading)) {
        FStreamedActive = value;
        LoadLog().push_back(Name() + ": Active kept for Loaded");
        return;
    }
    FActive = value;
}

void TFtTable::GetChildren(const TGetChildProc& proc, TComponent* root) {
    for (TFtField* field : FFields)
        if (field->Owner() == root) proc(field);
}

void TFtTable::Loaded() {
    TComponent::Loaded();
    if (FStreamedActive) SetActive(true);
    LoadLog().push_back(Name() + ": Active=" + (FActive ? "True" : "False") +
                        " fields=" + std::to_string(FFields.size()));
}

// --- TFtSource ---

PLATFORM_IMPLEMENT_PUBLISHED(TFtSource, TComponent, p) {
    p.Class("DataSet", &TFtSource::DataSet, &TFtSource::SetDataSet);
}

void TFtSource::SetDataSet(TFtTable* value) {
    FDataSet = value;
    if (value != nullptr) value->FreeNotification(this);
}

void TFtSource::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDataSet) FDataSet = nullptr;
}

void TFtSource::Loaded() {
    TComponent::Loaded();
    LoadLog().push_back(Name() + ": DataSet=" + NameOf(FDataSet));
}

// --- the forms ---

PLATFORM_IMPLEMENT_CLASS(TFtForm, TComponent)

const TMemberTable& TFtForm::Members() {
    static const TMemberTable table = TMemberTable()
                                          .Method("WidgetClick", &TFtForm::WidgetClick)
                                          .Method("WidgetCount", &TFtForm::WidgetCount);
    return table;
}

void TFtForm::WidgetClick(TObject* Sender) {
    ++Clicks;
    LastSender = Sender;
}

void TFtForm::WidgetCount(TObject*, int& Count) { Count = 42; }

void TFtForm::Loaded() {
    TComponent::Loaded();
    LoadLog().push_back(Name() + ": loaded");
}

PLATFORM_IMPLEMENT_CLASS(TFtFieldForm, TFtForm)

const TMemberTable& TFtFieldForm::Members() {
    static const TMemberTable table = TMemberTable()
                                          .Field("Widget1", &TFtFieldForm::Widget1)
                                          .Field("tblAnimals", &TFtFieldForm::tblAnimals);
    return table;
}

void TFtFieldForm::Loaded() {
    TFtForm::Loaded();
    LoadLog().push_back(std::string("fields: Widget1=") + NameOf(Widget1) + " tblAnimals=" + NameOf(tblAnimals));
}

void RegisterFormTestClasses() {
    RegisterClasses({TFtWidget::StaticClass(), TFtContainer::StaticClass(), TFtField::StaticClass(),
                     TFtTable::StaticClass(), TFtSource::StaticClass(), TFtForm::StaticClass(),
                     TFtFieldForm::StaticClass(), TFtColumn::StaticClass()});
}

}  // namespace formtest
