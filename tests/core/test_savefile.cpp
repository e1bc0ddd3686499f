// The one writer of files: what it refuses, what a failure leaves, the kill
// window, the race for a new name and a folder that refuses.
#include "model/savefile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/projectfile.h"

using namespace morvik;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A folder of the test's own (reachable by every user, for the test that
// saves as another user), removed afterwards.
class SaveFileTest : public testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("morvik-save-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms(0755));
    }
    void TearDown() override
    {
        SetSaveHookForTests(nullptr);
        std::error_code ec;
        fs::permissions(dir, fs::perms(0755), ec);
        fs::remove_all(dir, ec);
    }
    std::string At(const char* name) const { return (dir / name).string(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
};

SaveRules Rules(bool replace, std::vector<std::string> inputs = {}, std::vector<std::string> extensions = {})
{
    SaveRules r;
    r.replace = replace;
    r.inputs = std::move(inputs);
    r.extensions = std::move(extensions);
    return r;
}

// Every target the writer must refuse, with and without leave to replace:
// nothing there changes, and no other file appears.
TEST_F(SaveFileTest, RefusedTargetsStayAsTheyWere)
{
    const std::string old = "old contents\r\n";
    Put(dir / "input.pdf", old);  // the command's input, a file under a PDF's name
    Put(dir / "readonly.pdf", old);
    fs::permissions(dir / "readonly.pdf", fs::perms(0444));
    Put(dir / "locked.pdf", old);
    fs::permissions(dir / "locked.pdf", fs::perms::none);
    Put(dir / "old.pdf", old);
    ASSERT_EQ(::mkfifo(At("pipe.pdf").c_str(), 0644), 0);
    fs::create_directory(dir / "folder.pdf");
    fs::create_hard_link(dir / "input.pdf", dir / "hard.pdf");
    fs::create_symlink("input.pdf", dir / "soft.pdf");
    fs::create_symlink("nowhere.pdf", dir / "dangling.pdf");
    // A device node like /dev/full, made here where the user may (the superuser).
    const bool device = ::mknod(At("device.pdf").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    const std::string input = At("input.pdf");

    struct Case {
        const char* name;
        bool replace;
        int number;
        const char* says;
    };
    const Case cases[] = {
        {"readonly.pdf", true, kErrPathFileAccess, "is read-only"},
        {"locked.pdf", true, kErrPathFileAccess, "is read-only"},
        {"pipe.pdf", true, kErrPathFileAccess, "is not a regular file"},
        {"pipe.pdf", false, kErrPathFileAccess, "is not a regular file"},
        {"folder.pdf", true, kErrPathFileAccess, "is a folder"},
        {"device.pdf", true, kErrPathFileAccess, "is not a regular file"},
        {"old.pdf", false, kErrFileAlreadyExists, "already exists"},
        {"dangling.pdf", false, kErrFileAlreadyExists, "already exists"},
        {"hard.pdf", true, kErrPathFileAccess, "a file this command reads"},  // the input by device and inode
        {"soft.pdf", true, kErrPathFileAccess, "a file this command reads"},
        {"input.pdf", true, kErrPathFileAccess, "a file this command reads"},  // the input by name
        {"input.pdf", false, kErrPathFileAccess, "a file this command reads"},
        {"site.txt", true, kErrBadFileName, "must end in .pdf"},
        {"no-folder/new.pdf", true, kErrPathNotFound, "Path not found"},
    };
    const std::vector<std::string> before = Names();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.replace ? " (replace)" : ""));
        if (std::string(c.name) == "device.pdf" && !device) continue;
        const SaveRules rules = Rules(c.replace, {input}, {".pdf"});
        for (const FileError& e : {CheckSaveTarget(At(c.name), rules), SaveFile(At(c.name), "%PDF-new", rules)}) {
            EXPECT_EQ(e.number, c.number) << e.description;
            EXPECT_NE(e.description.find(c.says), std::string::npos) << e.description;
        }
    }
    EXPECT_EQ(Names(), before);
    for (const char* name : {"input.pdf", "readonly.pdf", "old.pdf", "hard.pdf"}) EXPECT_EQ(Slurp(dir / name), old);
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.pdf"));
    if (device) {
        EXPECT_TRUE(fs::is_character_file(dir / "device.pdf"));
    }
    EXPECT_FALSE(fs::exists(dir / "nowhere.pdf"));

    // With leave to replace, an ordinary file is replaced whole; its mode stays.
    fs::permissions(dir / "old.pdf", fs::perms(0640));
    const FileError e = SaveFile(At("old.pdf"), "%PDF-new", Rules(true, {input}, {".pdf"}));
    EXPECT_FALSE(e) << e.description;
    EXPECT_EQ(Slurp(dir / "old.pdf"), "%PDF-new");
    EXPECT_EQ(fs::status(dir / "old.pdf").permissions(), fs::perms(0640));
}

