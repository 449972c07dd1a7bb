// The application object through automation: registration, the running-object entry until
// Quit, its properties and its documents.
#include "office/word/Application.h"

#include <gtest/gtest.h>

#include "platform/ole/RunningObjects.h"
#include "tests/office/word/OleRaisedText.h"
#include "tests/office/word/WordTestSupport.h"
#include "tests/office/word/WriterCalls.h"
#include "tests/support/Expect.h"

using namespace wordtest;

TEST(ApplicationTest, RegisteredOnlyWhileTheServerIsAndRunningUntilQuit) {
    platform::TCLSID classId;
    EXPECT_EQ(platform::CLSIDFromProgID("Word.Application", classId), platform::CO_E_CLASSSTRING);
    TServer server;
    EXPECT_EQ(platform::CLSIDFromProgID("word.application", classId), platform::S_OK);
    EXPECT_EQ(OleRaisedText([] { platform::GetActiveOleObject("Word.Application"); }),
              "EOleSysError 800401E3: Operation unavailable");
    OleVariant app = StartWord();
    EXPECT_EQ(platform::GetActiveOleObject("Word.Application").AsDispatch(), app.AsDispatch());
    app.Call("Quit");
    EXPECT_EQ(OleRaisedText([] { platform::GetActiveOleObject("Word.Application"); }),
              "EOleSysError 800401E3: Operation unavailable");
}

TEST(ApplicationTest, PropertiesAndDocuments) {
    TServer server;
    OleVariant app = platform::CreateOleObject("Word.Application");
    EXPECT_FALSE(app.Get("Visible").AsBoolean());
    EXPECT_TRUE(app.Get("ScreenUpdating").AsBoolean());
    EXPECT_TRUE(app.Get("Options").Get("CheckSpellingAsYouType").AsBoolean());
    app.Put("ScreenUpdating", false);
    app.Get("Options").Put("CheckGrammarAsYouType", false);
    EXPECT_FALSE(app.Get("ScreenUpdating").AsBoolean());
    EXPECT_FALSE(app.Get("Options").Get("CheckGrammarAsYouType").AsBoolean());
    EXPECT_EQ(app.Call("PicasToPoints", {platform::VarFromSingle(2.5f)}).AsDouble(), 30.0);

    const OleVariant documents = app.Get("Documents");
    EXPECT_EQ(OleRaisedText([&] { app.Get("ActiveDocument"); }),
              "EOleException 800A1098 Word.Application: No document is open");
    const OleVariant first = documents.Call("Add");
    const OleVariant second = documents.Call("Add");
    EXPECT_EQ(documents.Get("Count").AsInteger(), 2);
    EXPECT_EQ(documents.Get("Item", {1}).AsDispatch(), first.AsDispatch());
    EXPECT_EQ(app.Get("ActiveDocument").AsDispatch(), second.AsDispatch());
    second.Call("Close");
    EXPECT_EQ(app.Get("ActiveDocument").AsDispatch(), first.AsDispatch());
    testsupport::ExpectRows({
        {"no such document", OleRaisedText([&] { documents.Get("Item", {2}); }),
         "EOleException 800A1735 Word.Application: The requested member of the collection does not exist"},
        {"member it does not have", OleRaisedText([&] { app.Get("Selection"); }),
         "EOleError: Method 'Selection' not supported by automation object"},
        {"quit with arguments", OleRaisedText([&] { app.Call("Quit", {0}); }),
         "EOleSysError 8002000E: Invalid number of parameters."},
    });
    app.Call("Quit");
    EXPECT_EQ(documents.Get("Count").AsInteger(), 0);
}
