// The edit line, shown by the widget library's line edit. What the person types comes back
// through SetText, converted to the box's case, so that code and typing take one way.
#include "platform/forms/Edit.h"

#include <QLineEdit>

#include "platform/classes/TypInfo.h"
#include "platform/forms/FormsQt_p.h"

namespace platform {

// The names are listed in enumerator order, so each name lines up with its value when a form is
// read or written.
PLATFORM_IMPLEMENT_ENUM(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase")

PLATFORM_IMPLEMENT_PUBLISHED(TEdit, TWinControl, p) {
    p.Enum("CharCase", &TEdit::CharCase, &TEdit::SetCharCase, ecNormal);
    p.Integer("Color", TColorTypeInfo(), &TEdit::Color, &TEdit::SetColor, clWindow);
    p.Boolean("Enabled", &TEdit::Enabled, &TEdit::SetEnabled, true);
    // Font is stored only when ParentFont is false, since an inherited font is taken from the
    // parent again.
    p.Class("Font", &TEdit::Font, &TEdit::SetFont).Stored([](const TEdit& c) { return !c.ParentFont(); });
    p.Integer("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength, 0);
    p.Boolean("ParentFont", &TEdit::ParentFont, &TEdit::SetParentFont, true);
    p.Boolean("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly, false);
    p.Integer("TabOrder", &TEdit::TabOrder, &TEdit::SetTabOrder);
    p.String("Text", &TEdit::Text, &TEdit::SetText);
    p.Boolean("Visible", &TEdit::Visible, &TEdit::SetVisible, true);
    p.Event("OnChange", &TEdit::OnChange, &TEdit::SetOnChange);
}

class TEditWidgetAccess {
public:
    // Every typed change passes through SetText, so it is case-converted and fires OnChange like a
    // change made in code. Example with ecUpperCase: typing "a" makes FText "A", ShowText rewrites
    // the widget to "A", and setCursorPosition puts the cursor back where it was.
    static void Typed(TEdit& edit, QLineEdit& widget, const QString& text) {
        const int cursor = widget.cursorPosition();
        edit.SetText(forms_qt::FromQString(text));
        // Only a change of case can differ from what was typed; the cursor stays in place.
        if (widget.text() != forms_qt::ToQString(edit.Text())) edit.ShowText();
        widget.setCursorPosition(cursor);
    }
};

namespace {

class TEditWidget final : public forms_qt::TWidget<TEdit, QLineEdit> {
public:
    explicit TEditWidget(TEdit* edit) : TWidget(edit) {
        // QLineEdit emits textEdited only for the person's edits, not for setText, so ShowText
        // writing the widget does not come back here.
        QObject::connect(this, &QLineEdit::textEdited, [this](const QString& text) {
            // The owner may already be gone, so the signal is ignored then.
            if (TEdit* owner = Owner())
                forms_qt::Guarded(owner, [owner, this, &text] { TEditWidgetAccess::Typed(*owner, *this, text); });
        });
    }
};

}  // namespace

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 121, 21);
    // An edit box is a window colour of its own, not its parent's.
    SetParentColor(false);
    auto* widget = new TEditWidget(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
}

// Converting through QString changes the case of letters in every script, not just ASCII.
std::string TEdit::ConvertCase(const std::string& text) const {
    switch (FCharCase) {
        case ecUpperCase: return forms_qt::FromQString(forms_qt::ToQString(text).toUpper());
        case ecLowerCase: return forms_qt::FromQString(forms_qt::ToQString(text).toLower());
        case ecNormal: break;
    }
    return text;
}

// The widget is written only when it shows something else, so an unchanged text leaves its cursor
// and selection alone.
void TEdit::ShowText() {
    if (auto* widget = static_cast<QLineEdit*>(forms_qt::WidgetOf(this))) {
        const QString text = forms_qt::ToQString(FText);
        if (widget->text() != text) widget->setText(text);
    }
}

// Example: with ecUpperCase, FText "AB" and typed "ab", the converted text equals FText, so the
// widget is set back to "AB" and no OnChange fires.
void TEdit::SetText(const std::string& value) {
    const std::string text = ConvertCase(value);
    if (text == FText) {
        ShowText();
        return;
    }
    FText = text;
    ShowText();
    // No OnChange fires while the form is being read.
    if (!IsLoading()) Change();
}

void TEdit::SetCharCase(TEditCharCase value) {
    if (value == FCharCase) return;
    FCharCase = value;
    // Reconverts the current text: "Abc" under ecLowerCase becomes "abc" and fires OnChange.
    // Switching back to ecNormal keeps "abc", because the original case is not kept.
    SetText(FText);
}

void TEdit::SetMaxLength(int value) {
    // A negative value is stored as 0. For the widget, 0 becomes 32767, which is QLineEdit's own
    // maximum.
    FMaxLength = value < 0 ? 0 : value;
    if (auto* widget = static_cast<QLineEdit*>(forms_qt::WidgetOf(this)))
        widget->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
}

void TEdit::SetReadOnly(bool value) {
    // The value is kept even without a widget.
    FReadOnly = value;
    if (auto* widget = static_cast<QLineEdit*>(forms_qt::WidgetOf(this))) widget->setReadOnly(value);
}

void TEdit::Change() {
    if (FOnChange) FOnChange(this);
}

}  // namespace platform
