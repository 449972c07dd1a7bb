// The minimal application of the README, built both ways an application builds on the
// library: inside this build (the targets as add_subdirectory gives them) and on its own
// against a copy that `cmake --install` put into a scratch prefix (find_package(Tabulon)).
// Either program writes its document, which python3-docx reads, and finds the mail module
// beside itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/office/package/PackageTestSupport.h"

namespace {

namespace fs = std::filesystem;
using packagetest::RunProgram;

// Runs `argv`, its output and errors captured; a failure shows them.
void Succeed(const std::vector<std::string>& argv) {
    int status = 0;
    const std::string out = RunProgram(argv, status, true);
    ASSERT_EQ(status, 0) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "") << " failed:\n" << out;
}

// Runs the minimal program `executable` into `document` and checks what python3-docx reads:
// one table of three records.
void ExpectDocumentOf(const std::string& executable, const std::string& document) {
    ASSERT_NO_FATAL_FAILURE(Succeed({executable, document}));
    int status = 0;
    const std::string dump = RunProgram(
        {packagetest::SystemPython, std::string(TABULON_WORD_TEST_DIR) + "/docx_dump.py", document}, status);
    ASSERT_EQ(status, 0) << "python3-docx could not read " << document << "\n" << dump;
    for (const char* cell : {"T|3|1|", "C|1|1|Row 1|", "C|2|1|Row 2|", "C|3|1|Row 3|"})
        EXPECT_NE(dump.find(cell), std::string::npos) << cell << " in\n" << dump;
    EXPECT_TRUE(fs::exists(fs::path(executable).parent_path() / "mapi32.so")) << executable;
}

TEST(MinimalApplication, BuiltInsideThisBuildWritesItsDocument) {
    packagetest::TScratch scratch;
    ExpectDocumentOf(TABULON_MINIMAL_EXECUTABLE, scratch / "minimal.doc");
}

// Install, configure, build and run: the installed package alone must be enough.
TEST(MinimalApplication, BuiltAgainstAnInstalledCopyWritesItsDocument) {
    packagetest::TScratch scratch;
    const std::string prefix = scratch / "prefix";
    const std::string build = scratch / "build";
    ASSERT_NO_FATAL_FAILURE(Succeed({TABULON_CMAKE, "--install", TABULON_BUILD_DIR, "--prefix", prefix}));
    EXPECT_TRUE(fs::exists(prefix + "/" TABULON_INSTALL_INCLUDEDIR "/library/writers/Tbn2OLE.h"));
    EXPECT_FALSE(fs::exists(prefix + "/" TABULON_INSTALL_INCLUDEDIR "/platform/shell/Process_p.h"));
    EXPECT_FALSE(fs::exists(prefix + "/" TABULON_INSTALL_INCLUDEDIR "/tests"));

    std::vector<std::string> configure{TABULON_CMAKE, "-S", TABULON_MINIMAL_SOURCE_DIR, "-B", build,
                                       "-G", TABULON_GENERATOR, "-DCMAKE_PREFIX_PATH=" + prefix,
                                       "-DCMAKE_MAKE_PROGRAM=" TABULON_MAKE_PROGRAM,
                                       "-DCMAKE_CXX_COMPILER=" TABULON_CXX_COMPILER,
                                       "-DCMAKE_BUILD_TYPE=" TABULON_BUILD_TYPE};
    if (const std::string launcher = TABULON_CXX_COMPILER_LAUNCHER; !launcher.empty())
        configure.push_back("-DCMAKE_CXX_COMPILER_LAUNCHER=" + launcher);
    ASSERT_NO_FATAL_FAILURE(Succeed(configure));
    ASSERT_NO_FATAL_FAILURE(Succeed({TABULON_CMAKE, "--build", build}));
    ExpectDocumentOf(build + "/tabulon_minimal", scratch / "minimal.doc");
    EXPECT_EQ(packagetest::ReadFile(build + "/mapi32.so"), packagetest::ReadFile(prefix + "/" TABULON_INSTALL_MODULEDIR "/mapi32.so"));
}

}  // namespace
