// TEdit, one line of text to edit. With CharCase ecUpperCase (ecLowerCase) everything put in,
// by the person or in code, is kept and shown in upper (lower) case, letters of every script;
// setting CharCase converts the text already there. Every change of Text, typed or set in code
// once the form is read, fires OnChange.
#pragma once

#include "platform/forms/Control.h"

namespace platform {

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
using enum TEditCharCase;
PLATFORM_DECLARE_ENUM(TEditCharCase);

class TEdit : public TWinControl {
    PLATFORM_CLASS(TEdit, TWinControl)
public:
    explicit TEdit(TComponent* AOwner);

    const std::string& Text() const { return FText; }
    void SetText(const std::string& value);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase value);
    // The most characters the person may type; 0 for no limit. Text set in code is not cut.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);

    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

protected:
    virtual void Change();

private:
    friend class TEditWidgetAccess;
    std::string ConvertCase(const std::string& text) const;
    void ShowText();

    std::string FText;
    TEditCharCase FCharCase = ecNormal;
    int FMaxLength = 0;
    bool FReadOnly = false;
    TNotifyEvent FOnChange;
};

}  // namespace platform
