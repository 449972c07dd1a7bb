// TComboBox, a list that drops down from an edit line. With csDropDownList the person can only
// pick an item, and Text is the picked item's; with csDropDown (and csSimple) Text may be typed
// too. ItemIndex is the picked item, -1 for none; Items is owned by the box, and a change of
// Items keeps ItemIndex on an item while it still exists. A pick by the person fires OnChange;
// setting ItemIndex or Text in code does not.
#pragma once

#include <memory>

#include "platform/forms/Control.h"

namespace platform {

class TStrings;
class TStringList;

// csOwnerDrawFixed and csOwnerDrawVariable are read from form files and shown as a drop-down
// list.
enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
using enum TComboBoxStyle;
PLATFORM_DECLARE_ENUM(TComboBoxStyle);

class TComboBox : public TWinControl {
    PLATFORM_CLASS(TComboBox, TWinControl)
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle value);
    TStrings* Items() const;
    // Copies `items` (Assign).
    void SetItems(const TStrings* items);
    int ItemIndex() const { return FItemIndex; }
    // An index outside Items selects nothing (-1).
    void SetItemIndex(int value);
    // The height of an item in the list, as the form file gives it.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value) { FItemHeight = value; }
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int value);
    // The picked item's text with csDropDownList; otherwise what the edit line holds. Setting
    // it on a list picks the item of that text (compared with a-z folded), or none.
    std::string Text() const;
    void SetText(const std::string& value);

    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

protected:
    virtual void Change();
    void Loaded() override;

private:
    friend class TComboBoxWidgetAccess;
    bool IsList() const { return FStyle != csDropDown && FStyle != csSimple; }
    void ItemsChanged();
    void ShowItemIndex();

    TComboBoxStyle FStyle = csDropDown;
    std::unique_ptr<TStringList> FItems;
    int FItemIndex = -1;
    int FItemHeight = 13;
    int FDropDownCount = 8;
    std::string FText;  // the edit line's, for the styles that have one
    bool FShowing = false;  // while the widget is being filled from Items
    TNotifyEvent FOnChange;
};

}  // namespace platform
