// The running-object table: attaching to an application while it lives and until its Quit,
// nothing running, unknown program ids, several objects of one class, and registrations by hand.
#include "platform/ole/RunningObjects.h"

#include <gtest/gtest.h>

#include "tests/platform/ole/OleRaised.h"
#include "tests/platform/ole/TestServer.h"

using namespace platform;
using oletest::RaisedBy;
using oletest::SysError;

namespace {

class RunningObjectsTest : public testing::Test {
protected:
    const testserver::ServerRegistration registration;
};

class TPlain : public IDispatch {};

}  // namespace

TEST_F(RunningObjectsTest, AttachesToTheApplicationWhileItRunsAndNotAfterItsQuit) {
    const auto unavailable = SysError(MK_E_UNAVAILABLE, "Operation unavailable");
    EXPECT_EQ(RaisedBy([] { GetActiveOleObject(testserver::ProgId); }), unavailable);

    const OleVariant app = CreateOleObject(testserver::ProgId);
    const OleVariant attached = GetActiveOleObject("test.application");
    EXPECT_EQ(attached.AsDispatch(), app.AsDispatch());
    attached.Put("Visible", true);
    EXPECT_TRUE(app.Get("Visible").AsBoolean());

    app.Call("Quit");
    EXPECT_EQ(RaisedBy([] { GetActiveOleObject(testserver::ProgId); }), unavailable);
}

TEST_F(RunningObjectsTest, AnApplicationStopsRunningWithItsLastReference) {
    {
        const OleVariant app = CreateOleObject(testserver::ProgId);
        EXPECT_NO_THROW(GetActiveOleObject(testserver::ProgId));
    }
    EXPECT_EQ(testserver::LiveApplications(), 0);
    EXPECT_EQ(RaisedBy([] { GetActiveOleObject(testserver::ProgId); }),
              SysError(MK_E_UNAVAILABLE, "Operation unavailable"));
}

TEST_F(RunningObjectsTest, TheEarliestRunningObjectOfAClassIsTheOneAttached) {
    const OleVariant first = CreateOleObject(testserver::ProgId);
    const OleVariant second = CreateOleObject(testserver::ProgId);
    EXPECT_EQ(GetActiveOleObject(testserver::ProgId).AsDispatch(), first.AsDispatch());
    first.Call("Quit");
    EXPECT_EQ(GetActiveOleObject(testserver::ProgId).AsDispatch(), second.AsDispatch());
}

TEST_F(RunningObjectsTest, UnknownProgramIdsAreInvalidClassStrings) {
    EXPECT_EQ(RaisedBy([] { GetActiveOleObject("Word.Application"); }),
              SysError(CO_E_CLASSSTRING, "Invalid class string"));
}

TEST(RunningObjects, RegistrationsByHandAreNumberedAndRevokedOnce) {
    const TCLSID classId = RegisterOleClass("Test.Plain", nullptr);
    const auto plain = std::make_shared<TPlain>();
    std::shared_ptr<IDispatch> found;
    EXPECT_EQ(GetActiveObject(classId, found), MK_E_UNAVAILABLE);
    EXPECT_EQ(found, nullptr);

    const std::uint32_t registration = RegisterActiveObject(plain, classId);
    EXPECT_NE(registration, 0u);
    EXPECT_EQ(GetActiveObject(classId, found), S_OK);
    EXPECT_EQ(found, plain);
    EXPECT_EQ(RegisterActiveObject(nullptr, classId), 0u);

    RevokeActiveObject(registration);
    RevokeActiveObject(registration);
    RevokeActiveObject(0);
    EXPECT_EQ(GetActiveObject(classId, found), MK_E_UNAVAILABLE);
    UnregisterOleClass("Test.Plain");
}
