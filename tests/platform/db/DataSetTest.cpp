// The dataset base, driven through the in-memory dataset: navigation and its flags, bookmarks,
// the closed state, look-ups by name, default and persistent fields, and opening from a form.
#include "platform/db/DataSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/db/DateTimeFields.h"
#include "platform/db/NumericFields.h"
#include "platform/db/StringField.h"
#include "tests/platform/classes/Raised.h"
#include "tests/platform/db/DbFixtures.h"

using namespace platform;

namespace {

std::string Names(TDataSet& ds, bool backwards = false) {
    std::string seen;
    if (backwards) {
        for (ds.Last(); !ds.Bof(); ds.Prior()) seen += ds.FieldByName("NAME")->AsString();
    } else {
        for (ds.First(); !ds.Eof(); ds.Next()) seen += ds.FieldByName("NAME")->AsString();
    }
    return seen;
}

// A dataset whose form is being read: Active is only remembered until Loaded.
class TLoadingDataSet : public TClientDataSet {
public:
    using TClientDataSet::TClientDataSet;
    void BeginLoad() { BeginLoading(); }
    void EndLoad() { Loaded(); }
};

}  // namespace

TEST(DataSet, NavigationFlagsOnEmptyAndFilledData) {
    struct Row {
        int Count;
        const char* Forwards;
        const char* Backwards;
    };
    for (const Row& row : {Row{0, "", ""}, Row{1, "A", "A"}, Row{3, "ABC", "CBA"}}) {
        SCOPED_TRACE(row.Count);
        auto ds = dbtest::People(row.Count);
        ds->First();
        EXPECT_TRUE(ds->Bof());
        EXPECT_EQ(ds->Eof(), row.Count == 0);
        EXPECT_EQ(ds->IsEmpty(), row.Count == 0);
        EXPECT_EQ(ds->RecordCount(), row.Count);
        EXPECT_EQ(ds->RecNo(), row.Count == 0 ? -1 : 1);
        EXPECT_EQ(Names(*ds), row.Forwards);
        EXPECT_EQ(Names(*ds, true), row.Backwards);
        ds->Last();
        EXPECT_TRUE(ds->Eof());
        EXPECT_EQ(ds->Bof(), row.Count == 0);
        EXPECT_EQ(ds->RecNo(), row.Count == 0 ? -1 : row.Count);
    }
}

TEST(DataSet, MoveByStopsAtTheEndsAndSaysHowFarItWent) {
    auto ds = dbtest::People(3);
    EXPECT_EQ(ds->MoveBy(10), 2);
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->MoveBy(1), 0);  // already past the end
    EXPECT_EQ(ds->MoveBy(-1), -1);
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "B");
    EXPECT_EQ(ds->MoveBy(-10), -1);
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(ds->MoveBy(0), 0);
    ds->Next();
    EXPECT_FALSE(ds->Bof());
    EXPECT_EQ(ds->RecNo(), 2);
}

TEST(DataSet, BookmarksBringTheDatasetBackToItsRecord) {
    auto ds = dbtest::People(3);
    ds->Next();
    TBookmark mark = ds->GetBookmark();
    EXPECT_TRUE(ds->BookmarkValid(mark));
    ds->Last();
    ds->GotoBookmark(mark);
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "B");
    EXPECT_FALSE(ds->Bof());
    EXPECT_FALSE(ds->Eof());

    // The Bookmark property is the same handle as a string.
    ds->Last();
    const TBookmarkStr text = ds->Bookmark();
    ds->First();
    ds->SetBookmark(text);
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "C");

    ds->FreeBookmark(mark);
    EXPECT_TRUE(mark.empty());
    EXPECT_FALSE(ds->BookmarkValid(mark));
    ds->GotoBookmark(mark);  // an empty bookmark does nothing
    EXPECT_EQ(ds->RecNo(), 3);

    const TBookmark bad = "no record";
    EXPECT_FALSE(ds->BookmarkValid(bad));
    EXPECT_EQ(Raised<EDatabaseError>([&] { ds->GotoBookmark(bad); }), "cdsPeople: Record not found");
    auto longer = dbtest::People(5);
    longer->Last();
    EXPECT_FALSE(ds->BookmarkValid(longer->Bookmark()));  // record 5 is not here
    EXPECT_EQ(dbtest::People(0)->GetBookmark(), "");
    ds->Close();
    EXPECT_FALSE(ds->BookmarkValid(text));
}

