// Text fields: the value as it stands, and parsed for the numeric, boolean and date readings.
#include "platform/db/StringField.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

PLATFORM_IMPLEMENT_PUBLISHED(TStringField, TField, p) {
    p.Integer("Size", &TStringField::Size, &TStringField::SetSize, 20);
}

TStringField::TStringField(TComponent* AOwner) : TField(AOwner) {
    SetDataType(ftString);
    SetSize(20);
}

void TStringField::SetFieldType(TFieldType value) {
    if (value == ftString || value == ftFixedChar || value == ftWideString) SetDataType(value);
}

std::string TStringField::GetAsString() const { return VarToStr(GetData()); }

Variant TStringField::GetAsVariant() const {
    const Variant v = GetData();
    return VarIsNull(v) || VarIsEmpty(v) ? Null() : Variant(v.AsString());
}

int TStringField::GetAsInteger() const { return IsNull() ? 0 : StrToInt(GetAsString()); }

double TStringField::GetAsFloat() const { return IsNull() ? 0 : StrToFloat(GetAsString()); }

bool TStringField::GetAsBoolean() const {
    const std::string s = GetAsString();
    return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
}

TDateTime TStringField::GetAsDateTime() const { return IsNull() ? 0 : Variant(GetAsString()).AsDateTime(); }

}  // namespace platform
