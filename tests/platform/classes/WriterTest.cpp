// Writing components as form text: a whole form read and written back to the same text, what is
// left out (defaults, stored tests, read-only properties, handlers that are no methods of the
// root), the spelling of strings, floats and references, and values the notation cannot hold.
#include "platform/classes/Writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/MemberTable.h"
#include "platform/classes/Reader.h"
#include "tests/platform/classes/FormTestClasses.h"
#include "tests/platform/classes/Raised.h"

using namespace platform;
using namespace formtest;

namespace {

class Writer : public testing::Test {
protected:
    void SetUp() override {
        RegisterPlatformClasses();
        RegisterFormTestClasses();
        form.SetName("frmMain");
        widget = new TFtWidget(&form);
        widget->SetName("W");
    }

    // The lines that `widget` adds to the two that every widget writes (Count, which has no
    // default, and its collection).
    std::string WidgetLines() {
        std::string text = WriteComponentText(&form);
        const std::string head = "object frmMain: TFtForm\n  object W: TFtWidget\n    Count = 0\n";
        const std::string columns = "    Columns = <>\n";
        const std::string tail = "  end\nend\n";
        const std::size_t at = text.find(columns);
        if (!text.starts_with(head) || !text.ends_with(tail) || at == std::string::npos) return "unexpected text: " + text;
        text.erase(at, columns.size());
        return text.substr(head.size(), text.size() - head.size() - tail.size());
    }

    // The form's WidgetCount method bound to `root`.
    static TFtCountEvent BoundCount(TFtForm& root) {
        return std::any_cast<TFtCountEvent>(FindMethod(TFtForm::StaticClass(), "WidgetCount")->Bind(root));
    }

    TFtForm form{nullptr};
    TFtWidget* widget = nullptr;
};

const char* const RoundTripText =
    "object frmMain: TFtForm\n"
    "  Tag = 5\n"
    "  object Widget1: TFtWidget\n"
    "    Count = 0\n"
    "    Size = 12\n"
    "    Letter = 'q'\n"
    "    Kind = fkFramed\n"
    "    Enabled = False\n"
    "    Options = [foShowMessage, foAutoOpen]\n"
    "    Ratio = 0.25\n"
    "    Caption = 'It''s'#13#10'caf'#233' '#128512\n"
    "    Color = clRed\n"
    "    DataFormats.DateSeparator = '-'\n"
    "    DataFormats.Prefix = 'No. '\n"
    "    Header.Strings = (\n"
    "      'first'\n"
    "      ''\n"
    "      'A header line that is long enough to be cut as well, in a list o' +\n"
    "        'f strings')\n"
    "    Columns = <\n"
    "      item\n"
    "        Caption = 'Name'\n"
    "        Width = 120\n"
    "      end\n"
    "      item\n"
    "        Caption = 'Size'\n"
    "        Visible = False\n"
    "      end>\n"
    "    Glyph.Data = {\n"
    "      000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
    "      20FF}\n"
    "    Buddy = Panel1\n"
    "    OnClick = WidgetClick\n"
    "  end\n"
    "  object Panel1: TFtContainer\n"
    "    Count = 1\n"
    "    Hint = \n"
    "      'A hint long enough to be cut into pieces of sixty-four character' +\n"
    "      's, as the platform writes them'\n"
    "    Color = 16777215\n"
    "    Columns = <>\n"
    "    object Label1: TFtWidget\n"
    "      Count = 2\n"
    "      Columns = <>\n"
    "    end\n"
    "  end\n"
    "end\n";

}  // namespace

