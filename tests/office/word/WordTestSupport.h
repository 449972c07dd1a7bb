// Helpers of the word processor's tests: the python3-docx reader and the server registered
// for one test, over the helpers every office test shares.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "office/word/WordServer.h"
#include "platform/ole/OleRegistry.h"
#include "platform/ole/OleVariant.h"
#include "tests/office/package/PackageTestSupport.h"

namespace wordtest {

using namespace packagetest;

// The folder of this test source, where the reader scripts live.
inline std::string SourceDir() { return TABULON_WORD_TEST_DIR; }

// What the python3-docx reader script prints about `docx` (see docx_dump.py).
inline std::string DumpWithPythonDocx(const std::string& docx) {
    int status = 0;
    const std::string out = RunProgram({SystemPython, SourceDir() + "/docx_dump.py", docx}, status);
    EXPECT_EQ(status, 0) << "python3-docx could not read " << docx << "\n" << out;
    return out;
}

// Keeps the server registered for one test.
class TServer {
public:
    TServer() { office::word::RegisterServer(); }
    ~TServer() { office::word::UnregisterServer(); }
};

}  // namespace wordtest
