#include "platform/db/Session.h"

#include <gtest/gtest.h>

#include "platform/db/DBError.h"
#include "platform/rtl/FileName.h"
#include "tests/platform/db/DbfTestSupport.h"
#include "tests/support/Expect.h"

using namespace platform;

TEST(Session, SampleDataAliasLiesBesideTheExecutable) {
    TSession session;
    EXPECT_TRUE(session.IsAlias("dbdemos"));
    EXPECT_EQ(session.AliasFolder("DBDEMOS"), ExtractFilePath(ExecutableName()) + "data/");
    EXPECT_EQ(&Session(), &Session());
    EXPECT_TRUE(Session().IsAlias("DBDEMOS"));
}

TEST(Session, AliasesAndFolders) {
    dbftest::TempFolder folder;
    TSession session;
    session.AddAlias("Fish", folder.Path() + "fish");
    EXPECT_EQ(session.AliasFolder("FISH"), folder.Path() + "fish/");
    // An alias may name a folder that does not exist yet.
    EXPECT_EQ(session.DatabaseFolder("fish"), folder.Path() + "fish/");
    session.AddAlias("FISH", folder.Path());
    EXPECT_EQ(session.DatabaseFolder("Fish"), folder.Path());
    session.AddAlias("DBDEMOS", folder.Path());
    EXPECT_EQ(session.DatabaseFolder("DBDEMOS"), folder.Path());

    // A name that is no alias is a folder.
    const std::string plain = folder.Path().substr(0, folder.Path().size() - 1);
    EXPECT_EQ(session.DatabaseFolder(plain), folder.Path());
    EXPECT_EQ(session.DatabaseFolder(""), "");

    session.DeleteAlias("fish");
    EXPECT_FALSE(session.IsAlias("FISH"));
    EXPECT_EQ(session.AliasFolder("FISH"), "");
    session.DeleteAlias("FISH");  // nothing left to forget

    EXPECT_EQ(testsupport::MessageOf<EDatabaseError>([&] { session.DatabaseFolder("NOSUCH"); }),
              "Unknown alias or folder 'NOSUCH'");
}
