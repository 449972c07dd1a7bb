// TStrings and TStringList: line breaks, name=value lines, comparison, index errors, Assign,
// sorting with duplicates, comma text, change notification, and text through streams and files.
#include "platform/classes/Strings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/Stream.h"
#include "platform/rtl/Exception.h"
#include "tests/support/Expect.h"

using namespace platform;
using namespace testsupport;
using Lines = std::vector<std::string>;

namespace {

Lines LinesOf(const TStrings& strings) {
    Lines lines;
    for (int i = 0; i < strings.Count(); ++i) lines.push_back(strings.Strings(i));
    return lines;
}

void Fill(TStrings& strings, const Lines& lines) {
    strings.Clear();
    for (const std::string& line : lines) strings.Add(line);
}


}  // namespace

TEST(Strings, TextSplitsAtEveryLineBreakAndJoinsWithCrLf) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string text;
        Lines lines;
        std::string joined;
    };
    const Case cases[] = {
        {"CR LF", "a\r\nb", {"a", "b"}, "a\r\nb\r\n"},
        {"CR", "a\rb", {"a", "b"}, "a\r\nb\r\n"},
        {"LF", "a\nb", {"a", "b"}, "a\r\nb\r\n"},
        {"trailing break", "a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
        {"empty text", "", {}, ""},
        {"one break", "\n", {""}, "\r\n"},
        {"empty lines inside", "a\n\r\r\nb", {"a", "", "", "b"}, "a\r\n\r\n\r\nb\r\n"},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {"NUL and UTF-8 kept", "x\0y\r\n\xC3\xA9"s, {"x\0y"s, "\xC3\xA9"}, "x\0y\r\n\xC3\xA9\r\n"s},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TStringList list;
        list.Add("old");
        list.SetText(row.text);
        EXPECT_EQ(LinesOf(list), row.lines);
        EXPECT_EQ(list.Text(), row.joined);
    }
}

TEST(Strings, ValuesFindNamesIgnoringCaseAndAnEmptyValueDeletes) {
    TStringList list;
    list.SetText("Alpha=1\nbeta=2\nno separator\ngamma=x=y\n=nameless");
    EXPECT_EQ(list.Values("ALPHA"), "1");
    EXPECT_EQ(list.Values("Gamma"), "x=y");
    EXPECT_EQ(list.Values("missing"), "");
    EXPECT_EQ(list.Values("no separator"), "");
    EXPECT_EQ(list.IndexOfName("BETA"), 1);
    EXPECT_EQ(list.IndexOfName(""), 4);
    EXPECT_EQ(list.Names(0), "Alpha");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.Names(3), "gamma");
    EXPECT_EQ(list.ValueFromIndex(2), "");
    EXPECT_EQ(list.ValueFromIndex(3), "x=y");
    EXPECT_EQ(list.ValueFromIndex(-1), "");

    list.SetValues("BETA", "3");     // replaced in place, spelled as given
    list.SetValues("alpha", "");     // deleted
    list.SetValues("delta", "4");    // appended
    list.SetValues("missing", "");   // nothing to delete
    EXPECT_EQ(LinesOf(list), (Lines{"BETA=3", "no separator", "gamma=x=y", "=nameless", "delta=4"}));

    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOfName("beta"), -1);
    EXPECT_EQ(list.Values("BETA"), "3");
}

TEST(Strings, IndexOfIgnoresAsciiCaseUnlessCaseSensitive) {
    TStringList list;
    list.SetText("Apple\nbanana\n\xC3\xA9t\xC3\xA9\napple");
    EXPECT_EQ(list.IndexOf("APPLE"), 0);
    EXPECT_EQ(list.IndexOf("BaNaNa"), 1);
    EXPECT_EQ(list.IndexOf("\xC3\xA9t\xC3\xA9"), 2);
    EXPECT_EQ(list.IndexOf("\xC3\x89T\xC3\x89"), -1);  // only a-z fold
    EXPECT_EQ(list.IndexOf("cherry"), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("apple"), 3);
    EXPECT_EQ(list.IndexOf("APPLE"), -1);
}

