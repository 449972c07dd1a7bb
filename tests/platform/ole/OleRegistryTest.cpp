// The program-id registry: a process without servers, registration by an explicit call,
// look-up in any case, re-registration, unregistration and the failures of creation.
#include "platform/ole/OleRegistry.h"

#include <gtest/gtest.h>

#include "tests/platform/ole/OleRaised.h"
#include "tests/platform/ole/TestServer.h"

using namespace platform;
using oletest::RaisedBy;
using oletest::SysError;

TEST(OleRegistry, AProcessWithoutServersKnowsNoProgramIdAndCreatesNothing) {
    for (const char* progId : {testserver::ProgId, "Word.Application", "Excel.Application", "DAO.DBEngine.36", ""}) {
        SCOPED_TRACE(progId);
        TCLSID classId{99};
        EXPECT_EQ(CLSIDFromProgID(progId, classId), CO_E_CLASSSTRING);
        EXPECT_EQ(classId, CLSID_NULL);
        EXPECT_EQ(RaisedBy([&] { CreateOleObject(progId); }), SysError(CO_E_CLASSSTRING, "Invalid class string"));
    }
}

TEST(OleRegistry, ARegisteredServerIsFoundInAnyCaseAndMakesANewObjectEachTime) {
    const testserver::ServerRegistration registration;
    TCLSID classId;
    EXPECT_EQ(CLSIDFromProgID("test.APPLICATION", classId), S_OK);
    EXPECT_NE(classId, CLSID_NULL);

    const OleVariant first = CreateOleObject(testserver::ProgId);
    const OleVariant second = CreateOleObject("TEST.Application");
    EXPECT_NE(first.AsDispatch(), second.AsDispatch());
    EXPECT_EQ(first.Get("Name").AsString(), "Test Application");
}

TEST(OleRegistry, RegisteringAgainKeepsTheClassIdAndUnregisteringForgetsTheProgramId) {
    const TCLSID first = RegisterOleClass("Test.Other", [] { return nullptr; });
    const TCLSID again = RegisterOleClass("TEST.OTHER", [] { return testserver::TTestApplication::Create(); });
    EXPECT_EQ(first, again);
    EXPECT_NE(first, CLSID_NULL);
    EXPECT_EQ(CreateOleObject("Test.Other").Get("Name").AsString(), "Test Application");

    UnregisterOleClass("test.other");
    UnregisterOleClass("Never.Registered");
    TCLSID classId;
    EXPECT_EQ(CLSIDFromProgID("Test.Other", classId), CO_E_CLASSSTRING);
    EXPECT_EQ(RaisedBy([] { CreateOleObject("Test.Other"); }), SysError(CO_E_CLASSSTRING, "Invalid class string"));
    EXPECT_EQ(RegisterOleClass("Test.Other", nullptr), first);
    UnregisterOleClass("Test.Other");
}

TEST(OleRegistry, CreationFailuresRaiseThePlatformsErrors) {
    RegisterOleClass("Test.NoFactory", nullptr);
    RegisterOleClass("Test.Failing", [] { return nullptr; });
    TCLSID classId;
    EXPECT_EQ(CLSIDFromProgID("Test.NoFactory", classId), S_OK);
    EXPECT_EQ(RaisedBy([] { CreateOleObject("Test.NoFactory"); }),
              SysError(REGDB_E_CLASSNOTREG, "Class not registered"));
    EXPECT_EQ(RaisedBy([] { CreateOleObject("Test.Failing"); }),
              SysError(CO_E_SERVER_EXEC_FAILURE, "Server execution failed"));
    EXPECT_EQ(RaisedBy([] { RegisterOleClass("", nullptr); }), SysError(CO_E_CLASSSTRING, "Invalid class string"));
    UnregisterOleClass("Test.NoFactory");
    UnregisterOleClass("Test.Failing");
}
