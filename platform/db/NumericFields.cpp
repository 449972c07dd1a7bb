// Numeric fields. Values come from the dataset as variants and are converted by the variant
// rules (ties to even, overflow errors); texts read the format settings at each call.
#include "platform/db/NumericFields.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

PLATFORM_IMPLEMENT_PUBLISHED(TNumericField, TField, p) {
    p.Enum("Alignment", &TNumericField::Alignment, &TNumericField::SetAlignment, taRightJustify);
    p.String("DisplayFormat", &TNumericField::DisplayFormat, &TNumericField::SetDisplayFormat);
}

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) { SetAlignment(taRightJustify); }

PLATFORM_IMPLEMENT_CLASS(TIntegerField, TNumericField)

TIntegerField::TIntegerField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftInteger); }

std::string TIntegerField::GetAsString() const { return IsNull() ? std::string() : IntToStr(GetAsInteger()); }

Variant TIntegerField::GetAsVariant() const { return IsNull() ? Null() : Variant(GetAsInteger()); }

int TIntegerField::GetAsInteger() const { return IsNull() ? 0 : GetData().AsInteger(); }

double TIntegerField::GetAsFloat() const { return GetAsInteger(); }

std::string TIntegerField::GetText(bool) const {
    if (IsNull()) return {};
    if (DisplayFormat().empty()) return IntToStr(GetAsInteger());
    return FormatFloat(DisplayFormat(), GetAsInteger());
}

PLATFORM_IMPLEMENT_CLASS(TSmallintField, TIntegerField)

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftSmallint); }

PLATFORM_IMPLEMENT_CLASS(TWordField, TIntegerField)

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftWord); }

PLATFORM_IMPLEMENT_CLASS(TAutoIncField, TIntegerField)

TAutoIncField::TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftAutoInc); }

PLATFORM_IMPLEMENT_CLASS(TLargeintField, TNumericField)

TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftLargeint); }

std::string TLargeintField::GetAsString() const { return IsNull() ? std::string() : IntToStr(GetData().AsInt64()); }

Variant TLargeintField::GetAsVariant() const {
    return IsNull() ? Null() : Variant(static_cast<long long>(GetData().AsInt64()));
}

int TLargeintField::GetAsInteger() const { return IsNull() ? 0 : GetData().AsInteger(); }

double TLargeintField::GetAsFloat() const { return IsNull() ? 0 : static_cast<double>(GetData().AsInt64()); }

std::string TLargeintField::GetText(bool) const {
    if (IsNull()) return {};
    if (DisplayFormat().empty()) return GetAsString();
    return FormatFloat(DisplayFormat(), GetAsFloat());
}

PLATFORM_IMPLEMENT_PUBLISHED(TFloatField, TNumericField, p) {
    p.Boolean("Currency", &TFloatField::Currency, &TFloatField::SetCurrency, false);
    p.Integer("Precision", &TFloatField::Precision, &TFloatField::SetPrecision, 15);
}

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftFloat); }

void TFloatField::SetPrecision(int value) { FPrecision = std::clamp(value, 2, 15); }

std::string TFloatField::GetAsString() const { return IsNull() ? std::string() : FloatToStr(GetAsFloat()); }

Variant TFloatField::GetAsVariant() const { return IsNull() ? Null() : Variant(GetAsFloat()); }

int TFloatField::GetAsInteger() const { return IsNull() ? 0 : Variant(GetAsFloat()).AsInteger(); }

double TFloatField::GetAsFloat() const { return IsNull() ? 0 : GetData().AsDouble(); }

std::string TFloatField::GetText(bool displayText) const {
    if (IsNull()) return {};
    const double value = GetAsFloat();
    if (!DisplayFormat().empty()) return FormatFloat(DisplayFormat(), value);
    if (FCurrency)
        return FloatToStrF(value, displayText ? ffCurrency : ffFixed, FPrecision, FormatSettings.CurrencyDecimals);
    return FloatToStrF(value, ffGeneral, FPrecision, 0);
}

PLATFORM_IMPLEMENT_PUBLISHED(TCurrencyField, TFloatField, p) {
    p.Boolean("Currency", &TCurrencyField::Currency, &TCurrencyField::SetCurrency, true);
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner) {
    SetDataType(ftCurrency);
    SetCurrency(true);
}

PLATFORM_IMPLEMENT_PUBLISHED(TBCDField, TNumericField, p) {
    p.Boolean("Currency", &TBCDField::Currency, &TBCDField::SetCurrency, false);
    p.Integer("Precision", &TBCDField::Precision, &TBCDField::SetPrecision, 0);
    p.Integer("Size", &TBCDField::Size, &TBCDField::SetSize, 4);
}

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner) {
    SetDataType(ftBCD);
    SetSize(4);
}

int TBCDField::GetDefaultWidth() const { return FPrecision > 0 ? FPrecision + 1 : TNumericField::GetDefaultWidth(); }

::platform::Currency TBCDField::Value() const { return IsNull() ? ::platform::Currency() : GetData().AsCurrency(); }

std::string TBCDField::GetAsString() const { return IsNull() ? std::string() : CurrToStr(Value()); }

Variant TBCDField::GetAsVariant() const { return IsNull() ? Null() : Variant(Value()); }

int TBCDField::GetAsInteger() const { return IsNull() ? 0 : Variant(Value()).AsInteger(); }

double TBCDField::GetAsFloat() const { return Value().ToDouble(); }

std::string TBCDField::GetText(bool displayText) const {
    if (IsNull()) return {};
    const double value = Value().ToDouble();
    if (!DisplayFormat().empty()) return FormatFloat(DisplayFormat(), value);
    if (FCurrency)
        return FloatToStrF(value, displayText ? ffCurrency : ffFixed, 18, FormatSettings.CurrencyDecimals);
    return CurrToStr(Value());
}

}  // namespace platform
