// The radio group, drawn by a widget of its own (frame and caption) with a radio button of the
// widget library for each item.
// The group, not the widget library, decides which button is checked, so that no item (-1) is
// possible and code and clicks take one way.
#include "platform/forms/RadioGroup.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>

#include <algorithm>

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/FormsQt_p.h"
#include "platform/graphics/GraphicsQt_p.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

PLATFORM_IMPLEMENT_CLASS(TGroupButton, TWinControl)

PLATFORM_IMPLEMENT_PUBLISHED(TRadioGroup, TCustomControl, p) {
    p.Enum("Align", &TRadioGroup::Align, &TRadioGroup::SetAlign, alNone);
    p.String("Caption", &TRadioGroup::Caption, &TRadioGroup::SetCaption);
    p.Integer("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns, 1);
    p.Boolean("Enabled", &TRadioGroup::Enabled, &TRadioGroup::SetEnabled, true);
    p.Class("Font", &TRadioGroup::Font, &TRadioGroup::SetFont).Stored([](const TRadioGroup& c) { return !c.ParentFont(); });
    p.Integer("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex, -1);
    p.Class("Items", &TRadioGroup::Items, &TRadioGroup::SetItems);
    p.Boolean("ParentFont", &TRadioGroup::ParentFont, &TRadioGroup::SetParentFont, true);
    p.Integer("TabOrder", &TRadioGroup::TabOrder, &TRadioGroup::SetTabOrder);
    p.Boolean("Visible", &TRadioGroup::Visible, &TRadioGroup::SetVisible, true);
    p.Event("OnClick", &TRadioGroup::OnClick, &TRadioGroup::SetOnClick);
}

namespace radiogroup_detail {

class TGroupButtonWidget final : public forms_qt::TWidget<TGroupButton, QRadioButton> {
public:
    explicit TGroupButtonWidget(TGroupButton* button) : TWidget(button) {
        setAutoExclusive(false);
        QObject::connect(this, &QRadioButton::clicked, [this] {
            TGroupButton* owner = Owner();
            if (owner == nullptr) return;
            // A click on the checked button leaves it checked.
            setChecked(owner->Checked());
            forms_qt::Guarded(owner, [owner] { owner->Click(); });
        });
    }

protected:
    // The arrow keys check the group's previous (Up, Left) or next (Down, Right) item, round
    // the group, and take the focus there, as the group's one stop of the Tab key.
    void keyPressEvent(QKeyEvent* event) override {
        TGroupButton* owner = Owner();
        const int key = event->key();
        const bool arrow = key == Qt::Key_Up || key == Qt::Key_Left || key == Qt::Key_Down || key == Qt::Key_Right;
        if (owner == nullptr || !arrow || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            QRadioButton::keyPressEvent(event);
            return;
        }
        event->accept();
        const int step = key == Qt::Key_Up || key == Qt::Key_Left ? -1 : 1;
        forms_qt::Guarded(owner, [owner, step] { owner->MoveToSibling(step); });
    }
};

}  // namespace radiogroup_detail

namespace {

// The frame is etched (a shadow line with a highlight line inside it), its top running through
// the middle of the caption's line; the caption, 8 pixels in, is drawn on the group's colour.
class TRadioGroupWidget final : public forms_qt::TWidget<TRadioGroup> {
public:
    using TWidget::TWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const TRadioGroup* group = Owner();
        if (group == nullptr) return;
        QPainter painter(this);
        painter.setFont(font());
        painter.fillRect(rect(), forms_qt::ToQColor(group->Color()));
        const QFontMetrics metrics(font());
        const int top = metrics.height() / 2;
        const QRect frame(0, top, width(), height() - top);
        painter.setPen(forms_qt::ToQColor(clBtnShadow));
        painter.drawRect(frame.adjusted(0, 0, -2, -2));
        painter.setPen(forms_qt::ToQColor(clBtnHighlight));
        painter.drawRect(frame.adjusted(1, 1, -1, -1));
        const QString caption = forms_qt::ToQString(group->Caption());
        if (caption.isEmpty()) return;
        const QRect text(8, 0, metrics.horizontalAdvance(caption), metrics.height());
        painter.fillRect(text, forms_qt::ToQColor(group->Color()));
        painter.setPen(forms_qt::ToQColor(group->Enabled() ? group->Font()->Color() : clGrayText));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic, caption);
    }
};

}  // namespace

// ---- TGroupButton ----

