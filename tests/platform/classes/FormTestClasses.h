// Test classes of the form-file tests: a widget that publishes every kind of property (with a
// nested persistent, a string list, a collection, binary data, a named integer type, a
// reference and two events), a container that writes its children nested, a table standing
// for a dataset (Active deferred to Loaded, fields nested in it), a data source referring to a
// table, and form classes naming their methods and fields. Loaded and the deferred Active
// write what they see into LoadLog().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/classes/MemberTable.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"

namespace formtest {

enum class TFtOption { foShowMessage, foWaitCursor, foAutoOpen };
using enum TFtOption;
using TFtOptions = platform::TSet<TFtOption, std::uint16_t>;
PLATFORM_DECLARE_ENUM(TFtOption);

enum class TFtKind { fkPlain, fkBold, fkFramed };
using enum TFtKind;
PLATFORM_DECLARE_ENUM(TFtKind);

// A colour-like integer type whose values clRed, clBlue and clWindow have names.
using TFtColor = std::int32_t;
inline constexpr TFtColor clRed = 0x0000FF;
inline constexpr TFtColor clBlue = 0xFF0000;
inline constexpr TFtColor clWindow = static_cast<TFtColor>(0x80000005u);
const platform::TTypeInfo* ColorTypeInfo();

using TFtCountEvent = std::function<void(platform::TObject* Sender, int& Count)>;

std::vector<std::string>& LoadLog();

// Publishes a char (default '/'), an integer (default 2) and a string, and keeps Extra as a
// defined property: a list of an integer, a float, a boolean, an identifier and a list.
class TFtFormats : public platform::TPersistent {
    PLATFORM_CLASS(TFtFormats, platform::TPersistent)
public:
    struct TExtra {
        bool Kept = false;  // written only when set
        std::int64_t Number = 0;
        double Scale = 0;
        bool Flag = false;
        std::string Unit;
        std::int64_t Inner = 0;
    };
    TExtra Extra;

    char DateSeparator() const { return FDateSeparator; }
    void SetDateSeparator(char value) { FDateSeparator = value; }
    int Decimals() const { return FDecimals; }
    void SetDecimals(int value) { FDecimals = value; }
    const std::string& Prefix() const { return FPrefix; }
    void SetPrefix(const std::string& value) { FPrefix = value; }

protected:
    void DefineProperties(platform::TFiler& filer) override;

private:
    char FDateSeparator = '/';
    int FDecimals = 2;
    std::string FPrefix;
};

// Keeps bytes that a form file holds as the binary property Data.
class TFtGlyph : public platform::TPersistent {
    PLATFORM_CLASS(TFtGlyph, platform::TPersistent)
public:
    std::string Data;

protected:
    void DefineProperties(platform::TFiler& filer) override;
};

class TFtColumn : public platform::TCollectionItem {
    PLATFORM_CLASS(TFtColumn, platform::TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }

private:
    std::string FCaption;
    int FWidth = 64;
    bool FVisible = true;
};

class TFtContainer;

// Count has no declared default; Caption is stored unless it is "(default)"; Version is
// read-only; DataFormats, Header, Columns and Glyph are read-only class properties.
class TFtWidget : public platform::TComponent {
    PLATFORM_CLASS(TFtWidget, platform::TComponent)
public:
    explicit TFtWidget(platform::TComponent* AOwner);
    ~TFtWidget() override;

