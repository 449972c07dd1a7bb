// TStringField: a field of text (ftString, and ftFixedChar or ftWideString when made for data
// of those types). Its values are UTF-8 strings; other conversions parse the text.
#pragma once

#include "platform/db/Field.h"

namespace platform {

class TStringField : public TField {
    PLATFORM_CLASS(TStringField, TField)
public:
    // DataType ftString, Size 20.
    explicit TStringField(TComponent* AOwner);

protected:
    void SetFieldType(TFieldType value) override;
    // The size.
    int GetDefaultWidth() const override { return Size(); }
    std::string GetAsString() const override;
    Variant GetAsVariant() const override;
    // StrToInt and StrToFloat of the text, raising EConvertError as they do.
    int GetAsInteger() const override;
    double GetAsFloat() const override;
    // True when the text begins with T, t, Y or y.
    bool GetAsBoolean() const override;
    // The text read as a date and time by the platform's variant rules.
    TDateTime GetAsDateTime() const override;
};

}  // namespace platform
