// Two levels of test components that publish every kind of property, shared by the tests of
// the published properties and of the class registry.
#pragma once

#include <string>

#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"

namespace testclasses {

enum class TTestStyle { tsBold, tsItalic, tsUnderline };
using enum TTestStyle;
using TTestStyles = platform::TSet<TTestStyle>;
PLATFORM_DECLARE_ENUM(TTestStyle);

// Publishes an integer (default 7), a char, an enumeration, a boolean, a set, a float, a string
// stored only when it is not "Default", and a read-only integer.
class TTestBase : public platform::TComponent {
    PLATFORM_CLASS(TTestBase, platform::TComponent)
public:
    explicit TTestBase(platform::TComponent* AOwner) : TComponent(AOwner) {}

    int Count() const { return FCount; }
    void SetCount(int value) { FCount = value; }
    char Letter() const { return FLetter; }
    void SetLetter(char value) { FLetter = value; }
    platform::TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(platform::TAlignment value) { FAlignment = value; }
    bool Active() const { return FActive; }
    void SetActive(bool value) { FActive = value; }
    TTestStyles Styles() const { return FStyles; }
    void SetStyles(TTestStyles value) { FStyles = value; }
    double Ratio() const { return FRatio; }
    void SetRatio(double value) { FRatio = value; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    bool IsCaptionStored() const { return FCaption != "Default"; }
    int Version() const { return 3; }

private:
    int FCount = 7;
    char FLetter = 'A';
    platform::TAlignment FAlignment = platform::taLeftJustify;
    bool FActive = false;
    TTestStyles FStyles{tsBold};
    double FRatio = 0.5;
    std::string FCaption = "Default";
};

// Adds a component reference (kept valid through FreeNotification) and an event, and
// redeclares Count with default 9.
class TTestDerived : public TTestBase {
    PLATFORM_CLASS(TTestDerived, TTestBase)
public:
    using TTestBase::TTestBase;

    platform::TComponent* Buddy() const { return FBuddy; }
    void SetBuddy(platform::TComponent* value) {
        FBuddy = value;
        if (value != nullptr) value->FreeNotification(this);
    }
    const platform::TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(platform::TNotifyEvent value) { FOnChange = std::move(value); }
    void Change() {
        if (FOnChange) FOnChange(this);
    }

protected:
    void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override {
        TTestBase::Notification(AComponent, Operation);
        if (Operation == platform::opRemove && AComponent == FBuddy) FBuddy = nullptr;
    }

private:
    platform::TComponent* FBuddy = nullptr;
    platform::TNotifyEvent FOnChange;
};

}  // namespace testclasses