    int Count() const { return FCount; }
    void SetCount(int value) { FCount = value; }
    int Size() const { return FSize; }
    void SetSize(int value) { FSize = value; }
    char Letter() const { return FLetter; }
    void SetLetter(char value) { FLetter = value; }
    TFtKind Kind() const { return FKind; }
    void SetKind(TFtKind value) { FKind = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    TFtOptions Options() const { return FOptions; }
    void SetOptions(TFtOptions value) { FOptions = value; }
    double Ratio() const { return FRatio; }
    void SetRatio(double value) { FRatio = value; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    bool IsCaptionStored() const { return FCaption != "(default)"; }
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value) { FHint = value; }
    TFtColor Color() const { return FColor; }
    void SetColor(TFtColor value) { FColor = value; }
    int Version() const { return 3; }
    TFtFormats* DataFormats() const { return FDataFormats.get(); }
    platform::TStringList* Header() const { return FHeader.get(); }
    platform::TCollection* Columns() const { return FColumns.get(); }
    TFtGlyph* Glyph() const { return FGlyph.get(); }
    platform::TComponent* Buddy() const { return FBuddy; }
    void SetBuddy(platform::TComponent* value);
    const platform::TNotifyEvent& OnClick() const { return FOnClick; }
    void SetOnClick(platform::TNotifyEvent value) { FOnClick = std::move(value); }
    const TFtCountEvent& OnCount() const { return FOnCount; }
    void SetOnCount(TFtCountEvent value) { FOnCount = std::move(value); }

    TFtContainer* Parent() const { return FParent; }
    bool HasParent() const override { return FParent != nullptr; }

protected:
    void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;
    void SetParentComponent(platform::TComponent* parent) override;

private:
    friend class TFtContainer;

    int FCount = 0;
    int FSize = 10;
    char FLetter = 'A';
    TFtKind FKind = fkPlain;
    bool FEnabled = true;
    TFtOptions FOptions{foShowMessage};
    double FRatio = 0;
    std::string FCaption;
    std::string FHint;
    TFtColor FColor = clWindow;
    std::unique_ptr<TFtFormats> FDataFormats = std::make_unique<TFtFormats>();
    std::unique_ptr<platform::TStringList> FHeader = std::make_unique<platform::TStringList>();
    std::unique_ptr<platform::TCollection> FColumns;
    std::unique_ptr<TFtGlyph> FGlyph = std::make_unique<TFtGlyph>();
    platform::TComponent* FBuddy = nullptr;
    platform::TNotifyEvent FOnClick;
    TFtCountEvent FOnCount;
    TFtContainer* FParent = nullptr;
};

// A widget that holds widgets: they are written nested in it.
class TFtContainer : public TFtWidget {
    PLATFORM_CLASS(TFtContainer, TFtWidget)
public:
    using TFtWidget::TFtWidget;
    ~TFtContainer() override;

    const std::vector<TFtWidget*>& Children() const { return FChildren; }
    void GetChildren(const platform::TGetChildProc& proc, platform::TComponent* root) override;

private:
    friend class TFtWidget;
    std::vector<TFtWidget*> FChildren;
};

class TFtTable;

// Stands for a persistent field: its dataset is the table it is nested in.
class TFtField : public platform::TComponent {
    PLATFORM_CLASS(TFtField, platform::TComponent)
public:
    using TComponent::TComponent;
    ~TFtField() override;

    const std::string& FieldName() const { return FFieldName; }
    void SetFieldName(const std::string& value) { FFieldName = value; }
    TFtTable* DataSet() const { return FDataSet; }
    bool HasParent() const override { return FDataSet != nullptr; }

protected:
    void SetParentComponent(platform::TComponent* parent) override;
    void Loaded() override;

private:
    friend class TFtTable;
    std::string FFieldName;
    TFtTable* FDataSet = nullptr;
};

// Stands for a dataset: Active = True read from a file opens it in Loaded.
class TFtTable : public platform::TComponent {
    PLATFORM_CLASS(TFtTable, platform::TComponent)
public:
    using TComponent::TComponent;
    ~TFtTable() override;

    bool Active() const { return FActive; }
    void SetActive(bool value);
    const std::vector<TFtField*>& Fields() const { return FFields; }
    void GetChildren(const platform::TGetChildProc& proc, platform::TComponent* root) override;

protected:
    void Loaded() override;

private:
    friend class TFtField;
    bool FActive = false;
    bool FStreamedActive = false;
    std::vector<TFtField*> FFields;
};

// Stands for a data source: refers to a table by name.
class TFtSource : public platform::TComponent {
    PLATFORM_CLASS(TFtSource, platform::TComponent)
public:
    using TComponent::TComponent;

    TFtTable* DataSet() const { return FDataSet; }
    void SetDataSet(TFtTable* value);

protected:
    void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;
    void Loaded() override;

private:
    TFtTable* FDataSet = nullptr;
};

// A root that names its event handlers; they count their calls.
class TFtForm : public platform::TComponent {
    PLATFORM_CLASS(TFtForm, platform::TComponent)
public:
    using TComponent::TComponent;
    static const platform::TMemberTable& Members();

    void WidgetClick(platform::TObject* Sender);
    void WidgetCount(platform::TObject* Sender, int& Count);

    int Clicks = 0;
    platform::TObject* LastSender = nullptr;

protected:
    void Loaded() override;
};

// A root that names fields as well, besides the methods it inherits.
class TFtFieldForm : public TFtForm {
    PLATFORM_CLASS(TFtFieldForm, TFtForm)
public:
    using TFtForm::TFtForm;
    static const platform::TMemberTable& Members();

    TFtWidget* Widget1 = nullptr;
    TFtTable* tblAnimals = nullptr;

protected:
    void Loaded() override;
};

// Registers every class above.
void RegisterFormTestClasses();

}  // namespace formtest
