// Form resources: the texts that the build turns into registered resources (from a static
// library and from the program), a form class that reads its own resource and its ancestor's in
// one session, and the errors of missing and clashing resources.
#include "platform/classes/FormResource.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/ClassRegistry.h"
#include "tests/platform/classes/FormTestClasses.h"
#include "tests/platform/classes/Raised.h"

using namespace platform;
using namespace formtest;

namespace {

// The form of forms/FtResBase.dfm.
class TFtResBase : public TFtFieldForm {
    PLATFORM_CLASS(TFtResBase, TFtFieldForm)
public:
    using TFtFieldForm::TFtFieldForm;
};

PLATFORM_IMPLEMENT_CLASS(TFtResBase, TFtFieldForm)

// The form of forms/FtResDerived.dfm, built on TFtResBase; it reads its resources itself.
class TFtResDerived : public TFtResBase {
    PLATFORM_CLASS(TFtResDerived, TFtResBase)
public:
    explicit TFtResDerived(TComponent* AOwner) : TFtResBase(AOwner) {
        InitInheritedComponent(this, TFtFieldForm::StaticClass());
    }
};

PLATFORM_IMPLEMENT_CLASS(TFtResDerived, TFtResBase)

class FormResource : public testing::Test {
protected:
    void SetUp() override {
        RegisterPlatformClasses();
        RegisterFormTestClasses();
        RegisterClass(TFtResBase::StaticClass());
        LoadLog().clear();
    }
};

}  // namespace

TEST_F(FormResource, BuiltInFormsAreRegisteredUnderTheClassTheyName) {
    const std::string* base = FindFormResource("tftresbase");
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->starts_with("object frmBase: TFtResBase\n"));
    ASSERT_NE(FindFormResource("TFtResDerived"), nullptr);
    EXPECT_EQ(FindFormResource("TNoSuchForm"), nullptr);
}

TEST_F(FormResource, AFormReadsItsAncestorsResourceAndItsOwnInOneSession) {
    TFtResDerived form(nullptr);
    EXPECT_EQ(form.Name(), "frmDerived");
    EXPECT_EQ(form.Tag(), 1);
    ASSERT_NE(form.Widget1, nullptr);
    EXPECT_EQ(form.Widget1->Count(), 2);
    EXPECT_EQ(form.Widget1->Size(), 20);
    form.Widget1->OnClick()(form.Widget1);
    EXPECT_EQ(form.Clicks, 1);
    EXPECT_EQ(static_cast<TFtSource*>(form.FindComponent("Source1"))->DataSet(), form.tblAnimals);
    const std::vector<std::string> once = {
        "tblAnimals: Active kept for Loaded",
        "frmDerived: loaded",
        "fields: Widget1=Widget1 tblAnimals=tblAnimals",
        "tblAnimals: Active=True fields=0",
        "Source1: DataSet=tblAnimals",
    };
    EXPECT_EQ(LoadLog(), once);
}

TEST_F(FormResource, ReadsOneResourceByNameAndReportsMissingOnes) {
    TFtResBase base(nullptr);
    EXPECT_EQ(ReadComponentRes("TFtResBase", &base), &base);
    EXPECT_EQ(base.Name(), "frmBase");
    EXPECT_EQ(base.ComponentCount(), 2);

    const std::unique_ptr<TComponent> made(ReadComponentRes("TFtResBase", nullptr));
    EXPECT_EQ(made->ClassType(), TFtResBase::StaticClass());

    EXPECT_EQ(Raised<EResNotFound>([] { ReadComponentRes("TNoSuchForm", nullptr); }), "Resource TNoSuchForm not found");
    TFtForm plain(nullptr);
    EXPECT_FALSE(InitInheritedComponent(&plain, TComponent::StaticClass()));
    EXPECT_EQ(plain.ComponentCount(), 0);

    RegisterFormResource("TFtBroken", "objekt A: TFtForm\nend\n");
    EXPECT_EQ(Raised<EFilerError>([&] { ReadComponentRes("TFtBroken", &plain); }),
              "Error reading TFtBroken: 'object' or 'inherited' expected (line 1)");
}

TEST_F(FormResource, ANameTakenByAnotherTextIsRefused) {
    RegisterFormResource("TFtTwice", "object A: TFtTwice\nend\n");
    RegisterFormResource("TFTTWICE", "object A: TFtTwice\nend\n");  // the same text again
    EXPECT_EQ(Raised<EFilerError>([] { RegisterFormResource("tfttwice", "object B: TFtTwice\nend\n"); }),
              "A form resource named tfttwice already exists");
    EXPECT_EQ(*FindFormResource("TFtTwice"), "object A: TFtTwice\nend\n");
}
