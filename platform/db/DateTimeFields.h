// TDateTimeField and its descendants TDateField and TTimeField. AsString is the value in the
// settings' short date (ftDate), long time (ftTime) or "c" layout (ftDateTime); DisplayText
// follows DisplayFormat (FormatDateTime) when set.
#pragma once

#include <string>

#include "platform/db/Field.h"

namespace platform {

class TDateTimeField : public TField {
    PLATFORM_CLASS(TDateTimeField, TField)
public:
    explicit TDateTimeField(TComponent* AOwner);

    const std::string& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const std::string& value) { FDisplayFormat = value; }

protected:
    std::string GetAsString() const override { return GetText(false); }
    // A varDate variant.
    Variant GetAsVariant() const override;
    double GetAsFloat() const override { return GetAsDateTime(); }
    TDateTime GetAsDateTime() const override;
    std::string GetText(bool displayText) const override;

private:
    std::string FDisplayFormat;
};

class TDateField : public TDateTimeField {
    PLATFORM_CLASS(TDateField, TDateTimeField)
public:
    explicit TDateField(TComponent* AOwner);
};

class TTimeField : public TDateTimeField {
    PLATFORM_CLASS(TTimeField, TDateTimeField)
public:
    explicit TTimeField(TComponent* AOwner);
};

}  // namespace platform