TEST_F(Writer, AFormReadIsWrittenBackToTheSameText) {
    TFtForm read(nullptr);
    ReadComponentText(RoundTripText, &read);
    EXPECT_EQ(WriteComponentText(&read), RoundTripText);

    auto* w = static_cast<TFtWidget*>(read.FindComponent("Widget1"));
    auto* panel = static_cast<TFtContainer*>(read.FindComponent("Panel1"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Caption(), "It's\r\ncaf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(w->Options(), (TFtOptions{foShowMessage, foAutoOpen}));
    EXPECT_EQ(w->Color(), clRed);
    EXPECT_EQ(w->DataFormats()->DateSeparator(), '-');
    EXPECT_EQ(w->Header()->Count(), 3);
    EXPECT_EQ(w->Header()->Strings(2), "A header line that is long enough to be cut as well, in a list of strings");
    EXPECT_EQ(w->Columns()->Count(), 2);
    EXPECT_FALSE(static_cast<TFtColumn*>(w->Columns()->Items(1))->Visible());
    EXPECT_EQ(w->Glyph()->Data.size(), 34u);
    EXPECT_EQ(w->Buddy(), panel);
    ASSERT_EQ(panel->Children().size(), 1u);
    EXPECT_EQ(panel->Children()[0]->Name(), "Label1");
    EXPECT_FALSE(w->HasParent());
}

TEST_F(Writer, LeavesOutDefaultsUnstoredAndReadOnlyPropertiesAndHandlersThatAreNoMethods) {
    widget->SetCaption("(default)");  // its stored test says no
    widget->SetOnClick([](TObject*) {});  // set in code
    TFtForm other(nullptr);
    widget->SetOnCount(BoundCount(other));  // a method of another root
    widget->SetBuddy(new TFtWidget(&other));  // a component without a name
    EXPECT_EQ(WidgetLines(), "");

    struct Row {
        const char* name;
        std::function<void(TFtWidget&)> change;
        const char* lines;
    };
    const Row rows[] = {
        {"integer off its default", [](TFtWidget& w) { w.SetSize(11); }, "    Size = 11\n"},
        {"quote character", [](TFtWidget& w) { w.SetLetter('\''); }, "    Letter = ''''\n"},
        {"control character", [](TFtWidget& w) { w.SetLetter('\t'); }, "    Letter = #9\n"},
        {"empty set off its default", [](TFtWidget& w) { w.SetOptions({}); }, "    Options = []\n"},
        {"named integer", [](TFtWidget& w) { w.SetColor(clBlue); }, "    Color = clBlue\n"},
        {"stored caption", [](TFtWidget& w) { w.SetCaption("x"); }, "    Caption = 'x'\n"},
        {"nested property", [](TFtWidget& w) { w.DataFormats()->SetDecimals(3); }, "    DataFormats.Decimals = 3\n"},
        {"short binary data", [](TFtWidget& w) { w.Glyph()->Data = "\x0A\xB0"; }, "    Glyph.Data = {0AB0}\n"},
        {"reference to the root", [this](TFtWidget& w) { w.SetBuddy(&form); }, "    Buddy = frmMain\n"},
        {"method of the root", [this](TFtWidget& w) { w.SetOnCount(BoundCount(form)); }, "    OnCount = WidgetCount\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        delete widget;
        widget = new TFtWidget(&form);
        widget->SetName("W");
        row.change(*widget);
        EXPECT_EQ(WidgetLines(), row.lines);
    }
}

TEST_F(Writer, DefinedPropertiesWriteTheirValuesAndReadThemBack) {
    widget->DataFormats()->Extra = {true, -3, 2, true, "mm", 7};
    const char* lines =
        "    DataFormats.Extra = (\n"
        "      -3\n"
        "      2\n"
        "      True\n"
        "      mm\n"
        "      (\n"
        "        7))\n";
    EXPECT_EQ(WidgetLines(), lines);
    TFtForm read(nullptr);
    ReadComponentText(WriteComponentText(&form), &read);
    const TFtFormats::TExtra& extra = static_cast<TFtWidget*>(read.FindComponent("W"))->DataFormats()->Extra;
    EXPECT_TRUE(extra.Kept);
    EXPECT_EQ(extra.Number, -3);
    EXPECT_EQ(extra.Scale, 2.0);  // an integer read as a float
    EXPECT_TRUE(extra.Flag);
    EXPECT_EQ(extra.Unit, "mm");
    EXPECT_EQ(extra.Inner, 7);
}

TEST_F(Writer, ReferencesAndSubComponents) {
    TComponent other(nullptr);
    other.SetName("frmOther");
    auto* table = new TFtTable(&other);
    table->SetName("Table1");
    widget->SetBuddy(table);
    EXPECT_EQ(WidgetLines(), "    Buddy = frmOther.Table1\n");

    auto* sub = new TFtWidget(widget);  // owned by the property's holder: written as its properties
    sub->SetName("Sub");
    sub->SetSize(3);
    widget->SetBuddy(sub);
    EXPECT_EQ(WidgetLines(), "    Buddy.Count = 0\n    Buddy.Size = 3\n    Buddy.Columns = <>\n");
}

TEST_F(Writer, FloatsInTheGeneralFormWithTheDigitsThatReadBackExactly) {
    struct Row {
        double value;
        const char* text;
    };
    const Row rows[] = {
        {0.1, "0.1"},
        {-0.1, "-0.1"},
        {100, "100"},
        {1.0 / 3, "0.3333333333333333"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-2.5e-10, "-2.5E-10"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {1234567890123456, "1.234567890123456E15"},
        {1.7976931348623157e308, "1.7976931348623157E308"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        widget->SetRatio(row.value);
        EXPECT_EQ(WidgetLines(), std::string("    Ratio = ") + row.text + "\n");
        TFtForm read(nullptr);
        ReadComponentText(WriteComponentText(&form), &read);
        EXPECT_EQ(static_cast<TFtWidget*>(read.FindComponent("W"))->Ratio(), row.value);
    }
}

TEST_F(Writer, ValuesTheNotationCannotHoldFail) {
    widget->SetCaption("caf\xE9");
    EXPECT_EQ(Raised<EFilerError>([&] { WriteComponentText(&form); }), "Error writing frmMain.W.Caption: Invalid UTF-8 text");
    widget->SetCaption("");
    widget->SetRatio(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Raised<EFilerError>([&] { WriteComponentText(&form); }),
              "Error writing frmMain.W.Ratio: 'NAN' is not a valid floating point value");
}