int failWith = 0;
SaveStep failAt = SaveStep::Write;
int FailStep(SaveStep step) { return step == failAt ? failWith : 0; }

// A failed write (a full disk) leaves the old file or no file, and no other
// file; a folder that cannot be synced after the file is in place is a
// warning on a save that succeeded.
TEST_F(SaveFileTest, FailedWriteLeavesNothingAndAFailedSyncIsAWarning)
{
    Put(dir / "site.mvk", "old\r\n");
    SetSaveHookForTests(FailStep);
    failAt = SaveStep::Write;
    for (int err : {ENOSPC, EFBIG, EIO}) {
        failWith = err;
        for (const char* name : {"site.mvk", "new.mvk"}) {
            SCOPED_TRACE(std::string(name) + " " + std::strerror(err));
            const FileError e = SaveFile(At(name), "new\r\n", Rules(true));
            EXPECT_EQ(e.number, err == EIO ? kErrPathFileAccess : kErrDiskFull) << e.description;
            EXPECT_EQ(Names(), std::vector<std::string>{"site.mvk"});
        }
    }
    EXPECT_EQ(Slurp(dir / "site.mvk"), "old\r\n");

    failAt = SaveStep::FolderSync;
    failWith = EIO;
    const FileError e = SaveFile(At("site.mvk"), "new\r\n", Rules(true));
    EXPECT_FALSE(e) << e.description;
    EXPECT_NE(e.warning.find("was saved, but its folder could not be synced"), std::string::npos) << e.warning;
    EXPECT_EQ(Slurp(dir / "site.mvk"), "new\r\n");
    failWith = 0;
    EXPECT_EQ(SaveFile(At("site.mvk"), "new\r\n", Rules(true)).warning, "");
}

int KillHere(SaveStep step)
{
    if (step == SaveStep::Placing) ::_exit(9);
    return 0;
}

// Runs fn in a child process; its exit code.
template <class Fn>
int InChild(Fn fn)
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(fn());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A save killed after its new file is complete under the hidden name, before
// that takes the target's name, leaves the old file and a hidden copy; the
// next save of that name removes the copy, and only copies of that name
// whose process has ended.
TEST_F(SaveFileTest, TheKillWindowIsClearedByTheNextSave)
{
    Put(dir / "site.mvk", "old\r\n");
    for (bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replacing" : "new name");
        const char* name = replace ? "site.mvk" : "fresh.mvk";
        const int code = InChild([&] {
            SetSaveHookForTests(KillHere);
            (void)SaveFile(At(name), "new\r\n", Rules(replace));
            return 0;
        });
        EXPECT_EQ(code, 9);
        std::vector<std::string> hidden;
        for (const std::string& n : Names())
            if (n.rfind(std::string(".") + name + ".new", 0) == 0) hidden.push_back(n);
        ASSERT_EQ(hidden.size(), 1u);
        EXPECT_EQ(Slurp(dir / hidden[0]), "new\r\n");  // complete, never a part
        EXPECT_EQ(fs::exists(dir / name) ? Slurp(dir / name) : "(none)", replace ? "old\r\n" : "(none)");

        // Copies the next save must leave: a process that runs (1), a name of another form.
        const std::string keep1 = std::string(".") + name + ".new1-0";
        const std::string keep2 = std::string(".") + name + ".new12x-0";
        Put(dir / keep1, "x");
        Put(dir / keep2, "x");
        const FileError e = SaveFile(At(name), "newer\r\n", Rules(true));
        EXPECT_FALSE(e) << e.description;
        EXPECT_FALSE(fs::exists(dir / hidden[0]));
        EXPECT_TRUE(fs::exists(dir / keep1));
        EXPECT_TRUE(fs::exists(dir / keep2));
        fs::remove(dir / keep1);
        fs::remove(dir / keep2);
        EXPECT_EQ(Slurp(dir / name), "newer\r\n");
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"fresh.mvk", "site.mvk"}));
}

