// The published properties of the shared test components.
#include "tests/platform/classes/TestClasses.h"

namespace testclasses {

PLATFORM_IMPLEMENT_ENUM(TTestStyle, "tsBold", "tsItalic", "tsUnderline")

PLATFORM_IMPLEMENT_PUBLISHED(TTestBase, platform::TComponent, p) {
    p.Integer("Count", &TTestBase::Count, &TTestBase::SetCount, 7);
    p.Char("Letter", &TTestBase::Letter, &TTestBase::SetLetter, 'A');
    p.Enum("Alignment", &TTestBase::Alignment, &TTestBase::SetAlignment, platform::taLeftJustify);
    p.Boolean("Active", &TTestBase::Active, &TTestBase::SetActive, false);
    p.Set("Styles", &TTestBase::Styles, &TTestBase::SetStyles, TTestStyles{tsBold});
    p.Float("Ratio", &TTestBase::Ratio, &TTestBase::SetRatio);
    p.String("Caption", &TTestBase::Caption, &TTestBase::SetCaption).Stored(&TTestBase::IsCaptionStored);
    p.Integer("Version", &TTestBase::Version, nullptr);
}

PLATFORM_IMPLEMENT_PUBLISHED(TTestDerived, TTestBase, p) {
    p.Class("Buddy", &TTestDerived::Buddy, &TTestDerived::SetBuddy);
    p.Event("OnChange", &TTestDerived::OnChange, &TTestDerived::SetOnChange);
    p.Integer("Count", &TTestDerived::Count, &TTestDerived::SetCount, 9);
}

}  // namespace testclasses
