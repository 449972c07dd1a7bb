// Boolean fields and their pair of display texts.
#include "platform/db/BooleanField.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"

namespace platform {

PLATFORM_IMPLEMENT_PUBLISHED(TBooleanField, TField, p) {
    p.String("DisplayValues", &TBooleanField::DisplayValues, &TBooleanField::SetDisplayValues);
}

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBoolean); }

void TBooleanField::SetDisplayValues(const std::string& value) {
    FDisplayValues = value;
    if (value.empty()) {
        FTrueText = "True";
        FFalseText = "False";
        return;
    }
    const auto semicolon = value.find(';');
    FTrueText = value.substr(0, semicolon);
    FFalseText = semicolon == std::string::npos ? std::string() : value.substr(semicolon + 1);
}

int TBooleanField::GetDefaultWidth() const {
    return static_cast<int>(std::max(FTrueText.size(), FFalseText.size()));
}

std::string TBooleanField::GetAsString() const {
    if (IsNull()) return {};
    return GetAsBoolean() ? FTrueText : FFalseText;
}

Variant TBooleanField::GetAsVariant() const { return IsNull() ? Null() : Variant(GetAsBoolean()); }

bool TBooleanField::GetAsBoolean() const { return !IsNull() && GetData().AsBoolean(); }

}  // namespace platform
