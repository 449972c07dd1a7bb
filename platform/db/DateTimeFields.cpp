// Date and time fields; the layouts are read from the format settings at each call.
#include "platform/db/DateTimeFields.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/FormatSettings.h"

namespace platform {

PLATFORM_IMPLEMENT_PUBLISHED(TDateTimeField, TField, p) {
    p.String("DisplayFormat", &TDateTimeField::DisplayFormat, &TDateTimeField::SetDisplayFormat);
}

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftDateTime); }

Variant TDateTimeField::GetAsVariant() const { return IsNull() ? Null() : VarFromDateTime(GetAsDateTime()); }

TDateTime TDateTimeField::GetAsDateTime() const { return IsNull() ? 0 : GetData().AsDateTime(); }

std::string TDateTimeField::GetText(bool displayText) const {
    if (IsNull()) return {};
    std::string format;  // empty: the "c" layout
    if (displayText && !FDisplayFormat.empty())
        format = FDisplayFormat;
    else if (DataType() == ftDate)
        format = FormatSettings.ShortDateFormat;
    else if (DataType() == ftTime)
        format = FormatSettings.LongTimeFormat;
    return FormatDateTime(format, GetAsDateTime());
}

PLATFORM_IMPLEMENT_CLASS(TDateField, TDateTimeField)

TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftDate); }

PLATFORM_IMPLEMENT_CLASS(TTimeField, TDateTimeField)

TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftTime); }

}  // namespace platform
