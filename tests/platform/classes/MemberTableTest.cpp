// Member tables: methods bound to an instance as handlers of their own signature, found through
// the ancestors' tables and told apart from other handlers; fields that take components of their
// class only.
#include "platform/classes/MemberTable.h"

#include <gtest/gtest.h>

#include "tests/platform/classes/FormTestClasses.h"

using namespace platform;
using namespace formtest;

namespace {

using TScaleEvent = std::function<int(int)>;

class TMtBase : public TComponent {
    PLATFORM_CLASS(TMtBase, TComponent)
public:
    using TComponent::TComponent;
    static const TMemberTable& Members();
    int Scale(int value) const { return value * Factor; }

    int Factor = 2;
    TFtWidget* Child = nullptr;
};

PLATFORM_IMPLEMENT_CLASS(TMtBase, TComponent)

const TMemberTable& TMtBase::Members() {
    static const TMemberTable table = TMemberTable().Method("Scale", &TMtBase::Scale).Field("Child", &TMtBase::Child);
    return table;
}

// Declares no table of its own.
class TMtDerived : public TMtBase {
    PLATFORM_CLASS(TMtDerived, TMtBase)
public:
    using TMtBase::TMtBase;
};

PLATFORM_IMPLEMENT_CLASS(TMtDerived, TMtBase)

}  // namespace

TEST(MemberTable, MethodsAreFoundThroughAncestorsAndBoundToTheirInstance) {
    EXPECT_EQ(MemberTables(TMtDerived::StaticClass()).size(), 1u);  // the inherited table comes once
    const TMemberTable::TMethod* method = FindMethod(TMtDerived::StaticClass(), "SCALE");
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(*method->EventType, typeid(TScaleEvent));
    EXPECT_EQ(FindMethod(TComponent::StaticClass(), "Scale"), nullptr);

    TMtDerived one(nullptr);
    TMtDerived two(nullptr);
    two.Factor = 3;
    const std::any handler = method->Bind(two);
    EXPECT_EQ(std::any_cast<TScaleEvent>(handler)(5), 15);
    EXPECT_EQ(MethodName(&two, handler), "Scale");
    EXPECT_EQ(MethodName(&one, handler), "");  // bound to another instance
    EXPECT_EQ(MethodName(&two, std::any(TScaleEvent([](int v) { return v; }))), "");
    TComponent plain(nullptr);
    EXPECT_FALSE(method->Bind(plain).has_value());
}

TEST(MemberTable, FieldsTakeComponentsOfTheirClassOnly) {
    TMtDerived root(nullptr);
    const TMemberTable::TField& field = TMtBase::Members().Fields().at(0);
    EXPECT_EQ(field.FieldClass, TFtWidget::StaticClass());
    auto* widget = new TFtContainer(&root);  // a descendant of the field's class
    auto* table = new TFtTable(&root);
    EXPECT_TRUE(field.Set(root, widget));
    EXPECT_EQ(root.Child, widget);
    EXPECT_FALSE(field.Set(root, table));
    EXPECT_EQ(root.Child, widget);
    EXPECT_TRUE(field.Set(root, nullptr));
    EXPECT_EQ(root.Child, nullptr);
}
