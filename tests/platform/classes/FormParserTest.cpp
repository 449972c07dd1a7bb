// The form notation parsed into a tree: the shapes of objects and values, the spellings of
// numbers and strings, line numbers, and the errors of malformed texts with their place.
#include "platform/classes/FormParser.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/classes/ClassRegistry.h"
#include "tests/platform/classes/Raised.h"

using namespace platform;

TEST(FormParser, ObjectsPropertiesAndNestedObjects) {
    const TFormObject root = ParseFormText(
        "\xEF\xBB\xBFobject frmMain: TfrmMain\r\n"
        "  Font.Style = [fsBold, fsItalic]\r\n"
        "  Empty = []\r\n"
        "  inherited Panel1: TPanel\r\n"
        "    object TMenuItem\r\n"
        "    end\r\n"
        "  end\r\n"
        "END\r\n");
    EXPECT_FALSE(root.IsInherited);
    EXPECT_EQ(root.Name, "frmMain");
    EXPECT_EQ(root.ClassName, "TfrmMain");
    ASSERT_EQ(root.Properties.size(), 2u);
    EXPECT_EQ(root.Properties[0].Name, "Font.Style");
    EXPECT_EQ(root.Properties[0].Line, 2);
    EXPECT_EQ(root.Properties[0].Value.Kind, fvSet);
    EXPECT_EQ(root.Properties[0].Value.Elements, (std::vector<std::string>{"fsBold", "fsItalic"}));
    EXPECT_TRUE(root.Properties[1].Value.Elements.empty());
    ASSERT_EQ(root.Children.size(), 1u);
    const TFormObject& panel = root.Children[0];
    EXPECT_TRUE(panel.IsInherited);
    EXPECT_EQ(panel.Name, "Panel1");
    EXPECT_EQ(panel.Line, 4);
    ASSERT_EQ(panel.Children.size(), 1u);
    EXPECT_EQ(panel.Children[0].Name, "");
    EXPECT_EQ(panel.Children[0].ClassName, "TMenuItem");
    EXPECT_EQ(panel.Children[0].Line, 5);
}

