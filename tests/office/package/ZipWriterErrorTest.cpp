// The package writer's failures in the system's words, not the zip library's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "office/package/PackageErrors.h"
#include "office/package/SafeFile.h"
#include "office/package/ZipWriter.h"
#include "tests/office/package/PackageTestSupport.h"

using namespace office::package;

namespace {

// The failure of writing a small package onto `descriptor`, as "<name>: <reason>".
std::string FailureOfWriting(int descriptor, const std::string& name) {
    try {
        TZipWriter zip(descriptor, name);
        const std::string text(100000, 'x');  // more than the file size limit below, even deflated
        zip.AddStreamed("word/document.xml", [&](TXmlOut& out) -> TPartGenerator {
            for (int i = 0; i < 64; ++i) {
                out.Raw(text + std::to_string(i * 7919 % 100003));
                co_yield 0;
            }
        });
        zip.Close();
    } catch (const EPackageError& e) {
        return e.Failure() == TPackageFailure::CannotSave ? e.Name() + ": " + e.Reason() : "another failure";
    }
    return "no failure";
}

}  // namespace

TEST(ZipWriterErrorTest, AFullDiskAndAFileSizeLimitAreSaidInTheSystemsWords) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    EXPECT_EQ(FailureOfWriting(full, "report.docx"), "report.docx: No space left on device");
    ::close(full);

    const packagetest::TScratch scratch;
    const std::string target = scratch / "report.docx";
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    std::string failure;
    {
        TSafeFile file(target);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        failure = FailureOfWriting(file.Descriptor(), target);
        ::setrlimit(RLIMIT_FSIZE, &saved);
    }
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(failure, target + ": File too large");
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path()));  // nothing left of the failed save
}
