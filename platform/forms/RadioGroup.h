// TRadioGroup, a framed group of radio buttons under a caption: one button per line of Items,
// laid out top to bottom in Columns columns that share the frame's height evenly. ItemIndex is
// the checked item, -1 for none. Checking an item, by the person or by setting ItemIndex once
// the form is read, fires OnClick when the checked item changes. The group is one stop of the
// Tab key (its checked item, else its first), and the arrow keys check the next or previous item. A change of Items adds or
// removes buttons at the end, so each remaining button keeps what was set on it (its Tag), and
// ItemIndex stays on an item while it still exists.
#pragma once

#include <memory>
#include <vector>

#include "platform/forms/Control.h"

namespace platform {

class TStrings;
class TStringList;
class TRadioGroup;

namespace radiogroup_detail {
class TGroupButtonWidget;
}  // namespace radiogroup_detail

// One button of a radio group, made and owned by the group; it is not written to form files.
class TGroupButton : public TWinControl {
    PLATFORM_CLASS(TGroupButton, TWinControl)
public:
    explicit TGroupButton(TRadioGroup* group);

    using TControl::Caption;
    bool Checked() const { return FChecked; }

protected:
    void CaptionChanged() override;

private:
    friend class TRadioGroup;
    friend class radiogroup_detail::TGroupButtonWidget;
    void ShowChecked(bool value);
    // Whether the Tab key stops at the button.
    void SetTabStop(bool value);
    // Checks and focuses the group's item `step` places on, round the group (an arrow key).
    void MoveToSibling(int step);

    TRadioGroup* FGroup;
    bool FChecked = false;
};

class TRadioGroup : public TCustomControl {
    PLATFORM_CLASS(TRadioGroup, TCustomControl)
public:
    explicit TRadioGroup(TComponent* AOwner);
    ~TRadioGroup() override;

    using TControl::Caption;
    using TControl::OnClick;
    using TControl::SetCaption;
    using TControl::SetOnClick;
    TStrings* Items() const;
    // Copies `items` (Assign).
    void SetItems(const TStrings* items);
    int ItemIndex() const { return FItemIndex; }
    // Below -1 counts as -1, beyond the last item as the last one.
    void SetItemIndex(int value);
    int Columns() const { return FColumns; }
    // At least 1 and at most 16.
    void SetColumns(int value);

    // The least Height at which every item's button is shown whole, in the group's Columns;
    // a group lower than that shares its rows out evenly all the same, each cut short.
    int ItemsMinHeight() const;

    // The button of item `index`, in the order of Items; raises EListError for a bad index.
    TGroupButton* Buttons(int index) const;
    int ButtonCount() const { return static_cast<int>(FButtons.size()); }

protected:
    void Loaded() override;
    void CaptionChanged() override;
    void FontChanged() override;
    void BoundsChanged() override;

private:
    friend class TGroupButton;
    void ItemsChanged();
    void UpdateButtons();
    void ArrangeButtons();
    void ButtonChecked(TGroupButton* button);
    void CheckItem(int index);
    // The enabled item `step` places on from `button`, round the group; null when none.
    TGroupButton* SiblingOf(const TGroupButton* button, int step) const;

    std::unique_ptr<TStringList> FItems;
    std::vector<TGroupButton*> FButtons;
    int FItemIndex = -1;
    int FColumns = 1;
    bool FUpdating = false;  // while buttons are made, named and checked from Items
};

}  // namespace platform
