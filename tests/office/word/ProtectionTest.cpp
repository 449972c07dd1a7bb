// The protection hash against the known vectors, and protection as saved: the hash of the
// password with the salt written beside it, never the password.
#include "office/word/Protection.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include "tests/office/word/WordTestSupport.h"
#include "tests/office/word/WriterCalls.h"

using namespace office::word;
using namespace wordtest;

namespace {

std::string FromBase64(const std::string& text) {
    return QByteArray::fromBase64(QByteArray::fromStdString(text)).toStdString();
}

std::string Attribute(const std::string& xml, const std::string& name) {
    const std::size_t at = xml.find(" " + name + "=\"");
    if (at == std::string::npos) return "";
    const std::size_t start = at + name.size() + 3;
    return xml.substr(start, xml.find('"', start) - start);
}

}  // namespace

TEST(ProtectionTest, LegacyKeyAndHashesMatchTheKnownVectors) {
    EXPECT_EQ(LegacyPasswordKey("Example"), 0x64CEED7Eu);
    EXPECT_EQ(LegacyPasswordKey("password"), 0x147A83AFu);
    EXPECT_EQ(LegacyPasswordKey(""), 0u);
    std::string counting;
    for (int i = 0; i < 16; ++i) counting += static_cast<char>(i);
    EXPECT_EQ(Base64(ProtectionHash("Example", counting, 100000, THashAlgorithm::Sha1)),
              "pEWelKoH6SVpvMmyPAJ8bHA/g/s=");
    const std::string salt = FromBase64("pH1TDVHSfGBxkd3Q88UNhQ==");
    EXPECT_EQ(Base64(ProtectionHash("johnjohn", salt, 100000, THashAlgorithm::Sha512)),
              "pVjR9ktO9vlxijXcMPlH+4PLwD4Xwy1aqbNQOFmWaSpvBjipNh//T8S3nBhq6HRoRVfWL6s/+NdUCPTxUr0vZw==");
    EXPECT_EQ(Base64(ProtectionHash("johnjohn", salt, 100000, THashAlgorithm::Sha1)), "/+rrTk0uN2dLHjDJpgSdTxIiMIE=");
}

TEST(ProtectionTest, SavedProtectionHoldsTheHashOfThePasswordAndNotThePassword) {
    TServer server;
    TScratch scratch;
    OleVariant app = StartWord();
    OleVariant doc = StartDocument(app);
    Line(doc, "Secret figures", 0);
    const std::string file = scratch / "protected.docx";
    Finish(app, doc, file, "Swordfish");

    int status = 0;
    const std::string settings = RunProgram(
        {SystemPython, "-c",
         "import sys, zipfile\nsys.stdout.write(zipfile.ZipFile(sys.argv[1]).read('word/settings.xml').decode())",
         file},
        status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Attribute(settings, "w:edit"), "readOnly");
    EXPECT_EQ(Attribute(settings, "w:enforcement"), "1");
    EXPECT_EQ(Attribute(settings, "w:cryptAlgorithmSid"), "14");
    EXPECT_EQ(Attribute(settings, "w:cryptSpinCount"), "100000");
    const std::string salt = FromBase64(Attribute(settings, "w:salt"));
    ASSERT_EQ(salt.size(), 16u);
    EXPECT_EQ(Attribute(settings, "w:hash"), Base64(ProtectionHash("Swordfish", salt, 100000, THashAlgorithm::Sha512)));
    EXPECT_EQ(settings.find("Swordfish"), std::string::npos);
}