TEST(FormParser, ValuesOfEveryShape) {
    const TFormObject root = ParseFormText(
        "object A: TA\n"
        "  I = -12\n"
        "  H = $FF\n"
        "  Min = -9223372036854775808\n"
        "  F = 1.5\n"
        "  E = -2.5E-3\n"
        "  S = 'It''s'#13#10'caf'#$E9 +\n"
        "    ' ok'\n"
        "  U = #55357#56832#128512\n"
        "  Ref = Other.Table1\n"
        "  L = ('a' 1 (2) [x])\n"
        "  C = <\n"
        "    item\n"
        "      W = 1\n"
        "    end\n"
        "    item\n"
        "    end>\n"
        "  B = {0a0B\n"
        "       ff}\n"
        "end\n");
    const auto& p = root.Properties;
    ASSERT_EQ(p.size(), 11u);
    EXPECT_EQ(p[0].Value.Integer, -12);
    EXPECT_EQ(p[1].Value.Integer, 255);
    EXPECT_EQ(p[2].Value.Integer, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(p[3].Value.Kind, fvFloat);
    EXPECT_EQ(p[3].Value.Float, 1.5);
    EXPECT_EQ(p[4].Value.Float, -2.5E-3);
    EXPECT_EQ(p[5].Value.Kind, fvString);
    EXPECT_EQ(p[5].Value.Text, "It's\r\ncaf\xC3\xA9 ok");
    EXPECT_EQ(p[6].Value.Text, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80");  // a surrogate pair, then the code point
    EXPECT_EQ(p[6].Line, 9);
    EXPECT_EQ(p[7].Value.Kind, fvIdent);
    EXPECT_EQ(p[7].Value.Text, "Other.Table1");
    ASSERT_EQ(p[8].Value.Items.size(), 4u);
    EXPECT_EQ(p[8].Value.Items[1].Integer, 1);
    EXPECT_EQ(p[8].Value.Items[2].Kind, fvList);
    EXPECT_EQ(p[8].Value.Items[3].Kind, fvSet);
    ASSERT_EQ(p[9].Value.CollectionItems.size(), 2u);
    EXPECT_EQ(p[9].Value.CollectionItems[0].Properties[0].Name, "W");
    EXPECT_EQ(p[9].Value.CollectionItems[1].Line, 16);
    EXPECT_TRUE(p[9].Value.CollectionItems[1].Properties.empty());
    EXPECT_EQ(p[10].Value.Kind, fvBinary);
    EXPECT_EQ(p[10].Value.Text, std::string("\x0A\x0B\xFF", 3));
}

TEST(FormParser, MalformedTextsFailWithTheirPlace) {
    struct Row {
        const char* name;
        const char* text;
        const char* message;
    };
    const Row rows[] = {
        {"no object", "thing A: TA\nend\n", "Error reading Res: 'object' or 'inherited' expected (line 1)"},
        {"empty text", "", "Error reading Res: 'object' or 'inherited' expected (line 1)"},
        {"no class", "object A: 12\nend\n", "Error reading Res: Identifier expected (line 1)"},
        {"no equals", "object A: TA\n  B: TB\n  Count 1\nend\n", "Error reading A.B: '=' expected (line 2)"},
        {"no end", "object A: TA\n  X = 1\n", "Error reading A: 'end' expected (line 3)"},
        {"property after object", "object A: TA\n  object B: TB\n  end\n  X = 1\nend\n",
         "Error reading A: 'end' expected (line 4)"},
        {"text after end", "object A: TA\nend\nobject B: TB\nend\n", "Error reading Res: End of text expected (line 3)"},
        {"unterminated string", "object A: TA\n  S = 'abc\nend\n", "Error reading A.S: Unterminated string (line 2)"},
        {"no value", "object A: TA\n  X = )\nend\n", "Error reading A.X: Value expected (line 2)"},
        {"minus without number", "object A: TA\n  X = -a\nend\n", "Error reading A.X: Number expected (line 2)"},
        {"plus without string", "object A: TA\n  S = 'a' +\n  1\nend\n", "Error reading A.S: String expected (line 3)"},
        {"letters after digits", "object A: TA\n  X = 12ab\nend\n", "Error reading A.X: Invalid number (line 2)"},
        {"integer too large", "object A: TA\n  X = 9223372036854775808\nend\n", "Error reading A.X: Invalid number (line 2)"},
        {"code beyond Unicode", "object A: TA\n  S = #1114112\nend\n",
         "Error reading A.S: Invalid character code (line 2)"},
        {"lone surrogate", "object A: TA\n  S = #55357'x'\nend\n", "Error reading A.S: Invalid character code (line 2)"},
        {"odd hexadecimal", "object A: TA\n  B = {0A0}\nend\n", "Error reading A.B: Invalid binary value (line 2)"},
        {"not hexadecimal", "object A: TA\n  B = {0G}\nend\n", "Error reading A.B: Invalid binary value (line 2)"},
        {"set without bracket", "object A: TA\n  S = [a b]\nend\n", "Error reading A.S: ',' or ']' expected (line 2)"},
        {"list without parenthesis", "object A: TA\n  L = ('a'\n", "Error reading A.L: ')' expected (line 3)"},
        {"collection without item", "object A: TA\n  C = <x>\nend\n", "Error reading A.C: 'item' or '>' expected (line 2)"},
        {"item without end", "object A: TA\n  C = <\n    item\n      W = 1\n    >\nend\n",
         "Error reading A.C[0]: 'end' expected (line 5)"},
        {"stray character", "object A: TA\n  X = @\nend\n", "Error reading A.X: Invalid character '@' (line 2)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Raised<EFilerError>([&] { ParseFormText(row.text, "Res"); }), row.message);
    }
    // Nesting deep enough to run the parser out of stack fails instead; a designer's depth reads.
    const auto lists = [](int depth) {
        return "object A: TA\n  L = " + std::string(static_cast<std::size_t>(depth), '(') +
               std::string(static_cast<std::size_t>(depth), ')') + "\nend\n";
    };
    const auto objects = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "object A" + std::to_string(i) + ": TA\n";
        for (int i = 0; i < depth; ++i) text += "end\n";
        return text;
    };
    EXPECT_EQ(ParseFormText(lists(100), "Res").Properties.size(), 1u);
    EXPECT_EQ(ParseFormText(objects(100), "Res").Children.size(), 1u);
    EXPECT_EQ(Raised<EFilerError>([&] { ParseFormText(lists(100000), "Res"); }),
              "Error reading A.L: Objects or values nested too deeply (line 2)");
    EXPECT_NE(Raised<EFilerError>([&] { ParseFormText(objects(100000), "Res"); }).find("nested too deeply"),
              std::string::npos);
    EXPECT_EQ(Raised<EFilerError>([] { ParseFormText("nothing"); }),
              "Error reading form: 'object' or 'inherited' expected (line 1)");
}
