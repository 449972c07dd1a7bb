// The combo box, shown by the widget library's combo box; its item list follows Items, and a
// pick or an edit by the person comes back through the same fields that code sets.
#include "platform/forms/ComboBox.h"

#include <QComboBox>
#include <QLineEdit>

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/FormsQt_p.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

PLATFORM_IMPLEMENT_ENUM(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                        "csOwnerDrawVariable")

PLATFORM_IMPLEMENT_PUBLISHED(TComboBox, TWinControl, p) {
    p.Integer("Color", TColorTypeInfo(), &TComboBox::Color, &TComboBox::SetColor, clWindow);
    p.Integer("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount, 8);
    p.Boolean("Enabled", &TComboBox::Enabled, &TComboBox::SetEnabled, true);
    p.Class("Font", &TComboBox::Font, &TComboBox::SetFont).Stored([](const TComboBox& c) { return !c.ParentFont(); });
    p.Integer("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight, 13);
    p.Integer("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex, -1);
    p.Class("Items", &TComboBox::Items, &TComboBox::SetItems);
    p.Boolean("ParentFont", &TComboBox::ParentFont, &TComboBox::SetParentFont, true);
    p.Enum("Style", &TComboBox::Style, &TComboBox::SetStyle, csDropDown);
    p.Integer("TabOrder", &TComboBox::TabOrder, &TComboBox::SetTabOrder);
    p.Boolean("Visible", &TComboBox::Visible, &TComboBox::SetVisible, true);
    p.Event("OnChange", &TComboBox::OnChange, &TComboBox::SetOnChange);
}

class TComboBoxWidgetAccess {
public:
    static void Picked(TComboBox& box, int index) {
        if (box.FShowing || index == box.FItemIndex) return;
        box.FItemIndex = index;
        if (!box.IsList() && index >= 0) box.FText = box.FItems->Strings(index);
        box.Change();
    }
    static void Edited(TComboBox& box, const QString& text) {
        if (box.FShowing) return;
        box.FText = forms_qt::FromQString(text);
        box.FItemIndex = -1;
        box.Change();
    }
};

namespace {

class TComboBoxWidget final : public forms_qt::TWidget<TComboBox, QComboBox> {
public:
    explicit TComboBoxWidget(TComboBox* box) : TWidget(box) {
        QObject::connect(this, &QComboBox::activated, [this](int index) {
            if (TComboBox* owner = Owner())
                forms_qt::Guarded(owner, [owner, index] { TComboBoxWidgetAccess::Picked(*owner, index); });
        });
    }

    // The edit line of the styles that have one reports what the person types.
    void WatchEditLine() {
        if (QLineEdit* line = lineEdit())
            QObject::connect(line, &QLineEdit::textEdited, [this](const QString& text) {
                if (TComboBox* owner = Owner())
                    forms_qt::Guarded(owner, [owner, &text] { TComboBoxWidgetAccess::Edited(*owner, text); });
            });
    }
};

TComboBoxWidget* WidgetOfBox(const TComboBox* box) { return static_cast<TComboBoxWidget*>(forms_qt::WidgetOf(box)); }

}  // namespace

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 145, 21);
    SetParentColor(false);
    auto* widget = new TComboBoxWidget(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
    widget->setEditable(true);
    widget->WatchEditLine();
    widget->setMaxVisibleItems(FDropDownCount);
    FItems->SetOnChange([this](TObject*) { ItemsChanged(); });
}

TComboBox::~TComboBox() { FItems->SetOnChange({}); }

void TComboBox::SetStyle(TComboBoxStyle value) {
    if (value == FStyle) return;
    const bool wasList = IsList();
    FStyle = value;
    if (TComboBoxWidget* widget = WidgetOfBox(this); widget != nullptr && wasList != IsList()) {
        FShowing = true;
        widget->setEditable(!IsList());
        FShowing = false;
        widget->WatchEditLine();
        ShowItemIndex();
    }
}

TStrings* TComboBox::Items() const { return FItems.get(); }

void TComboBox::SetItems(const TStrings* items) { FItems->Assign(items); }

void TComboBox::SetItemIndex(int value) {
    if (!IsLoading() && (value < 0 || value >= FItems->Count())) value = -1;
    FItemIndex = value;
    if (!IsList() && value >= 0 && value < FItems->Count()) FText = FItems->Strings(value);
    ShowItemIndex();
}

void TComboBox::SetDropDownCount(int value) {
    FDropDownCount = value;
    if (TComboBoxWidget* widget = WidgetOfBox(this)) widget->setMaxVisibleItems(value > 0 ? value : 1);
}

std::string TComboBox::Text() const {
    if (!IsList()) return FText;
    return FItemIndex >= 0 && FItemIndex < FItems->Count() ? FItems->Strings(FItemIndex) : std::string();
}

void TComboBox::SetText(const std::string& value) {
    int found = -1;
    for (int i = 0; i < FItems->Count() && found < 0; ++i)
        if (SameText(FItems->Strings(i), value)) found = i;
    if (IsList()) {
        SetItemIndex(found);
        return;
    }
    FText = value;
    FItemIndex = found >= 0 && FItems->Strings(found) == value ? found : -1;
    ShowItemIndex();
}

void TComboBox::Change() {
    if (FOnChange) FOnChange(this);
}

void TComboBox::Loaded() {
    TWinControl::Loaded();
    SetItemIndex(FItemIndex);
}

void TComboBox::ItemsChanged() {
    if (FItemIndex >= FItems->Count()) FItemIndex = -1;
    if (TComboBoxWidget* widget = WidgetOfBox(this)) {
        FShowing = true;
        widget->clear();
        for (int i = 0; i < FItems->Count(); ++i) widget->addItem(forms_qt::ToQString(FItems->Strings(i)));
        FShowing = false;
    }
    ShowItemIndex();
}

void TComboBox::ShowItemIndex() {
    TComboBoxWidget* widget = WidgetOfBox(this);
    if (widget == nullptr) return;
    FShowing = true;
    const int index = FItemIndex >= 0 && FItemIndex < widget->count() ? FItemIndex : -1;
    widget->setCurrentIndex(index);
    if (!IsList() && widget->lineEdit() != nullptr) widget->lineEdit()->setText(forms_qt::ToQString(FText));
    FShowing = false;
}

}  // namespace platform
