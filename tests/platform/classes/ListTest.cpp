// TList: order of items under every edit, and the index error of each call with a bad index.
#include "platform/classes/List.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/rtl/Exception.h"

using namespace platform;

namespace {

int a = 1, b = 2, c = 3, d = 4;

std::vector<void*> ItemsOf(const TList& list) {
    std::vector<void*> items;
    for (int i = 0; i < list.Count(); ++i) items.push_back(list.Items(i));
    return items;
}

}  // namespace

TEST(List, EditsKeepTheOrderOfTheItems) {
    TList list;
    EXPECT_EQ(list.Add(&a), 0);
    EXPECT_EQ(list.Add(&c), 1);
    list.Insert(1, &b);
    list.Insert(3, &d);
    EXPECT_EQ(ItemsOf(list), (std::vector<void*>{&a, &b, &c, &d}));
    EXPECT_EQ(list.First(), &a);
    EXPECT_EQ(list.Last(), &d);

    list.Exchange(0, 3);
    EXPECT_EQ(ItemsOf(list), (std::vector<void*>{&d, &b, &c, &a}));
    list.Move(0, 2);
    EXPECT_EQ(ItemsOf(list), (std::vector<void*>{&b, &c, &d, &a}));
    list.Move(3, 0);
    EXPECT_EQ(ItemsOf(list), (std::vector<void*>{&a, &b, &c, &d}));

    list.SetItem(1, &d);
    EXPECT_EQ(list.IndexOf(&d), 1);  // the first of two
    EXPECT_EQ(list.Remove(&d), 1);
    EXPECT_EQ(list.Remove(&b), -1);
    EXPECT_EQ(list.Extract(&c), &c);
    EXPECT_EQ(list.Extract(&c), nullptr);
    list.Delete(0);
    EXPECT_EQ(ItemsOf(list), (std::vector<void*>{&d}));
    list.Add(nullptr);
    EXPECT_EQ(list.IndexOf(nullptr), 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(List, BadIndexRaisesTheIndexErrorAndChangesNothing) {
    struct Case {
        const char* name;
        bool empty;
        std::function<void(TList&)> call;
        const char* message;
    };
    const Case cases[] = {
        {"read below", false, [](TList& l) { l.Items(-1); }, "List index out of bounds (-1)"},
        {"read at count", false, [](TList& l) { l.Items(3); }, "List index out of bounds (3)"},
        {"write at count", false, [](TList& l) { l.SetItem(3, &d); }, "List index out of bounds (3)"},
        {"insert past count", false, [](TList& l) { l.Insert(4, &d); }, "List index out of bounds (4)"},
        {"delete at count", false, [](TList& l) { l.Delete(3); }, "List index out of bounds (3)"},
        {"exchange second", false, [](TList& l) { l.Exchange(0, 5); }, "List index out of bounds (5)"},
        {"move target", false, [](TList& l) { l.Move(7, 9); }, "List index out of bounds (9)"},
        {"move source", false, [](TList& l) { l.Move(7, 0); }, "List index out of bounds (7)"},
        {"first of empty", true, [](TList& l) { l.First(); }, "List index out of bounds (0)"},
        {"last of empty", true, [](TList& l) { l.Last(); }, "List index out of bounds (-1)"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TList list;
        if (!row.empty) {
            list.Add(&a);
            list.Add(&b);
            list.Add(&c);
        }
        const std::vector<void*> before = ItemsOf(list);
        try {
            row.call(list);
            ADD_FAILURE() << "no error";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), row.message);
            EXPECT_STREQ(e.ClassName(), "EListError");
        }
        EXPECT_EQ(ItemsOf(list), before);
    }
}
