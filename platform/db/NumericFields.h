// The numeric fields: TNumericField (right-justified, DisplayFormat), the integer classes
// TIntegerField, TSmallintField, TWordField, TAutoIncField and TLargeintField, the floating
// classes TFloatField and TCurrencyField, and TBCDField, a fixed-point number held as Currency.
// AsString is the plain number (IntToStr, FloatToStr, CurrToStr); DisplayText follows
// DisplayFormat (FormatFloat) when set, else each class's own layout.
#pragma once

#include <string>

#include "platform/db/Field.h"
#include "platform/rtl/Currency.h"

namespace platform {

class TNumericField : public TField {
    PLATFORM_CLASS(TNumericField, TField)
public:
    // Right-justified.
    explicit TNumericField(TComponent* AOwner);

    const std::string& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const std::string& value) { FDisplayFormat = value; }

private:
    std::string FDisplayFormat;
};

class TIntegerField : public TNumericField {
    PLATFORM_CLASS(TIntegerField, TNumericField)
public:
    explicit TIntegerField(TComponent* AOwner);

protected:
    std::string GetAsString() const override;
    Variant GetAsVariant() const override;
    int GetAsInteger() const override;
    double GetAsFloat() const override;
    std::string GetText(bool displayText) const override;
};

class TSmallintField : public TIntegerField {
    PLATFORM_CLASS(TSmallintField, TIntegerField)
public:
    explicit TSmallintField(TComponent* AOwner);
};

class TWordField : public TIntegerField {
    PLATFORM_CLASS(TWordField, TIntegerField)
public:
    explicit TWordField(TComponent* AOwner);
};

class TAutoIncField : public TIntegerField {
    PLATFORM_CLASS(TAutoIncField, TIntegerField)
public:
    explicit TAutoIncField(TComponent* AOwner);
};

class TLargeintField : public TNumericField {
    PLATFORM_CLASS(TLargeintField, TNumericField)
public:
    explicit TLargeintField(TComponent* AOwner);

protected:
    std::string GetAsString() const override;
    // A varInt64 variant.
    Variant GetAsVariant() const override;
    // Raises EVariantOverflowError for a value beyond 32 bits.
    int GetAsInteger() const override;
    double GetAsFloat() const override;
    std::string GetText(bool displayText) const override;
};

class TFloatField : public TNumericField {
    PLATFORM_CLASS(TFloatField, TNumericField)
public:
    explicit TFloatField(TComponent* AOwner);

    // Significant digits of DisplayText (not of AsString), 2..15; other values are clamped.
    int Precision() const { return FPrecision; }
    void SetPrecision(int value);
    // DisplayText as money (CurrencyString, CurrencyDecimals) when set.
    bool Currency() const { return FCurrency; }
    void SetCurrency(bool value) { FCurrency = value; }

protected:
    std::string GetAsString() const override;
    Variant GetAsVariant() const override;
    // Rounded to the nearest integer, ties to even.
    int GetAsInteger() const override;
    double GetAsFloat() const override;
    std::string GetText(bool displayText) const override;

private:
    int FPrecision = 15;
    bool FCurrency = false;
};

class TCurrencyField : public TFloatField {
    PLATFORM_CLASS(TCurrencyField, TFloatField)
public:
    // DataType ftCurrency, Currency True.
    explicit TCurrencyField(TComponent* AOwner);
};

class TBCDField : public TNumericField {
    PLATFORM_CLASS(TBCDField, TNumericField)
public:
    // DataType ftBCD, Size (decimals) 4, Precision 0 (unknown), Currency False.
    explicit TBCDField(TComponent* AOwner);

    // The number of digits, 0 when unknown; a known precision makes the default width.
    int Precision() const { return FPrecision; }
    void SetPrecision(int value) { FPrecision = value; }
    bool Currency() const { return FCurrency; }
    void SetCurrency(bool value) { FCurrency = value; }

protected:
    int GetDefaultWidth() const override;
    std::string GetAsString() const override;
    // A varCurrency variant.
    Variant GetAsVariant() const override;
    int GetAsInteger() const override;
    double GetAsFloat() const override;
    std::string GetText(bool displayText) const override;

private:
    ::platform::Currency Value() const;

    int FPrecision = 0;
    bool FCurrency = false;
};

}  // namespace platform
