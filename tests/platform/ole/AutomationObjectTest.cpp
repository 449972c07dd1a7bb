// The server side through the test server: properties, indexed gets and puts, nested objects,
// positional, named and optional arguments, names in any case, every error a call can raise
// with its text and code, the declaration faults of a member table, and object lifetime.
#include "platform/ole/AutomationObject.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ole/OleVariant.h"
#include "tests/platform/ole/OleRaised.h"
#include "tests/platform/ole/TestServer.h"

using namespace platform;
using oletest::OleError;
using oletest::Raised;
using oletest::RaisedBy;
using oletest::SysError;
using testserver::TTestApplication;

namespace {

class AutomationObjectTest : public testing::Test {
protected:
    OleVariant app{std::shared_ptr<IDispatch>(TTestApplication::Create())};
    OleVariant documents = app.Get("Documents");
};

}  // namespace

TEST_F(AutomationObjectTest, PropertiesReadAndAssignWithVariantConversions) {
    EXPECT_FALSE(app.Get("Visible").AsBoolean());
    app.Put("Visible", true);
    EXPECT_TRUE(app.Get("Visible").AsBoolean());
    app.Put("Visible", "false");  // converted by the Variant rules
    EXPECT_FALSE(app.Get("Visible").AsBoolean());
    app.Put("Visible", -1);
    EXPECT_TRUE(app.Get("Visible").AsBoolean());
    EXPECT_EQ(app.Get("Name").AsString(), "Test Application");
    app.Put("StatusBar", "Exporting");
}

TEST_F(AutomationObjectTest, NamesOfMembersAndArgumentsIgnoreCase) {
    app.Put("VISIBLE", true);
    EXPECT_TRUE(app.Get("visible").AsBoolean());
    app.Get("DOCUMENTS").Call("add", {Named("TITLE", "A"), Named("pAgEs", 4)});
    EXPECT_EQ(documents.Get("count").AsInteger(), 1);
    EXPECT_EQ(documents.Get("ITEM", {"a"}).Get("Pages").AsInteger(), 4);
}

