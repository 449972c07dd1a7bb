// Collections: index errors, order and IDs of items, the update count, and assignment.
#include "platform/classes/Collection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"
#include "tests/platform/classes/Raised.h"

using namespace platform;

namespace {

class TTestItem : public TCollectionItem {
    PLATFORM_CLASS(TTestItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    void Touch() { Changed(false); }
    void Assign(const TPersistent* source) override {
        if (const auto* item = dynamic_cast<const TTestItem*>(source)) {
            FCaption = item->FCaption;
            return;
        }
        TCollectionItem::Assign(source);
    }

private:
    std::string FCaption;
};

PLATFORM_IMPLEMENT_CLASS(TTestItem, TCollectionItem)

// Records every Update it is given.
class TCountingCollection : public TCollection {
public:
    explicit TCountingCollection(TPersistent* owner = nullptr) : TCollection(TTestItem::StaticClass(), owner) {}
    TTestItem* Item(int index) const { return static_cast<TTestItem*>(Items(index)); }
    TTestItem* AddItem(const std::string& caption) {
        auto* item = static_cast<TTestItem*>(Add());
        item->SetCaption(caption);
        return item;
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (int i = 0; i < Count(); ++i) captions.push_back(Item(i)->Caption());
        return captions;
    }
    std::vector<TCollectionItem*> Updates;

protected:
    void Update(TCollectionItem* item) override { Updates.push_back(item); }
};

}  // namespace

TEST(Collection, IndexErrorsNameTheBadIndexAndChangeNothing) {
    TCountingCollection c;
    c.AddItem("a");
    c.AddItem("b");
    struct Row {
        const char* label;
        std::function<void()> action;
        int index;
    };
    const Row rows[] = {
        {"Items below 0", [&] { c.Items(-1); }, -1},
        {"Items at Count", [&] { c.Items(2); }, 2},
        {"Delete at Count", [&] { c.Delete(2); }, 2},
        {"Insert past Count", [&] { c.Insert(3); }, 3},
        {"SetIndex at Count", [&] { c.Items(0)->SetIndex(2); }, 2},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Raised<EListError>(row.action), "List index out of bounds (" + std::to_string(row.index) + ")")
            << row.label;
        EXPECT_EQ(c.Captions(), (std::vector<std::string>{"a", "b"})) << row.label;
    }
}

TEST(Collection, ItemsKeepTheirOrderAndNeverReuseAnID) {
    TPersistent owner;
    TCountingCollection c(&owner);
    TTestItem* a = c.AddItem("a");
    TTestItem* b = c.AddItem("b");
    auto* first = static_cast<TTestItem*>(c.Insert(0));
    first->SetCaption("first");
    EXPECT_EQ(c.Captions(), (std::vector<std::string>{"first", "a", "b"}));
    EXPECT_EQ(a->Index(), 1);
    EXPECT_EQ(a->Collection(), &c);
    EXPECT_EQ(c.Owner(), &owner);
    EXPECT_EQ((std::vector<int>{first->ID(), a->ID(), b->ID()}), (std::vector<int>{2, 0, 1}));

    b->SetIndex(0);
    EXPECT_EQ(c.Captions(), (std::vector<std::string>{"b", "first", "a"}));
    c.Delete(1);
    delete a;  // an item destroyed on its own leaves its collection
    EXPECT_EQ(c.Captions(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(c.AddItem("c")->ID(), 3);
    EXPECT_EQ(c.Item(1)->DisplayName(), "TTestItem");

    TCountingCollection other;
    c.Item(0)->SetCollection(&other);
    EXPECT_EQ(c.Captions(), (std::vector<std::string>{"c"}));
    EXPECT_EQ(other.Captions(), (std::vector<std::string>{"b"}));
}

TEST(Collection, UpdateComesOnceWhenTheOutermostEndUpdateEnds) {
    TCountingCollection c;
    c.AddItem("a");
    c.AddItem("b");
    EXPECT_EQ(c.Updates, (std::vector<TCollectionItem*>{nullptr, nullptr}));  // one per change

    c.Updates.clear();
    c.Item(1)->Touch();
    EXPECT_EQ(c.Updates, (std::vector<TCollectionItem*>{c.Item(1)}));

    c.Updates.clear();
    c.BeginUpdate();
    c.BeginUpdate();
    c.AddItem("c");
    c.Delete(0);
    c.Item(0)->Touch();
    c.EndUpdate();
    EXPECT_TRUE(c.Updates.empty());
    c.EndUpdate();
    EXPECT_EQ(c.Updates, (std::vector<TCollectionItem*>{nullptr}));
    c.EndUpdate();  // unmatched: nothing
    EXPECT_EQ(c.Updates.size(), 1u);

    for (const auto& change : std::vector<std::function<void()>>{[&] { c.Insert(1); }, [&] { c.Clear(); }}) {
        c.Updates.clear();
        change();
        EXPECT_EQ(c.Updates, (std::vector<TCollectionItem*>{nullptr}));
    }
}

TEST(Collection, AssignRebuildsTheItemsWithinOneUpdate) {
    TCountingCollection source, target;
    for (const char* caption : {"Name", "City", "Sales"}) source.AddItem(caption);
    TTestItem* old = target.AddItem("old");
    const int oldID = old->ID();
    target.Updates.clear();

    target.Assign(&source);
    EXPECT_EQ(target.Captions(), (std::vector<std::string>{"Name", "City", "Sales"}));
    EXPECT_EQ(target.Updates, (std::vector<TCollectionItem*>{nullptr}));
    EXPECT_NE(target.Item(0), source.Item(0));
    EXPECT_GT(target.Item(0)->ID(), oldID);
    EXPECT_EQ(source.Captions(), (std::vector<std::string>{"Name", "City", "Sales"}));

    target.Assign(&target);  // nothing lost
    EXPECT_EQ(target.Count(), 3);

    TCollection plain(TCollectionItem::StaticClass());
    EXPECT_EQ(Raised<EConvertError>([&] { plain.Assign(source.Item(0)); }), "Cannot assign a TTestItem to a TCollection");
    EXPECT_EQ(Raised<EConvertError>([&] { plain.Assign(nullptr); }), "Cannot assign a nil to a TCollection");
}

TEST(Collection, ItemClassMustBeACollectionItemClass) {
    for (TClass cls : {TClass{nullptr}, TPersistent::StaticClass(), TObject::StaticClass()})
        EXPECT_EQ(Raised<EInvalidCast>([&] { TCollection c(cls); }), "Invalid class typecast");

    TCollection plain(TCollectionItem::StaticClass());
    TCountingCollection typed;
    TCollectionItem* item = plain.Add();
    EXPECT_EQ(Raised<EInvalidCast>([&] { item->SetCollection(&typed); }), "Invalid class typecast");
    EXPECT_EQ(item->Collection(), &plain);
}
