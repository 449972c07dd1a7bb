// The automation errors: the system texts of the result codes, the text for a code without
// one, the family the errors belong to, and OleCheck.
#include "platform/ole/OleError.h"

#include <gtest/gtest.h>

#include "tests/platform/ole/OleRaised.h"

using namespace platform;
using oletest::RaisedBy;
using oletest::SysError;

TEST(OleError, SystemErrorsCarryTheSystemTextOfTheirCode) {
    const struct {
        HRESULT Code;
        std::uint32_t Bits;
        const char* Text;
    } rows[] = {
        {DISP_E_MEMBERNOTFOUND, 0x80020003u, "Member not found."},
        {DISP_E_TYPEMISMATCH, 0x80020005u, "Type mismatch."},
        {DISP_E_UNKNOWNNAME, 0x80020006u, "Unknown name."},
        {DISP_E_EXCEPTION, 0x80020009u, "Exception occurred."},
        {DISP_E_BADPARAMCOUNT, 0x8002000Eu, "Invalid number of parameters."},
        {DISP_E_PARAMNOTOPTIONAL, 0x8002000Fu, "Parameter not optional."},
        {REGDB_E_CLASSNOTREG, 0x80040154u, "Class not registered"},
        {MK_E_UNAVAILABLE, 0x800401E3u, "Operation unavailable"},
        {CO_E_CLASSSTRING, 0x800401F3u, "Invalid class string"},
        {CO_E_SERVER_EXEC_FAILURE, 0x80080005u, "Server execution failed"},
        {static_cast<HRESULT>(0x800A0CC1u), 0x800A0CC1u, "OLE error 800A0CC1"},
        {static_cast<HRESULT>(0x80004005u), 0x80004005u, "OLE error 80004005"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(static_cast<std::uint32_t>(row.Code), row.Bits);
        const EOleSysError error(row.Code);
        EXPECT_EQ(error.Message(), row.Text);
        EXPECT_EQ(error.ErrorCode(), row.Code);
    }
}

TEST(OleError, ServerErrorsAreSystemErrorsWithASourceAndAllArePlatformErrors) {
    try {
        throw EOleException("Item not found in this collection.", static_cast<HRESULT>(0x800A0CC1u), "DAO.TableDefs");
    } catch (const EOleSysError& e) {
        EXPECT_STREQ(e.ClassName(), "EOleException");
        EXPECT_EQ(e.ErrorCode(), static_cast<HRESULT>(0x800A0CC1u));
        EXPECT_EQ(dynamic_cast<const EOleException&>(e).Source(), "DAO.TableDefs");
        EXPECT_NE(dynamic_cast<const EOleError*>(&e), nullptr);
        EXPECT_NE(dynamic_cast<const Exception*>(&e), nullptr);
    }
    EXPECT_STREQ(EOleError("x").ClassName(), "EOleError");
    EXPECT_STREQ(EOleSysError(DISP_E_EXCEPTION).ClassName(), "EOleSysError");
}

TEST(OleError, OleCheckRaisesForFailuresOnly) {
    EXPECT_NO_THROW(OleCheck(S_OK));
    EXPECT_NO_THROW(OleCheck(1));  // S_FALSE is a success
    EXPECT_EQ(RaisedBy([] { OleCheck(CO_E_CLASSSTRING); }), SysError(CO_E_CLASSSTRING, "Invalid class string"));
    EXPECT_TRUE(Succeeded(S_OK));
    EXPECT_TRUE(Failed(MK_E_UNAVAILABLE));
}
