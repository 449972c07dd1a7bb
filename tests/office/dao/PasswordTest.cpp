// The password record is standard PBKDF2-HMAC-SHA-256: records made by Python's hashlib verify
// here, and records made here verify in Python.
#include "office/dao/Password.h"

#include <gtest/gtest.h>

#include "tests/office/dao/DaoTestSupport.h"

using namespace daotest;

TEST(PasswordTest, RecordsAgreeWithAnIndependentPbkdf2) {
    int status = 0;
    // A long password too: HMAC hashes a key longer than its block first.
    const std::string longPassword(100, 'k');
    const std::string fromPython = RunProgram(
        {SystemPython, "-c",
         "import hashlib, sys\n"
         "for pw in sys.argv[1:]:\n"
         "    salt = bytes(range(16))\n"
         "    print('pbkdf2-sha256$1000$' + salt.hex() + '$' + hashlib.pbkdf2_hmac('sha256', pw.encode(), salt, 1000).hex())\n",
         "Zo\xc3\xab", longPassword},
        status);
    ASSERT_EQ(status, 0);
    const std::string first = fromPython.substr(0, fromPython.find('\n'));
    const std::string second = fromPython.substr(first.size() + 1, fromPython.size() - first.size() - 2);
    EXPECT_TRUE(office::dao::VerifyPassword("Zo\xc3\xab", first));
    EXPECT_FALSE(office::dao::VerifyPassword("Zoe", first));
    EXPECT_TRUE(office::dao::VerifyPassword(longPassword, second));
    EXPECT_FALSE(office::dao::VerifyPassword("Zo\xc3\xab", "pbkdf2-sha256$1000$00$00"));

    const std::string ours = office::dao::HashPassword("s3cret");
    const std::string verdict = RunProgram(
        {SystemPython, "-c",
         "import hashlib, hmac, sys\n"
         "kind, rounds, salt, hash = sys.argv[1].split('$')\n"
         "made = hashlib.pbkdf2_hmac('sha256', b's3cret', bytes.fromhex(salt), int(rounds))\n"
         "print(kind, rounds, hmac.compare_digest(made, bytes.fromhex(hash)))\n",
         ours},
        status);
    EXPECT_EQ(verdict, "pbkdf2-sha256 100000 True\n");
}