TEST(Strings, BadIndexRaisesTheStringListIndexErrorAndChangesNothing) {
    TObject object;
    struct Case {
        const char* name;
        std::function<void(TStringList&)> call;
        const char* message;
    };
    const Case cases[] = {
        {"read at count", [](TStringList& l) { l.Strings(3); }, "List index out of bounds (3)"},
        {"read below", [](TStringList& l) { l.Strings(-1); }, "List index out of bounds (-1)"},
        {"write", [](TStringList& l) { l.Put(3, "x"); }, "List index out of bounds (3)"},
        {"object", [](TStringList& l) { l.Objects(5); }, "List index out of bounds (5)"},
        {"put object", [&](TStringList& l) { l.PutObject(-2, &object); }, "List index out of bounds (-2)"},
        {"insert past count", [](TStringList& l) { l.Insert(4, "x"); }, "List index out of bounds (4)"},
        {"delete", [](TStringList& l) { l.Delete(3); }, "List index out of bounds (3)"},
        {"name", [](TStringList& l) { l.Names(3); }, "List index out of bounds (3)"},
        {"value", [](TStringList& l) { l.ValueFromIndex(3); }, "List index out of bounds (3)"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TStringList list;
        list.SetText("a\nb\nc");
        try {
            row.call(list);
            ADD_FAILURE() << "no error";
        } catch (const EListError& e) {  // the string list's error is a list error
            EXPECT_STREQ(e.ClassName(), "EStringListError");
            EXPECT_EQ(e.Message(), row.message);
        }
        EXPECT_EQ(LinesOf(list), (Lines{"a", "b", "c"}));
    }
}

TEST(Strings, AssignCopiesStringsAndObjectsAsOneChange) {
    TObject first, second;
    TStringList source;
    source.AddObject("one", &first);
    source.Add("two");
    source.AddObject("three", &second);

    TStringList target;
    target.SetText("old\nlines");
    int changes = 0;
    target.SetOnChange([&](TObject* sender) {
        EXPECT_EQ(sender, &target);
        ++changes;
    });
    target.Assign(&source);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(target.Equals(source));
    EXPECT_EQ(target.Objects(0), &first);
    EXPECT_EQ(target.Objects(1), nullptr);
    EXPECT_EQ(target.Objects(2), &second);

    target.Assign(&target);
    EXPECT_EQ(LinesOf(target), (Lines{"one", "two", "three"}));
}

TEST(Strings, AssignFromAnythingButStringsIsTheAssignmentError) {
    TPersistent persistent;
    TStringList list;
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {"persistent source", [&] { list.Assign(&persistent); }, "Cannot assign a TPersistent to a TStringList"},
        {"nil source", [&] { list.Assign(nullptr); }, "Cannot assign a nil to a TStringList"},
        {"strings into persistent", [&] { persistent.Assign(&list); }, "Cannot assign a TStringList to a TPersistent"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        list.SetText("kept");
        try {
            row.call();
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), row.message);
        }
        EXPECT_EQ(LinesOf(list), (Lines{"kept"}));
    }
}

TEST(Strings, SortedListsApplyTheDuplicatesRule) {
    struct Case {
        const char* name;
        TDuplicates duplicates;
        bool caseSensitive;
        Lines lines;
        std::vector<int> indices;  // of Add("b") and then Add("B")
        std::string error;         // of the second Add
    };
    const Case cases[] = {
        {"ignore", dupIgnore, false, {"a", "b", "c"}, {1, 1}, ""},
        {"accept before its equals", dupAccept, false, {"a", "B", "b", "c"}, {1, 1}, ""},
        {"error", dupError, false, {"a", "b", "c"}, {1}, "String list does not allow duplicates"},
        {"case-sensitive has none", dupError, true, {"B", "a", "b", "c"}, {1, 0}, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TStringList list;
        list.SetDuplicates(row.duplicates);
        list.SetCaseSensitive(row.caseSensitive);
        list.SetSorted(true);
        list.Add("c");
        list.Add("a");
        std::vector<int> indices{list.Add("b")};
        const std::string error = MessageOf<EStringListError>([&] { indices.push_back(list.Add("B")); });
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(indices, row.indices);
        EXPECT_EQ(LinesOf(list), row.lines);
    }
}

TEST(Strings, UnsortedListsKeepDuplicatesAndSortOnRequest) {
    TStringList list;
    list.SetDuplicates(dupError);  // only while sorted
    list.SetText("pear\nApple\nfig\napple");
    EXPECT_EQ(list.Count(), 4);
    int index = -1;
    list.SetSorted(true);
    EXPECT_EQ(LinesOf(list), (Lines{"Apple", "apple", "fig", "pear"}));
    EXPECT_TRUE(list.Find("FIG", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(list.Find("grape", index));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(list.IndexOf("PEAR"), 3);
    EXPECT_EQ(list.Add("grape"), 3);

    EXPECT_EQ(MessageOf<EStringListError>([&] { list.Insert(0, "x"); }), "Operation not allowed on sorted list");
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.Put(0, "x"); }), "Operation not allowed on sorted list");

    list.SetCaseSensitive(true);  // sorted again, bytes order upper case first
    EXPECT_EQ(LinesOf(list), (Lines{"Apple", "apple", "fig", "grape", "pear"}));
    list.SetSorted(false);
    list.Insert(0, "zebra");
    list.Sort();
    EXPECT_EQ(list.Strings(4), "pear");
    EXPECT_EQ(list.Strings(5), "zebra");
}

