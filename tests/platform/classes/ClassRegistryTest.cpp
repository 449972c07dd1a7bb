// The class registry: registration with ancestors, look-up by name without regard to case,
// name clashes, and components made from a class found by name.
#include "platform/classes/ClassRegistry.h"

#include <gtest/gtest.h>

#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "tests/platform/classes/Raised.h"
#include "tests/platform/classes/TestClasses.h"

using namespace platform;
using namespace testclasses;

namespace clash {

// Another class under the name of a registered one.
class TTestBase : public TComponent {
    PLATFORM_CLASS(TTestBase, TComponent)
public:
    using TComponent::TComponent;
};

PLATFORM_IMPLEMENT_CLASS(TTestBase, TComponent)

// A component class that cannot be made from its record.
class TAbstractEngine : public TComponent {
    PLATFORM_CLASS(TAbstractEngine, TComponent)
public:
    using TComponent::TComponent;
    virtual void Run() = 0;
};

PLATFORM_IMPLEMENT_CLASS(TAbstractEngine, TComponent)

}  // namespace clash

TEST(ClassRegistry, RegistersAClassWithItsAncestorsAndFindsThemWithoutRegardToCase) {
    RegisterClass(TTestDerived::StaticClass());
    RegisterClass(TTestDerived::StaticClass());  // harmless
    EXPECT_EQ(FindClass("ttestderived"), TTestDerived::StaticClass());
    EXPECT_EQ(GetClass("TTESTBASE"), TTestBase::StaticClass());
    EXPECT_EQ(GetClass("TPersistent"), TPersistent::StaticClass());
    EXPECT_EQ(GetClass("TObject"), nullptr);  // registration stops at TPersistent
    EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
    EXPECT_EQ(Raised<EClassNotFound>([] { FindClass("TNoSuchClass"); }), "Class TNoSuchClass not found");

    const TClass cls = FindClass("TTestDerived");
    EXPECT_EQ(cls->Parent, TTestBase::StaticClass());
    EXPECT_TRUE(cls->InheritsFrom(TComponent::StaticClass()));
    EXPECT_FALSE(TTestBase::StaticClass()->InheritsFrom(cls));

    EXPECT_EQ(Raised<EFilerError>([] { RegisterClass(clash::TTestBase::StaticClass()); }),
              "A class named TTestBase already exists");
    EXPECT_EQ(GetClass("TTestBase"), TTestBase::StaticClass());
}

TEST(ClassRegistry, PlatformClassesRegisterOnceWhateverTheNumberOfCalls) {
    RegisterPlatformClasses();
    RegisterPlatformClasses();
    for (TClass cls : {TPersistent::StaticClass(), TComponent::StaticClass(), TCollection::StaticClass(),
                       TCollectionItem::StaticClass()})
        EXPECT_EQ(FindClass(cls->Name), cls);
}

TEST(ClassRegistry, MakesAComponentFromItsClassNameWithAnOwner) {
    RegisterClass(TTestDerived::StaticClass());
    TComponent owner(nullptr);
    TComponent* made = CreateComponent(FindClass("TTestDerived"), &owner);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ClassType(), TTestDerived::StaticClass());
    EXPECT_EQ(made->Owner(), &owner);
    EXPECT_EQ(owner.Components(0), made);
    EXPECT_EQ(GetOrdProp(made, "Count"), 7);  // built by its own constructor

    for (TClass cls : {TClass{nullptr}, TPersistent::StaticClass(), TCollectionItem::StaticClass(),
                       clash::TAbstractEngine::StaticClass()})
        EXPECT_EQ(Raised<EInvalidCast>([&] { CreateComponent(cls, &owner); }), "Invalid class typecast");
    EXPECT_EQ(owner.ComponentCount(), 1);
}
