// Replacing files as a user without root: the rights and group a file keeps, a file the user
// may not write, a folder the user may not write in. Run as root, each case prepares its files
// (owners and groups only root can give) and replaces them in a child that has dropped to an
// unprivileged user; run as another user, the cases that need files of other owners are skipped.
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <functional>
#include <string>

#include "office/package/PackageErrors.h"
#include "office/package/SafeFile.h"
#include "tests/office/package/PackageTestSupport.h"

using namespace packagetest;

namespace {

// The unprivileged user and groups a root run drops to: nobody, nogroup, and one more group
// as the user's supplementary one.
constexpr uid_t User = 65534;
constexpr gid_t Group = 65534;
constexpr gid_t OtherGroup = 65533;

bool IsRoot() { return ::geteuid() == 0; }

// Replaces `target` with "new" in a child with the rights of an unprivileged user (as root:
// dropped to User; otherwise the test's own); answers "" or the failure's reason.
std::string ReplaceAsUser(const std::string& target) {
    int pipe[2];
    if (::pipe(pipe) != 0) return "pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string answer;
        if (IsRoot()) {
            const gid_t groups[] = {OtherGroup};
            if (::setgroups(1, groups) != 0 || ::setgid(Group) != 0 || ::setuid(User) != 0) answer = "no drop";
        }
        if (answer.empty()) {
            try {
                office::package::TSafeFile file(target);
                if (!office::package::WriteAll(file.Descriptor(), "new", 3)) throw std::runtime_error("write");
                file.Commit();
            } catch (const office::package::EPackageError& e) {
                answer = e.Reason();
            } catch (...) {
                answer = "other";
            }
        }
        (void)!::write(pipe[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string answer;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return answer;
}

struct TOwner {
    uid_t Uid;
    gid_t Gid;
    mode_t Mode;
};

TOwner OwnerOf(const std::string& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return {info.st_uid, info.st_gid, info.st_mode & 07777};
}

}  // namespace

TEST(Permission, AReplacedFileKeepsWhatItsUserMayKeep) {
    // The user's own uid and groups: as root those the child drops to.
    const uid_t me = IsRoot() ? User : ::geteuid();
    const gid_t myGroup = IsRoot() ? Group : ::getegid();
    gid_t supplementary = myGroup;
    if (IsRoot()) {
        supplementary = OtherGroup;
    } else {
        gid_t groups[64];
        const int count = ::getgroups(64, groups);
        for (int i = 0; i < count; ++i)
            if (groups[i] != myGroup) supplementary = groups[i];
    }
    struct TCase {
        const char* Name;
        bool OthersFile;  // owned by root: needs root to prepare
        gid_t FileGroup;
        mode_t Mode;
        std::string Failure;  // "" when the file is replaced
        gid_t GroupAfter;
        mode_t ModeAfter;
    };
    const TCase cases[] = {
        {"own file 0600", false, myGroup, 0600, "", myGroup, 0600},
        {"own file of a supplementary group, 0640", false, supplementary, 0640, "", supplementary, 0640},
        {"another's file, writable through a group of the user's", true, supplementary, 0664, "", supplementary, 0664},
        {"another's file of a foreign group with set-gid, writable by all", true, 0, 02666, "", myGroup, 0666},
        {"another's file the user may not write", true, 0, 0644, "the file is read-only", 0, 0644},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.OthersFile && !IsRoot()) {
            std::cout << "[ SKIPPED  ] " << c.Name << ": only root can make a file of another owner\n";
            continue;
        }
        if (!IsRoot() && c.FileGroup == myGroup && std::string(c.Name).find("supplementary") != std::string::npos) {
            std::cout << "[ SKIPPED  ] " << c.Name << ": the user has no supplementary group\n";
            continue;
        }
        TScratch scratch;
        // A folder the user may write in.
        const std::string folder = scratch / "folder";
        std::filesystem::create_directory(folder);
        if (IsRoot()) {
            // The user passes through the test's folder into one of its own.
            ASSERT_EQ(::chmod(scratch.Path().c_str(), 0711), 0);
            ASSERT_EQ(::chown(folder.c_str(), User, Group), 0);
        }
        const std::string target = folder + "/report.docx";
        WriteFile(target, "old");
        ASSERT_EQ(::chown(target.c_str(), c.OthersFile ? 0 : me, c.FileGroup), 0);
        ASSERT_EQ(::chmod(target.c_str(), c.Mode), 0);
        EXPECT_EQ(ReplaceAsUser(target), c.Failure);
        const TOwner after = OwnerOf(target);
        EXPECT_EQ(ReadFile(target), c.Failure.empty() ? "new" : "old");
        EXPECT_EQ(after.Uid, c.Failure.empty() ? me : 0u);
        EXPECT_EQ(after.Gid, c.GroupAfter);
        EXPECT_EQ(after.Mode, c.ModeAfter);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "a file was left";
    }
}

// A folder the user may not write in: the save fails with the system's reason, naming the
// file, and the file stays as it was.
TEST(Permission, AFolderTheUserMayNotWriteInIsRefusedWithItsReason) {
    TScratch scratch;
    const std::string folder = scratch / "locked";
    std::filesystem::create_directory(folder);
    const std::string target = folder + "/report.docx";
    WriteFile(target, "old");
    if (IsRoot()) {
        ASSERT_EQ(::chmod(scratch.Path().c_str(), 0711), 0);
        ASSERT_EQ(::chown(target.c_str(), User, Group), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    EXPECT_EQ(ReplaceAsUser(target), "Permission denied");
    EXPECT_EQ(ReadFile(target), "old");
    ::chmod(folder.c_str(), 0755);
}