TEST_F(AutomationObjectTest, MethodsTakePositionalNamedAndOptionalArguments) {
    using AddCall = std::function<OleVariant(const OleVariant&)>;
    const struct {
        const char* Name;
        AddCall Add;
        int Pages;
        bool Visible;
    } rows[] = {
        {"required only", [](const OleVariant& d) { return d.Call("Add", {"A"}); }, 1, true},
        {"all positional", [](const OleVariant& d) { return d.Call("Add", {"A", 3, false}); }, 3, false},
        {"positional then named", [](const OleVariant& d) { return d.Call("Add", {"A", Named("Visible", false)}); }, 1,
         false},
        {"named in any order",
         [](const OleVariant& d) {
             return d.Call("Add", {Named("Visible", false), Named("Pages", 2), Named("Title", "A")});
         },
         2, false},
        {"string converted to integer", [](const OleVariant& d) { return d.Call("Add", {"A", "12"}); }, 12, true},
        {"called as a get", [](const OleVariant& d) { return d.Get("Add", {"A", 5}); }, 5, true},
        {"positional after named takes the first parameter",
         [](const OleVariant& d) { return d.Call("Add", {Named("Pages", 6), "A"}); }, 6, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const OleVariant document = row.Add(documents);
        EXPECT_EQ(document.Get("Title").AsString(), "A");
        EXPECT_EQ(document.Get("Pages").AsInteger(), row.Pages);
        EXPECT_EQ(document.Get("Visible").AsBoolean(), row.Visible);
    }
    EXPECT_EQ(documents.Get("Count").AsInteger(), static_cast<int>(std::size(rows)));
}

TEST_F(AutomationObjectTest, IndexedGetsAndPutsReachNestedObjects) {
    const OleVariant first = documents.Call("Add", {"First"});
    documents.Call("Add", {"Second"});
    EXPECT_EQ(documents.Get("Item", {2}).Get("Title").AsString(), "Second");
    EXPECT_EQ(documents.Get("Item", {"first"}).AsDispatch(), first.AsDispatch());
    EXPECT_EQ(documents.Call("IndexOf", {first}).AsInteger(), 1);

    const OleVariant cell = app.Get("Cell", {2, 3});
    EXPECT_EQ(cell.Get("Row").AsInteger(), 2);
    EXPECT_EQ(cell.Get("Column").AsInteger(), 3);
    app.Get("Cell", {Named("Column", 3), Named("Row", "2")}).Get("Font").Put("Bold", true);
    EXPECT_TRUE(cell.Get("Font").Get("Bold").AsBoolean());
    app.Put("Cell", {2, 3}, 42.5);
    EXPECT_EQ(cell.Get("Value").AsDouble(), 42.5);
    cell.Put("Value", "text");
    EXPECT_EQ(app.Get("Cell", {2, 3}).Get("Value").AsString(), "text");
    EXPECT_EQ(cell.Get("Font").Get("Size").AsInteger(), 10);
}

TEST_F(AutomationObjectTest, EveryFaultRaisesThePlatformsErrorWithItsCode) {
    const OleVariant document = documents.Call("Add", {"A"});
    const OleVariant cell = app.Get("Cell", {1, 1});
    const struct {
        const char* Name;
        std::function<void()> Call;
        Raised Expected;
    } rows[] = {
        {"unknown property", [&] { app.Get("Foo"); }, OleError("Method 'Foo' not supported by automation object")},
        {"unknown method", [&] { documents.Call("Close", {1}); },
         OleError("Method 'Close' not supported by automation object")},
        {"arguments to a property without", [&] { documents.Get("Count", {1}); },
         SysError(DISP_E_BADPARAMCOUNT, "Invalid number of parameters.")},
        {"too many positional arguments", [&] { documents.Call("Add", {"A", 1, true, 4}); },
         SysError(DISP_E_BADPARAMCOUNT, "Invalid number of parameters.")},
        {"argument given twice", [&] { documents.Call("Add", {"A", Named("Title", "B")}); },
         SysError(DISP_E_BADPARAMCOUNT, "Invalid number of parameters.")},
        {"argument given twice, named first", [&] { documents.Call("Add", {Named("Title", "B"), "A"}); },
         SysError(DISP_E_BADPARAMCOUNT, "Invalid number of parameters.")},
        {"positional arguments running into a named one",
         [&] { documents.Call("Add", {"A", Named("Visible", true), 2, 3}); },
         SysError(DISP_E_BADPARAMCOUNT, "Invalid number of parameters.")},
        {"missing positional argument", [&] { app.Get("Cell", {1}); },
         SysError(DISP_E_PARAMNOTOPTIONAL, "Parameter not optional.")},
        {"required argument left out by names", [&] { documents.Call("Add", {Named("Pages", 2)}); },
         SysError(DISP_E_PARAMNOTOPTIONAL, "Parameter not optional.")},
        {"put without an index", [&] { app.Put("Cell", 1); },
         SysError(DISP_E_PARAMNOTOPTIONAL, "Parameter not optional.")},
        {"unknown argument name", [&] { documents.Call("Add", {"A", Named("Colour", 1)}); },
         SysError(DISP_E_UNKNOWNNAME, "Unknown name.")},
        {"text for an integer", [&] { app.Get("Cell", {"abc", 1}); }, SysError(DISP_E_TYPEMISMATCH, "Type mismatch.")},
        {"Null for an integer", [&] { app.Get("Cell", {Null(), 1}); }, SysError(DISP_E_TYPEMISMATCH, "Type mismatch.")},
        {"integer out of range", [&] { app.Get("Cell", {1e12, 1}); }, SysError(DISP_E_TYPEMISMATCH, "Type mismatch.")},
        {"text assigned to a Boolean", [&] { app.Put("Visible", "maybe"); },
         SysError(DISP_E_TYPEMISMATCH, "Type mismatch.")},
        {"object of another class", [&] { documents.Call("IndexOf", {cell}); },
         SysError(DISP_E_TYPEMISMATCH, "Type mismatch.")},
        {"number for an object", [&] { documents.Call("IndexOf", {1}); },
         SysError(DISP_E_TYPEMISMATCH, "Type mismatch.")},
        {"put to a read-only property", [&] { app.Put("Name", "x"); },
         SysError(DISP_E_MEMBERNOTFOUND, "Member not found.")},
        {"get of a write-only property", [&] { app.Get("StatusBar"); },
         SysError(DISP_E_MEMBERNOTFOUND, "Member not found.")},
        {"put to a method", [&] { app.Put("Quit", 1); }, SysError(DISP_E_MEMBERNOTFOUND, "Member not found.")},
        {"server's own error", [&] { documents.Get("Item", {9}); },
         Raised{"EOleException", "Item not found in this collection.", static_cast<HRESULT>(0x800A0CC1u),
                "Test.Documents"}},
        {"server's plain platform error", [&] { document.Call("SaveAs", {""}); },
         Raised{"EOleException", "File name is empty", DISP_E_EXCEPTION, "Test.Document"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(RaisedBy(row.Call), row.Expected);
    }
    // Nothing was changed by the failed calls.
    EXPECT_EQ(documents.Get("Count").AsInteger(), 1);
    EXPECT_EQ(app.Get("Name").AsString(), "Test Application");
}

namespace {

class TTwice : public AutomationObject {
protected:
    const DispatchTable& Members() const override {
        static const DispatchTable table = DispatchTable::Of<TTwice>("Test.Twice")
            .Get("Value", [](TTwice&) { return 1; })
            .Get("value", [](TTwice&) { return 2; });
        return table;
    }
};

// Names that differ only in bytes the name hash folds together besides letters ('@' and
// '`', '[' and '{'), and names of every length around a word of eight bytes.
class TLookAlikes : public AutomationObject {
protected:
    const DispatchTable& Members() const override {
        static const DispatchTable table = DispatchTable::Of<TLookAlikes>("Test.LookAlikes")
                                               .Get("A@", [](TLookAlikes&) { return 1; })
                                               .Get("A`", [](TLookAlikes&) { return 2; })
                                               .Get("Item[7]", [](TLookAlikes&) { return 3; })
                                               .Get("Item{7}", [](TLookAlikes&) { return 4; })
                                               .Get("Paragraph", [](TLookAlikes&) { return 5; })
                                               .Get("ParagraphFormat", [](TLookAlikes&) { return 6; });
        return table;
    }
};

}  // namespace

TEST(DispatchTable, NamesThatHashAlikeStayApartAndAnyCaseFindsThem) {
    const OleVariant object{std::shared_ptr<IDispatch>(std::make_shared<TLookAlikes>())};
    const struct {
        const char* Name;
        int Value;
    } rows[] = {{"a@", 1}, {"a`", 2}, {"ITEM[7]", 3}, {"item{7}", 4}, {"PARAGRAPH", 5}, {"paragraphformat", 6}};
    for (const auto& row : rows) EXPECT_EQ(object.Get(row.Name).AsInteger(), row.Value) << row.Name;
    for (const char* unknown : {"A", "A@@", "ParagraphFormats", "Paragrap"})
        EXPECT_EQ(RaisedBy([&] { object.Get(unknown); }),
                  OleError(std::string("Method '") + unknown + "' not supported by automation object"))
            << unknown;
}

namespace {

// More members than the first sizes of the index hold: names of every length from one to
// forty bytes, and long names that differ in one byte only, at the start, inside a middle
// word and at the end. Each member answers its place in ManyNames().
std::vector<std::string> ManyNames() {
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    std::vector<std::string> names;
    for (std::size_t length = 1; length <= letters.size(); ++length) names.push_back(letters.substr(0, length));
    for (const std::size_t at : {0, 12, 25}) {
        std::string twin = "Long_member_name_to_split";
        twin += 'x';
        twin[at] = '0';
        names.push_back(twin);
        twin[at] = '1';
        names.push_back(twin);
    }
    return names;
}

class TMany : public AutomationObject {
protected:
    const DispatchTable& Members() const override {
        static const DispatchTable table = [] {
            DispatchTable::Builder<TMany> builder = DispatchTable::Of<TMany>("Test.Many");
            const std::vector<std::string> names = ManyNames();
            for (std::size_t i = 0; i < names.size(); ++i)
                builder.Get(names[i], [i](TMany&) { return static_cast<int>(i); });
            return DispatchTable(builder);
        }();
        return table;
    }
};

std::string InCase(std::string name, bool upper) {
    for (char& c : name) c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                                     : std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

TEST(DispatchTable, FindsEachOfManyMembersInAnyCaseAndNothingElse) {
    const OleVariant object{std::shared_ptr<IDispatch>(std::make_shared<TMany>())};
    const std::vector<std::string> names = ManyNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        for (const std::string& spelled : {names[i], InCase(names[i], true), InCase(names[i], false)})
            EXPECT_EQ(object.Get(spelled).AsInteger(), static_cast<int>(i));
        std::string changed = names[i];
        changed.back() = '#';
        for (const std::string& unknown : {names[i] + "#", "_" + names[i], changed})
            EXPECT_EQ(RaisedBy([&] { object.Get(unknown); }),
                      OleError("Method '" + unknown + "' not supported by automation object"));
    }
    EXPECT_EQ(RaisedBy([&] { object.Get(""); }), OleError("Method '' not supported by automation object"));
}

TEST(DispatchTable, AMemberDeclaredTwiceIsRefusedWhenTheTableIsBuilt) {
    const OleVariant twice{std::shared_ptr<IDispatch>(std::make_shared<TTwice>())};
    EXPECT_EQ(RaisedBy([&] { twice.Get("Value"); }), OleError("Member 'value' of Test.Twice is declared twice"));
}

TEST(AutomationObjectLifetime, ModelsHoldNoCycles) {
    std::weak_ptr<IDispatch> watched;
    {
        const OleVariant app{std::shared_ptr<IDispatch>(TTestApplication::Create())};
        watched = app.AsDispatch();
        const OleVariant document = app.Get("Documents").Call("Add", {"A"});
        EXPECT_EQ(document.Get("Application").AsDispatch(), app.AsDispatch());
        app.Get("Cell", {1, 1}).Get("Font").Put("Bold", true);
        EXPECT_EQ(testserver::LiveApplications(), 1);
    }
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(testserver::LiveApplications(), 0);
}

namespace {

// Drops the caller's variant, which holds the last reference to it, and then reads its own
// state.
class TSelfDropping : public AutomationObject {
public:
    explicit TSelfDropping(OleVariant& holder) : FHolder(holder) {}

protected:
    const DispatchTable& Members() const override {
        static const DispatchTable table = DispatchTable::Of<TSelfDropping>("Test.SelfDropping")
            .Method("Drop", [](TSelfDropping& o) {
                o.FHolder = OleVariant();
                return o.FName;
            });
        return table;
    }

private:
    OleVariant& FHolder;
    std::string FName = std::string(40, 'n');
};

}  // namespace

TEST(AutomationObjectLifetime, AnObjectLivesThroughACallThatDropsItsLastReference) {
    OleVariant holder;
    std::weak_ptr<TSelfDropping> watched;
    {
        const auto object = std::make_shared<TSelfDropping>(holder);
        watched = object;
        holder = OleVariant(std::shared_ptr<IDispatch>(object));
    }
    EXPECT_EQ(holder.Call("Drop").AsString(), std::string(40, 'n'));
    EXPECT_TRUE(VarIsEmpty(holder));
    EXPECT_TRUE(watched.expired());
}

TEST(AutomationObjectLifetime, AnObjectOutlivingItsParentAnswersNil) {
    OleVariant document;
    {
        const OleVariant app{std::shared_ptr<IDispatch>(TTestApplication::Create())};
        document = app.Get("Documents").Call("Add", {"A"});
    }
    const OleVariant parent = document.Get("Application");
    EXPECT_EQ(VarType(parent), varDispatch);
    EXPECT_EQ(parent.AsDispatch(), nullptr);
    EXPECT_EQ(document.Get("Title").AsString(), "A");
}