TEST(Strings, CommaTextQuotesWhatWouldNotReadBack) {
    struct Case {
        const char* name;
        Lines lines;
        std::string text;
    };
    const Case cases[] = {
        {"plain", {"a", "b"}, "a,b"},
        {"blank, comma and quote", {"b c", "d,e", "say \"hi\""}, "\"b c\",\"d,e\",\"say \"\"hi\"\"\""},
        {"empty items", {"a", "", "b", ""}, "a,,b,"},
        {"one empty item", {""}, "\"\""},
        {"no items", {}, ""},
        {"tab", {"a\tb"}, "\"a\tb\""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TStringList list;
        Fill(list, row.lines);
        EXPECT_EQ(list.CommaText(), row.text);
        TStringList back;
        back.SetCommaText(row.text);
        EXPECT_EQ(LinesOf(back), row.lines);
    }
}

TEST(Strings, CommaTextSplitsAtBlanksOutsideQuotes) {
    struct Case {
        const char* name;
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"blanks separate", "  a b ,c  ", {"a", "b", "c"}},
        {"blank after last comma", "a, ", {"a"}},
        {"leading comma", ",a", {"", "a"}},
        {"text after a quote", "\"a b\"c,d", {"a b", "c", "d"}},
        {"unterminated quote", "\"a, b", {"a, b"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TStringList list;
        list.SetCommaText(row.text);
        EXPECT_EQ(LinesOf(list), row.lines);
    }
}

TEST(Strings, OnChangeFiresAfterEachChangeButOnlyOnceForAnUpdate) {
    TStringList list;
    std::vector<int> counts;  // the count seen by each notification
    list.SetOnChange([&](TObject*) { counts.push_back(list.Count()); });
    list.Add("a");
    list.Clear();
    list.Clear();  // nothing to clear, nothing to report
    EXPECT_EQ(counts, (std::vector<int>{1, 0}));

    counts.clear();
    list.BeginUpdate();
    list.Add("a");
    list.BeginUpdate();
    list.SetText("x\ny\nz");
    list.EndUpdate();
    list.Delete(0);
    EXPECT_TRUE(counts.empty());
    list.EndUpdate();
    list.EndUpdate();  // unmatched: ignored
    EXPECT_EQ(counts, (std::vector<int>{2}));
}

TEST(Strings, AddStringsAppendsWithObjectsAndEqualsComparesExactly) {
    TObject object;
    TStringList list, other;
    list.Add("a");
    other.AddObject("b", &object);
    list.AddStrings(other);
    list.AddStrings(list);
    EXPECT_EQ(LinesOf(list), (Lines{"a", "b", "a", "b"}));
    EXPECT_EQ(list.Objects(3), &object);

    other.SetText("a\nb\na\nb");
    EXPECT_TRUE(list.Equals(other));
    other.Put(3, "B");
    EXPECT_FALSE(list.Equals(other));
    other.Delete(3);
    EXPECT_FALSE(list.Equals(other));
}

TEST(Strings, StreamsCarryTheTextFromTheirPosition) {
    TStringList list;
    list.SetText("one\ntwo");
    TStringStream stream("head|");
    stream.Seek(0, soEnd);
    list.SaveToStream(stream);
    EXPECT_EQ(stream.DataString(), "head|one\r\ntwo\r\n");

    stream.SetPosition(5);
    TStringList back;
    back.LoadFromStream(stream);
    EXPECT_EQ(LinesOf(back), (Lines{"one", "two"}));
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(Strings, FilesKeepTheBytesOfTheText) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tabulon-strings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string fileName = (folder / "lines.txt").string();

    TStringList list;
    list.SetText("caf\xC3\xA9\n\nend");
    list.SaveToFile(fileName);
    TStringList back;
    back.Add("replaced");
    back.LoadFromFile(fileName);
    EXPECT_EQ(LinesOf(back), (Lines{"caf\xC3\xA9", "", "end"}));

    const std::string missing = (folder / "missing.txt").string();
    try {
        back.LoadFromFile(missing);
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + missing);
    }
    EXPECT_EQ(back.Count(), 3);
    std::filesystem::remove_all(folder);
}