TGroupButton::TGroupButton(TRadioGroup* group) : TWinControl(group), FGroup(group) {
    auto* widget = new radiogroup_detail::TGroupButtonWidget(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
    SetOnClick([this](TObject*) {
        if (FGroup != nullptr) FGroup->ButtonChecked(this);
    });
}

void TGroupButton::ShowChecked(bool value) {
    FChecked = value;
    if (auto* widget = static_cast<QRadioButton*>(forms_qt::WidgetOf(this))) widget->setChecked(value);
}

void TGroupButton::SetTabStop(bool value) {
    // Still focused by a click, but passed over by the Tab key.
    if (QWidget* widget = forms_qt::WidgetOf(this)) widget->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TGroupButton::MoveToSibling(int step) {
    if (FGroup == nullptr) return;
    TGroupButton* next = FGroup->SiblingOf(this, step);
    if (next == nullptr || next == this) return;
    // Focused first, so that a handler of the click sees the item it chose focused.
    if (QWidget* widget = forms_qt::WidgetOf(next)) widget->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    next->Click();
}

void TGroupButton::CaptionChanged() {
    if (auto* widget = static_cast<QRadioButton*>(forms_qt::WidgetOf(this)))
        widget->setText(forms_qt::ToQString(Caption()));
}

// ---- TRadioGroup ----

TRadioGroup::TRadioGroup(TComponent* AOwner) : TCustomControl(AOwner), FItems(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 185, 105);
    auto* widget = new TRadioGroupWidget(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
    FItems->SetOnChange([this](TObject*) { ItemsChanged(); });
}

TRadioGroup::~TRadioGroup() {
    FItems->SetOnChange({});
    // The buttons go with the group's children; they must not call back on the way.
    for (TGroupButton* button : FButtons) button->FGroup = nullptr;
}

TStrings* TRadioGroup::Items() const { return FItems.get(); }

void TRadioGroup::SetItems(const TStrings* items) { FItems->Assign(items); }

TGroupButton* TRadioGroup::Buttons(int index) const {
    if (index < 0 || index >= ButtonCount()) throw EListError(Format(rtlconsts::SListIndexError, {index}));
    return FButtons[static_cast<std::size_t>(index)];
}

void TRadioGroup::SetItemIndex(int value) {
    if (IsLoading()) {
        FItemIndex = value;
        return;
    }
    value = std::clamp(value, -1, ButtonCount() - 1);
    if (value == FItemIndex) return;
    CheckItem(value);
    TCustomControl::Click();
}

// The checked item is the group's stop of the Tab key; without one the first item is.
void TRadioGroup::CheckItem(int index) {
    FItemIndex = index;
    const int stop = std::max(index, 0);
    for (int i = 0; i < ButtonCount(); ++i) {
        TGroupButton* button = FButtons[static_cast<std::size_t>(i)];
        button->ShowChecked(i == index);
        button->SetTabStop(i == stop);
    }
}

TGroupButton* TRadioGroup::SiblingOf(const TGroupButton* button, int step) const {
    const auto it = std::find(FButtons.begin(), FButtons.end(), button);
    if (it == FButtons.end()) return nullptr;
    const int count = ButtonCount();
    const int at = static_cast<int>(it - FButtons.begin());
    // Round the group, past the items that are disabled.
    for (int i = 1; i < count; ++i) {
        TGroupButton* candidate = FButtons[static_cast<std::size_t>(((at + step * i) % count + count) % count)];
        if (candidate->Enabled() && candidate->Visible()) return candidate;
    }
    return nullptr;
}

void TRadioGroup::ButtonChecked(TGroupButton* button) {
    if (FUpdating) return;
    const auto it = std::find(FButtons.begin(), FButtons.end(), button);
    if (it != FButtons.end()) SetItemIndex(static_cast<int>(it - FButtons.begin()));
}

void TRadioGroup::SetColumns(int value) {
    value = std::clamp(value, 1, 16);
    if (value == FColumns) return;
    FColumns = value;
    ArrangeButtons();
}

void TRadioGroup::ItemsChanged() {
    if (IsLoading()) return;
    if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
    UpdateButtons();
}

void TRadioGroup::UpdateButtons() {
    FUpdating = true;
    try {
        while (ButtonCount() < FItems->Count()) {
            auto* button = new TGroupButton(this);
            FButtons.push_back(button);
            button->SetParent(this);
        }
        while (ButtonCount() > FItems->Count()) {
            TGroupButton* last = FButtons.back();
            FButtons.pop_back();
            delete last;
        }
        for (int i = 0; i < ButtonCount(); ++i) FButtons[static_cast<std::size_t>(i)]->SetCaption(FItems->Strings(i));
        CheckItem(FItemIndex);
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
    ArrangeButtons();
}

int TRadioGroup::ItemsMinHeight() const {
    const int lineHeight = QFontMetrics(graphics_qt::ToQFont(*Font())).height();
    if (FItems->Count() == 0) return lineHeight + 5;
    const int perColumn = (FItems->Count() + FColumns - 1) / FColumns;
    // A button's own height: its circle or its line of text, with the frame its focus draws.
    int buttonHeight = lineHeight;
    if (!FButtons.empty())
        if (const QWidget* widget = forms_qt::WidgetOf(FButtons.front())) buttonHeight = widget->sizeHint().height();
    return lineHeight + 5 + perColumn * buttonHeight;
}

// The frame's caption takes a line of the font at the top and a margin of 5 pixels is kept
// below; the rest is shared evenly by the rows, the remainder split above and below them.
// Columns share the width less 10 pixels, the first starting 8 pixels in.
void TRadioGroup::ArrangeButtons() {
    if (FButtons.empty() || IsLoading()) return;
    const int count = ButtonCount();
    const int perColumn = (count + FColumns - 1) / FColumns;
    const int lineHeight = QFontMetrics(graphics_qt::ToQFont(*Font())).height();
    const int width = (Width() - 10) / FColumns;
    const int room = Height() - lineHeight - 5;
    const int height = std::max(room / perColumn, 0);
    const int top = lineHeight + 1 + (room % perColumn) / 2;
    for (int i = 0; i < count; ++i)
        FButtons[static_cast<std::size_t>(i)]->SetBounds((i / perColumn) * width + 8, (i % perColumn) * height + top,
                                                         width, height);
}

void TRadioGroup::Loaded() {
    TCustomControl::Loaded();
    FItemIndex = std::clamp(FItemIndex, -1, FItems->Count() - 1);
    UpdateButtons();
}

void TRadioGroup::CaptionChanged() { Invalidate(); }

void TRadioGroup::FontChanged() {
    TCustomControl::FontChanged();
    ArrangeButtons();
}

void TRadioGroup::BoundsChanged() {
    TCustomControl::BoundsChanged();
    ArrangeButtons();
}

}  // namespace platform
