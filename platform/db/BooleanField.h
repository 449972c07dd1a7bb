// TBooleanField: a True/False field whose texts come from DisplayValues, "<true>;<false>"
// ("True;False" when empty). A value without ";" is the True text and leaves False empty.
#pragma once

#include <string>

#include "platform/db/Field.h"

namespace platform {

class TBooleanField : public TField {
    PLATFORM_CLASS(TBooleanField, TField)
public:
    explicit TBooleanField(TComponent* AOwner);

    const std::string& DisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(const std::string& value);

protected:
    // The length of the longer of the two texts.
    int GetDefaultWidth() const override;
    // The True or False text (AsString and DisplayText alike); "" for null.
    std::string GetAsString() const override;
    Variant GetAsVariant() const override;
    bool GetAsBoolean() const override;

private:
    std::string FDisplayValues;
    std::string FTrueText = "True";
    std::string FFalseText = "False";
};

}  // namespace platform