TEST(DataSet, OperationsOnAClosedDatasetRaise) {
    auto ds = dbtest::People(2);
    const TBookmark mark = ds->GetBookmark();
    auto persistent = std::make_unique<TStringField>(nullptr);
    ds->Close();
    EXPECT_EQ(ds->FieldCount(), 0);  // default fields go with the close
    persistent->SetFieldName("NAME");
    persistent->SetDataSet(ds.get());

    const std::vector<std::function<void()>> calls{
        [&] { ds->First(); },          [&] { ds->Next(); },           [&] { ds->Prior(); },
        [&] { ds->Last(); },           [&] { ds->MoveBy(1); },        [&] { ds->RecordCount(); },
        [&] { ds->RecNo(); },          [&] { ds->GotoBookmark(mark); },
        [&] { ds->AppendRecord({"x"}); },
        [&] { ds->CreateBlobStream(persistent.get(), bmRead); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(Raised<EDatabaseError>(calls[i]), "cdsPeople: Cannot perform this operation on a closed dataset")
            << "call " << i;
    EXPECT_TRUE(ds->Bof());
    EXPECT_TRUE(ds->Eof());
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_EQ(ds->GetBookmark(), "");
    // A persistent field of a closed dataset reads as no value.
    EXPECT_TRUE(persistent->IsNull());
    EXPECT_EQ(persistent->AsString(), "");
}

TEST(DataSet, FieldByNameIgnoresCaseAndNamesTheDatasetWhenItFails) {
    auto ds = dbtest::People(1);
    EXPECT_EQ(ds->FindField("name"), ds->Fields()[0]);
    EXPECT_EQ(ds->FindField("missing"), nullptr);
    EXPECT_EQ(Raised<EDatabaseError>([&] { ds->FieldByName("MISSING"); }), "cdsPeople: Field 'MISSING' not found");
    auto unnamed = dbtest::People(1, "");
    EXPECT_EQ(Raised<EDatabaseError>([&] { unnamed->FieldByName("MISSING"); }), "Field 'MISSING' not found");
}

TEST(DataSet, DefaultFieldsAreMadeFromTheDefinitionsAndFreedAtClose) {
    auto ds = dbtest::People(1);
    EXPECT_TRUE(ds->DefaultFields());
    ASSERT_EQ(ds->FieldCount(), 2);
    TComponentRef<TField> name = ds->Fields()[0];
    EXPECT_EQ(name->Owner(), ds.get());
    EXPECT_EQ(name->ClassName(), "TStringField");
    EXPECT_EQ(name->Size(), 10);
    EXPECT_EQ(name->DisplayWidth(), 10);
    EXPECT_EQ(ds->Fields()[1]->ClassName(), "TIntegerField");
    EXPECT_EQ(ds->Fields()[1]->FieldNo(), 2);
    ds->Close();
    EXPECT_FALSE(name);
    EXPECT_FALSE(ds->DefaultFields());
    ds->Open();  // the data is still there
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "A");
}

TEST(DataSet, PersistentFieldsAreBoundByNameInTheirOwnOrder) {
    auto ds = dbtest::People(2);
    ds->Close();
    TComponent form(nullptr);
    auto* age = new TIntegerField(&form);
    auto* name = new TStringField(&form);
    age->SetFieldName("age");
    name->SetFieldName("NAME");
    age->SetDataSet(ds.get());
    name->SetDataSet(ds.get());
    ds->Open();
    EXPECT_FALSE(ds->DefaultFields());
    EXPECT_EQ(ds->Fields()[0], age);
    EXPECT_EQ(age->FieldNo(), 2);
    EXPECT_EQ(name->FieldNo(), 1);
    EXPECT_EQ(name->AsString(), "A");
    EXPECT_EQ(age->AsInteger(), 10);
    ds->AppendRecord({30, "C"});  // values go to the fields in their order
    EXPECT_EQ(name->AsString(), "C");
    ds->Close();
    EXPECT_EQ(ds->FieldCount(), 2);
    EXPECT_EQ(age->FieldNo(), 0);
    EXPECT_EQ(age->Owner(), &form);
}

TEST(DataSet, APersistentFieldTheDataLacksFailsTheOpen) {
    auto ds = dbtest::People(1);
    ds->Close();
    TComponent form(nullptr);
    auto* name = new TStringField(&form);
    name->SetFieldName("NAME");
    name->SetDataSet(ds.get());
    auto* email = new TStringField(&form);
    email->SetFieldName("EMAIL");
    email->SetDataSet(ds.get());
    EXPECT_EQ(Raised<EDatabaseError>([&] { ds->Open(); }), "cdsPeople: Field 'EMAIL' not found");
    EXPECT_FALSE(ds->Active());
    EXPECT_EQ(ds->FieldCount(), 2);
    EXPECT_EQ(name->FieldNo(), 0);

    delete email;
    auto* born = new TDateField(&form);
    born->SetFieldName("AGE");
    born->SetDataSet(ds.get());
    EXPECT_EQ(Raised<EDatabaseError>([&] { ds->Open(); }),
              "cdsPeople: Type mismatch for field 'AGE', expecting: Date actual: Integer");
    EXPECT_FALSE(ds->Active());
}

TEST(DataSet, AFieldTypeWithoutAClassFailsTheOpenCleanly) {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    ds->SetName("cds");
    ds->FieldDefs().Add("NAME", ftString, 5);
    ds->FieldDefs().Add("ID", ftGuid, 38);
    EXPECT_EQ(Raised<EDatabaseError>([&] { ds->CreateDataSet(); }), "cds: Field 'ID' is of an unknown type");
    EXPECT_FALSE(ds->Active());
    EXPECT_EQ(ds->FieldCount(), 0);
    EXPECT_EQ(ds->ComponentCount(), 0);
}

TEST(DataSet, FreeingAFieldOrTheDatasetLeavesTheOtherSound) {
    auto ds = dbtest::People(1);
    ds->Close();
    TComponent form(nullptr);
    auto* name = new TStringField(&form);
    name->SetFieldName("NAME");
    name->SetDataSet(ds.get());
    auto* age = new TIntegerField(&form);
    age->SetFieldName("AGE");
    age->SetDataSet(ds.get());
    ds->Open();
    delete age;  // a persistent field going closes its open dataset
    EXPECT_FALSE(ds->Active());
    EXPECT_EQ(ds->FieldCount(), 1);

    ds->Open();
    ds.reset();
    EXPECT_EQ(name->DataSet(), nullptr);
    EXPECT_EQ(Raised<EDatabaseError>([&] { name->AsString(); }), "Field 'NAME' has no dataset");
}

TEST(DataSet, ActiveSetWhileLoadingOpensInLoadedWithTheFormsFields) {
    TLoadingDataSet ds(nullptr);
    ds.SetName("tblAnimals");
    ds.FieldDefs().Add("NAME", ftString, 10);
    ds.CreateDataSet();
    ds.AppendRecord({"Angel Fish"});
    ds.Close();

    TComponent form(nullptr);
    ds.BeginLoad();
    SetOrdProp(&ds, "Active", 1);
    EXPECT_FALSE(ds.Active());
    auto* name = new TStringField(&form);
    name->SetFieldName("NAME");
    name->SetDataSet(&ds);
    ds.EndLoad();
    EXPECT_TRUE(ds.Active());
    EXPECT_FALSE(ds.DefaultFields());
    EXPECT_EQ(name->AsString(), "Angel Fish");
    ds.Close();

    auto* missing = new TStringField(&form);
    missing->SetFieldName("AREA");
    missing->SetDataSet(&ds);
    ds.BeginLoad();
    ds.SetActive(true);
    EXPECT_EQ(Raised<EDatabaseError>([&] { ds.EndLoad(); }), "tblAnimals: Field 'AREA' not found");
    EXPECT_FALSE(ds.Active());
    delete name;
    delete missing;
}