std::string racePath;
int MakeTargetMeanwhile(SaveStep step)
{
    if (step == SaveStep::Placing) Put(racePath, "the other save\r\n");
    return 0;
}

// Without leave to replace, the new name is made exclusively: a file that
// appears while the new one is written is never replaced, and of two saves
// racing for one new name exactly one succeeds.
TEST_F(SaveFileTest, ANewNameIsMadeExclusively)
{
    racePath = At("site.mvk");
    SetSaveHookForTests(MakeTargetMeanwhile);
    FileError e = SaveFile(racePath, "mine\r\n", Rules(false));
    EXPECT_EQ(e.number, kErrFileAlreadyExists) << e.description;
    EXPECT_EQ(Slurp(racePath), "the other save\r\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"site.mvk"});
    SetSaveHookForTests(nullptr);

    for (int round = 0; round < 40; ++round) {
        const std::string target = At(("race" + std::to_string(round) + ".mvk").c_str());
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        pid_t pids[2];
        for (int k = 0; k < 2; ++k) {
            pids[k] = ::fork();
            if (pids[k] == 0) {
                ::close(gate[1]);
                char c;
                // Both start when the gate closes: the read ends, with or without a byte.
                if (::read(gate[0], &c, 1) < 0) ::_exit(3);
                const FileError r = SaveFile(target, "writer " + std::to_string(k) + "\r\n", Rules(false));
                ::_exit(r ? (r.number == kErrFileAlreadyExists ? 1 : 2) : 0);
            }
        }
        ::close(gate[0]);
        ::close(gate[1]);
        int codes[2];
        for (int k = 0; k < 2; ++k) {
            int status = 0;
            ::waitpid(pids[k], &status, 0);
            codes[k] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        SCOPED_TRACE(round);
        ASSERT_TRUE((codes[0] == 0 && codes[1] == 1) || (codes[0] == 1 && codes[1] == 0))
            << codes[0] << " " << codes[1];
        EXPECT_EQ(Slurp(target), "writer " + std::to_string(codes[0] == 0 ? 0 : 1) + "\r\n");
    }
    EXPECT_EQ(Names().size(), 41u);  // no hidden file left
}

// A folder that does not let the user make files is named as the reason,
// not the (writable) file. Permission bits do not stop the superuser, so the
// save runs as the user "nobody" then.
TEST_F(SaveFileTest, AFolderThatRefusesIsNamed)
{
    fs::create_directory(dir / "locked");
    Put(dir / "locked" / "site.mvk", "old\r\n");
    fs::permissions(dir / "locked" / "site.mvk", fs::perms(0666));
    fs::permissions(dir / "locked", fs::perms(0555));
    for (const char* name : {"site.mvk", "new.mvk"}) {
        SCOPED_TRACE(name);
        const std::string path = (dir / "locked" / name).string();
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const int code = InChild([&] {
            ::close(report[0]);
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 3;
            const FileError e = SaveFile(path, "new\r\n", Rules(true));
            const std::string text = std::to_string(e.number) + " " + e.description;
            (void)!::write(report[1], text.data(), text.size());
            return 0;
        });
        ::close(report[1]);
        std::string text;
        char buf[512];
        for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
        ::close(report[0]);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(text.rfind(std::to_string(kErrPathFileAccess) + " ", 0), 0u) << text;
        EXPECT_NE(text.find("the folder " + (dir / "locked").string() + " does not let this user"), std::string::npos)
            << text;
        EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;
    }
    EXPECT_EQ(Slurp(dir / "locked" / "site.mvk"), "old\r\n");
}

}  // namespace
