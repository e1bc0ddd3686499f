// morvik-cli show / new / resave, run as a user runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the built morvik-cli through the shell and judges it from outside, by exit code, by the
// bytes of its output streams and by the files it leaves behind. The fixture gives a test an empty
// scratch folder; inputs are written there or taken from the examples in the source tree. Ordinary
// runs send both streams to two files in that folder, which the next run overwrites. Tests that
// limit file sizes, break the standard output or race two processes build their own shell lines.
// Exit code 1 means a project that breaks an input rule or a malformed chart table, 2 a usage or
// file error.
struct CliRun {
    int code;
    std::string out;
    std::string err;
};

// Reads in binary mode, so CR LF and byte-order marks take part in the comparisons. A file that
// cannot be opened reads as an empty string, not as a failure, so a caller that needs the file to
// exist has to compare with non-empty bytes or check the exit code first.
std::string Slurp(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Tests work through the one folder made in SetUp; nothing else is shared between them, so they
// can run in any order.
class CliProjectTest : public testing::Test {
protected:
    // The process id and the test's name are both part of the path, so test processes running side
    // by side do not share a folder.
    fs::path dir;
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("morvik-cli-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an interrupted run may have the same name.
        // Its files would upset the tests that list the folder and those that expect a name to be
        // free.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The arguments go into the shell line as they are: callers put paths in single quotes and may
    // add a redirection of standard input. The helper's own redirections come last, so stdout and
    // stderr end in the two files whatever the caller wrote. Both are read into strings before
    // returning, so a result stays valid after the next call.
    CliRun Cli(const std::string& args)
    {
        std::string cmd = std::string("'") + MORVIK_BIN_DIR + "/morvik-cli' " + args + " >'" +
                          (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
        int status = std::system(cmd.c_str());
        // A status that is not an ordinary exit becomes -1, which equals none of the codes the
        // tests expect.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir / "out"), Slurp(dir / "err")};
    }
    // The stream is a temporary, destroyed at the end of its statement, so the bytes are flushed
    // and the file is closed before the path is handed to a command. An existing file is
    // overwritten; a folder within the name must already exist, because opening a stream creates
    // none.
    std::string Put(const char* name, const std::string& bytes)
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    // These files belong to the source tree and serve as the reference bytes of several tests, so
    // they are to be read or copied and never named as an output.
    static std::string Example(const char* name)
    {
        return (fs::path(MORVIK_SOURCE_DIR) / "examples" / name).string();
    }
};

TEST_F(CliProjectTest, ShowListsEveryExample)
{
    // All three examples go through one run, so a text counts as found whichever of them printed
    // it. The centimetre and lb/ft^3 labels in the same output show that each project keeps its
    // own units.
    CliRun r = Cli("show '" + Example("dallas-residence.mvk") + "' '" + Example("metric-tree.mvk") +
                "' '" + Example("measured-barrier.mvk") + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* text : {"Default Dry Design Envelope", "Tree Envelope", "Measured Suction Profile",
                             "Thickness, cm", "Dry unit weight, lb/ft^3", "Flower Bed Envelope",
                             "User Input", "Center of Band"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(r.out.find(text), std::string::npos);
    }
}

TEST_F(CliProjectTest, NewAndResave)
{
    std::string path = (dir / "new.mvk").string();
    ASSERT_EQ(Cli("new '" + path + "'").code, 0);
    std::string written = Slurp(path);
    // Counting LF alone counts a CR LF line end once, so this is the number of lines in an empty
    // project.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 62);
    CliRun again = Cli("new '" + path + "'");
    EXPECT_EQ(again.code, 2);
    EXPECT_NE(again.err.find("already exists; use --force"), std::string::npos);
    EXPECT_EQ(Cli("new --force '" + path + "'").code, 0);

    // The examples are stored exactly as the program writes them, so reading and writing one must
    // give back the same bytes. An example edited by hand has to keep that form or this comparison
    // fails.
    for (const char* name : {"dallas-residence.mvk", "metric-tree.mvk", "measured-barrier.mvk"}) {
        SCOPED_TRACE(name);
        std::string out = (dir / name).string();
        CliRun r = Cli("resave '" + Example(name) + "' '" + out + "'");
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Slurp(out), Slurp(Example(name)));
        // The output exists from the run before, so this one succeeds because of --force.
        EXPECT_EQ(Cli("resave --force '" + Example(name) + "' '" + out + "'").code, 0);
    }
}

// new and resave replace no file without --force, whatever it is.
TEST_F(CliProjectTest, NothingIsReplacedWithoutForce)
{
    const std::string example = Example("dallas-residence.mvk");
    const std::string old = "not a project\r\n";
    std::string unreadable = Put("unreadable.mvk", old);
    // With no permissions the file cannot be opened for reading by an ordinary user. It still has
    // to be reported as existing, so a failed open must not be taken for a free name.
    fs::permissions(unreadable, fs::perms::none);
    std::string plain = Put("plain.mvk", old);
    // The link's target does not exist. A check that follows links would report the name as free,
    // and a write through it would create nowhere.mvk, which is looked for after the loop.
    fs::create_symlink("nowhere.mvk", dir / "dangling.mvk");
    for (const std::string& path : {unreadable, plain, (dir / "dangling.mvk").string()}) {
        SCOPED_TRACE(path);
        for (const std::string& cmd : {"new '" + path + "'", "resave '" + example + "' '" + path + "'"}) {
            CliRun r = Cli(cmd);
            EXPECT_EQ(r.code, 2);
            EXPECT_NE(r.err.find("already exists; use --force"), std::string::npos) << r.err;
        }
    }
    // Reading must be allowed again before the comparison; otherwise an ordinary user would get an
    // empty string here and the test would fail although the file is intact.
    fs::permissions(unreadable, fs::perms(0600));
    EXPECT_EQ(Slurp(unreadable), old);
    EXPECT_FALSE(fs::exists(dir / "nowhere.mvk"));

    // The same target that was refused above is now replaced, so the refusals came from the
    // missing --force and not from the path or the example.
    CliRun r = Cli("resave --force '" + example + "' '" + plain + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Slurp(plain), Slurp(example));

    // A read-only file is refused even so, and stays.
    std::string readOnly = Put("readonly.mvk", old);
    // Replacing a file by renaming another over it needs write permission for the folder, not for
    // the file, so the read-only mode has to be respected by a check of its own.
    fs::permissions(readOnly, fs::perms(0444));
    r = Cli("resave --force '" + example + "' '" + readOnly + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("is read-only"), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(readOnly), old);
}

// A write beyond the file-size limit is an error like a full disk: it ends
// no process halfway and leaves no file behind.
TEST_F(CliProjectTest, FileSizeLimitIsAnOrdinaryError)
{
    std::string old = Put("site.mvk", "old project\r\n");
    // The first target exists and must keep its old bytes; the second is a free name and must stay
    // free.
    for (const std::string& out : {old, (dir / "new.mvk").string()}) {
        SCOPED_TRACE(out);
        // The subshell keeps the limit away from the test itself. A write past the limit raises
        // SIGXFSZ, whose default action ends the process, so exit code 2 shows that the program
        // got the failure as an error. The output is read through a pipe because the limit covers
        // regular files: the usual redirection to a file would lose the message too.
        std::string cmd = "(ulimit -f 0; exec '" + std::string(MORVIK_BIN_DIR) + "/morvik-cli' resave --force '" +
                          Example("dallas-residence.mvk") + "' '" + out + "') 2>&1";
        FILE* pipe = popen(cmd.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string err;
        char buf[512];
        // Reading goes on until the pipe is closed at the other end, so the whole message is
        // collected before pclose waits for the exit status.
        for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) err.append(buf, n);
        int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    }
    EXPECT_EQ(Slurp(old), "old project\r\n");
    // Listing the folder also catches a temporary file left under some unknown name. The usual two
    // stream files are missing from the expected list because this test does not use the Cli
    // helper; a call to it added here would break the comparison.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"site.mvk"});
}

// The output is never a file the command reads, and its extension names
// the kind it holds; a refused command changes nothing.
TEST_F(CliProjectTest, ResaveNeverWritesItsInput)
{
    const std::string old = Slurp(Example("dallas-residence.mvk"));
    const std::string in = Put("site.mvk", old);
    // A hard link is the same file under a second name and a symbolic link leads to it, so
    // comparing path strings would miss both. Writing to either one would replace the input while
    // it is still needed.
    fs::create_hard_link(dir / "site.mvk", dir / "hard.mvk");
    fs::create_symlink("site.mvk", dir / "soft.mvk");
    // Gives a path already quoted for the shell, while the input path is unquoted and gets its
    // quotes in each case below.
    auto at = [this](const char* name) { return "'" + (dir / name).string() + "'"; };
    struct Case {
        std::string args;
        const char* says;
    };
    // The first three cases pass --force so that the refusal cannot come from the name being
    // taken. The others use free names, which leaves the extension as the reason.
    const Case cases[] = {
        {"resave --force '" + in + "' '" + in + "'", "a file this command reads"},
        {"resave --force '" + in + "' " + at("hard.mvk"), "a file this command reads"},
        {"resave --force '" + in + "' " + at("soft.mvk"), "a file this command reads"},
        {"resave '" + in + "' " + at("site.txt"), "name it with the extension .mvk"},
        {"resave '" + in + "' " + at("site.mv1"), "name it with the extension .mvk"},
        {"new " + at("new.txt"), "name it with the extension .mvk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(Slurp(in), old);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    // The err and out entries come from the Cli helper; anything beyond them and the three names
    // of the input would be a leftover of a refused command.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"err", "hard.mvk", "out", "site.mvk", "soft.mvk"}));
}

// Two resaves without --force racing for one new name: exactly one writes it.
TEST_F(CliProjectTest, TwoResavesRaceForOneNewName)
{
    const std::string cli = std::string("'") + MORVIK_BIN_DIR + "/morvik-cli' resave '" +
                            Example("dallas-residence.mvk") + "' ";
    // Who wins depends on timing, so the race is run ten times. Each round needs a name of its
    // own: with a name that exists already both commands would be refused.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const std::string out = "'" + (dir / ("race" + std::to_string(round) + ".mvk")).string() + "'";
        const std::string a = (dir / "a").string(), b = (dir / "b").string();
        // Both commands run in the background and write their exit codes to separate files, since
        // the shell line has one status only. The final wait holds the line until both have ended,
        // so the code files and the output are complete when they are read.
        const std::string cmd = "{ " + cli + out + " 2>/dev/null; echo $? >'" + a + "'; } & { " + cli + out +
                                " 2>/dev/null; echo $? >'" + b + "'; } & wait";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::vector<std::string> codes{Slurp(a), Slurp(b)};
        // Either process may win. After sorting, the winner's 0 comes first and the loser's 2
        // second; two zeros would mean that one had replaced the other's file.
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, (std::vector<std::string>{"0\n", "2\n"}));
        // The loser must not have damaged what the winner wrote, so the file has to be whole and
        // not merely present.
        EXPECT_EQ(Slurp(dir / ("race" + std::to_string(round) + ".mvk")), Slurp(Example("dallas-residence.mvk")));
    }
}

// Every command's standard output is checked: one that cannot be written
// (a full device, the file-size limit, a closed descriptor) ends the command
// with exit code 2 and one message. A reader that quit is no failure.
TEST_F(CliProjectTest, AFailedStandardOutputIsExit2)
{
    const std::string cli = std::string("'") + MORVIK_BIN_DIR + "/morvik-cli' ";
    const std::string dallas = "'" + Example("dallas-residence.mvk") + "'";
    const std::string err = (dir / "err").string();
    const std::string csv = (dir / "batch.csv").string();
    // Holds a whole shell command rather than arguments, because each case sets up its own
    // standard output, which the Cli helper would redirect again.
    struct Case {
        std::string cmd;
        int code;
        const char* says;
    };
    // Three different errors are provoked: /dev/full fails writes for lack of space, the zero
    // limit makes the file too large, and >&- starts the program with descriptor 1 closed. The
    // expected texts include the system's own error message, so the cause has to be reported and
    // not just the failure.
    const Case cases[] = {
        {cli + "analyze --csv " + dallas + " >/dev/full", 2, "cannot write the standard output (No space left"},
        {cli + "analyze --json " + dallas + " >/dev/full", 2, "cannot write the standard output (No space left"},
        {cli + "show " + dallas + " >/dev/full", 2, "cannot write the standard output (No space left"},
        {cli + "--help >/dev/full", 2, "cannot write the standard output (No space left"},
        {"(ulimit -f 0; exec " + cli + "analyze --csv " + dallas + " >'" + csv + "')", 2,
         "cannot write the standard output (File too large"},
        {cli + "analyze --csv " + dallas + " >&-", 2, "cannot write the standard output (Bad file descriptor"},
    };
    // A pipeline returns the status of its last command, here cat, so the program's own exit code
    // is passed out through this file.
    const std::string code = (dir / "code").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        // stderr through a pipe, which the file-size limit does not reach.
        ASSERT_EQ(std::system(("{ " + c.cmd + "; echo $? >'" + code + "'; } 2>&1 | cat >'" + err + "'").c_str()), 0);
        EXPECT_EQ(Slurp(code), std::to_string(c.code) + "\n");
        const std::string text = Slurp(err);
        // One line end means one message, even if the failure shows up at more than one write.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
    // The reader quits at once; with SIGPIPE ignored the writes fail with EPIPE.
    const std::string cmd = "{ trap '' PIPE; " + cli + "analyze " + dallas + " " + dallas + " " + dallas + " 2>'" +
                            err + "'; echo $? >'" + code + "'; } | head -c 1 >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(Slurp(code), "0\n");
    EXPECT_EQ(Slurp(err), "");
}

TEST_F(CliProjectTest, BrokenFilesGiveOneClearLineAndCode2)
{
    std::string good = Slurp(Example("dallas-residence.mvk"));
    std::string letters = good;
    letters.replace(letters.find("\r\n 64 \r\n"), 8, "\r\n6x4\r\nabc\r\n");  // LL line, then PL line
    std::string comma = good;
    comma.replace(comma.find("\r\n 2.5 \r\n"), 9, "\r\n2,5\r\n");  // the thickness of layer 1
    fs::create_directory(dir / "folder.mvk");
    // Opening a named pipe for reading normally blocks until a writer comes, and /dev/zero never
    // ends. Both must be refused by the kind of file; otherwise the command would hang or read
    // without limit.
    ASSERT_EQ(::mkfifo((dir / "pipe.mv1").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.mv1");
    struct Case { const char* name; std::string path; const char* says; };
    const Case cases[] = {
        {"decimal comma", Put("comma.mvk", comma), "line 12"},
        {"10 MB project name", Put("name.mvk", "MORVIK 1.5\r\n" + std::string(10 << 20, 'n') + "\r\n"),
         "line 2 is longer than 65536 bytes"},
        {"named pipe", (dir / "pipe.mv1").string(), "not a regular file"},
        {"link to /dev/zero", (dir / "zero.mv1").string(), "not a regular file"},
        {"truncated", Put("cut.mvk", good.substr(0, good.size() / 2)), "Input past end of file"},
        {"wrong count", Put("count.mvk", "MORVIK 1.5\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n 1 \r\n 12 \r\n"),
         "line 10"},
        {"letters in a number line", Put("letters.mvk", letters), "line 13"},
        {"empty file", Put("empty.mvk", ""), "line 1"},
        {"a folder", (dir / "folder.mvk").string(), "folder"},
        {"missing path", (dir / "none" / "x.mvk").string(), "Path not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun r = Cli("show '" + c.path + "'");
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.path), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The whole message, path included, must fit on one line, so a script can read one line
        // for each bad file.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// A soil-layer file is shown and resaved in its own units, whatever its line
// ends, a byte-order mark or the version 1.0 layout; the second resave gives
// the bytes of the first.
TEST_F(CliProjectTest, LayerFilesKeepTheirUnits)
{
    // The numbers are kept as text with the spaces around them, exactly as they stand in a file,
    // so they can be searched for in the resaved bytes without any formatting in between.
    struct Units { const char* name; const char* line; const char* thickness; const char* duw; const char* shown; };
    // Both rows describe nearly the same layer, as 4.9 ft is 149.4 cm. The unit line decides how
    // it is read: 0 for metric, 1 for English.
    const Units systems[] = {
        {"metric", " 0 ", " 150 ", " 17 ", "Thickness, cm"},
        {"English", " 1 ", " 4.9 ", " 108.2 ", "Thickness, ft"},
    };
    struct Form { const char* name; const char* end; bool bom; bool version10; };
    const Form forms[] = {
        {"CR LF", "\r\n", false, false}, {"LF", "\n", false, false}, {"CR", "\r", false, false},
        {"byte-order mark and UTF-8", "\r\n", true, false}, {"version 1.0", "\r\n", false, true},
    };
    for (const Units& u : systems) {
        for (const Form& f : forms) {
            SCOPED_TRACE(std::string(u.name) + ", " + f.name);
            // Fifteen lines make a file of one layer: header, units, count, then the layer and the
            // closing lines. With the byte-order mark the name goes beyond ASCII, so the encoding
            // has to survive as well.
            std::vector<std::string> lines = {"MORVIK 1.5", u.line, " 1 ",
                                              f.bom ? "Clay \xCE\xA9 r\xC3\xA9sum\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC" : "Clay",
                                              u.thickness, " 50 ", " 20 ", " 80 ", " 40 ", u.duw, " 1 ", " .33 ",
                                              " .67 ", " 0 ", " 0 "};
            // The older layout has neither the header nor the last line, which leaves 13 of the 15
            // lines.
            if (f.version10) {
                lines.erase(lines.begin());
                lines.pop_back();
            }
            std::string bytes = f.bom ? "\xEF\xBB\xBF" : "";
            for (const std::string& l : lines) bytes += l + f.end;
            const std::string in = Put("in.mv1", bytes);

            CliRun r = Cli("show '" + in + "'");
            ASSERT_EQ(r.code, 0) << r.err;
            // The label is padded to 42 columns and the value follows without its outer spaces.
            // For "Thickness, cm", 13 characters long, that makes 46 - 4 - 13 = 29 spaces, and "
            // 150 " is cut to "150".
            EXPECT_NE(r.out.find(std::string(u.shown) + std::string(46 - 4 - std::strlen(u.shown), ' ') +
                                 std::string(u.thickness).substr(1, std::strlen(u.thickness) - 2) + "\n"),
                      std::string::npos)
                << r.out;
            // The label of the other system must not appear, which would mean that the layer had
            // been converted.
            EXPECT_EQ(r.out.find(u.name[0] == 'm' ? "Thickness, ft" : "Thickness, cm"), std::string::npos);
            // The two sides are compared as booleans, so the note on version 1.0 has to appear for
            // that layout and stay away for the other four.
            EXPECT_EQ(r.err.find("1.0") != std::string::npos, f.version10) << r.err;

            // Outputs of the previous round would make resave refuse, as it runs without --force
            // here. Removing a file that does not exist is no error, so the first round needs no
            // special case.
            fs::remove(dir / "first.mv1");
            fs::remove(dir / "second.mv1");
            r = Cli("resave '" + in + "' '" + (dir / "first.mv1").string() + "'");
            ASSERT_EQ(r.code, 0) << r.err;
            r = Cli("resave '" + (dir / "first.mv1").string() + "' '" + (dir / "second.mv1").string() + "'");
            ASSERT_EQ(r.code, 0) << r.err;
            const std::string first = Slurp(dir / "first.mv1");
            // Whatever form the input had, the first resave brings it to the program's own form,
            // and resaving that must change nothing more.
            EXPECT_EQ(Slurp(dir / "second.mv1"), first);
            // The current header, the unchanged unit line and the count must stand together with
            // CR LF ends, even when the input used LF or CR alone or had no header.
            EXPECT_NE(first.find(std::string("MORVIK 1.5\r\n") + u.line + "\r\n 1 \r\n"), std::string::npos);
            EXPECT_NE(first.find(std::string("\r\n") + u.thickness + "\r\n"), std::string::npos);
            EXPECT_EQ(first.rfind("\xEF\xBB\xBF", 0) == 0, f.bom);
            // This input is already in the form the program writes, so even the first resave has
            // to return it byte for byte.
            if (std::string(f.name) == "CR LF") {
                EXPECT_EQ(first, bytes);
            }
        }
    }
}

// A partial file given to a command that needs a project says what it is;
// show prints every value so that it reads back, the largest double too.
TEST_F(CliProjectTest, PartialFilesAndLargeValuesSayWhatTheyAre)
{
    const std::string example = Example("dallas-residence.mvk");
    std::string project = Slurp(example);
    // A soil-layer file: header, unit line, then the layers and the coarse-grain lines.
    const std::string mv1 = Put("layers.mv1", "MORVIK 1.5\r\n 1 \r\n 1 \r\nClay\r\n 4.9 \r\n 50 \r\n 20 \r\n 80 \r\n"
                                              " 40 \r\n 108.2 \r\n 1 \r\n .33 \r\n .67 \r\n 0 \r\n 0 \r\n");
    const std::string mv0 = Put("info.mv0", "MORVIK 1.5\r\nSite\r\n\r\n\r\n\r\n\r\n\r\n\r\n 0 \r\n");
    // The same layers under a project's extension: the message has to come from what the file
    // holds, since its name says otherwise.
    fs::copy_file(mv1, dir / "layers.mvk");
    struct Case { const char* command; std::string path; const char* says; };
    const Case cases[] = {
        {"analyze", mv1, "is a soil-layer file, not a project"},
        {"soil", mv1, "is a soil-layer file, not a project"},
        {"analyze", (dir / "layers.mvk").string(), "is a soil-layer file, not a project"},
        {"analyze", mv0, "is a project-information file, not a project"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.path);
        CliRun r = Cli(std::string(c.command) + " '" + c.path + "'");
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("380"), std::string::npos) << r.err;
    }

    // The thickness of layer 1 is line 12 of the example.
    const size_t at = project.find("\r\n 2.5 \r\n");
    ASSERT_NE(at, std::string::npos);
    // This is the largest finite double. It needs all 17 significant digits to read back, and a
    // rounding up in the last place would overflow. The file has a capital E while the output is
    // expected with a small one.
    project.replace(at, 9, "\r\n 1.7976931348623157E+308 \r\n");
    CliRun r = Cli("show '" + Put("large.mvk", project) + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(" 1.7976931348623157e+308\n"), std::string::npos) << r.out;

    // show --json: the same values under their field names, each reading
    // back exactly, and the kind of each file.
    struct JsonCase { std::string path; std::vector<std::string> says; };
    // The earlier text is already saved in large.mvk, so changing the string affects only
    // third.mvk, written in the list below. The new value is the double next to 0.3 and needs 17
    // digits: printed with 16 it would come out as 0.3 and read back as another number.
    project.replace(project.find("1.7976931348623157E+308"), 23, "0.30000000000000004");
    // The comma after a number is part of the text searched for, so a value printed with further
    // digits does not match. The partial files show which parts are left empty: layers have no
    // project information, and project information has no units.
    const JsonCase jsonCases[] = {
        {(dir / "large.mvk").string(), {"\"kind\":\"project\"", "\"Thickness\":1.7976931348623157e+308,"}},
        {Put("third.mvk", project), {"\"Thickness\":0.30000000000000004,", "\"units\":{\"Thickness\":\"ft\""}},
        {mv1, {"\"kind\":\"layers\"", "\"project\":null", "\"DUW\":108.2,", "\"DUW\":\"lb/ft^3\""}},
        {mv0, {"\"kind\":\"general\"", "\"project\":{\"name\":\"Site\",\"number\":\"\"}", "\"units\":{}"}},
    };
    for (const JsonCase& c : jsonCases) {
        SCOPED_TRACE(c.path);
        CliRun j = Cli("show --json '" + c.path + "'");
        EXPECT_EQ(j.code, 0) << j.err;
        for (const std::string& part : c.says) EXPECT_NE(j.out.find(part), std::string::npos) << part << "\n" << j.out;
    }
}

TEST_F(CliProjectTest, HelpCommandGivesTheCommandsOwnHelp)
{
    const CliRun list = Cli("help");
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, Cli("--help").out);
    // Both ways of asking are compared in full, stderr included, so a command's help has one text
    // however it is reached.
    for (const char* command : {"show", "new", "resave", "charts", "soil", "analyze", "report", "sweep"}) {
        SCOPED_TRACE(command);
        const CliRun help = Cli(std::string("help ") + command);
        const CliRun own = Cli(std::string(command) + " --help");
        EXPECT_EQ(help.code, 0) << help.err;
        EXPECT_FALSE(help.out.empty());
        EXPECT_EQ(help.out, own.out);
        EXPECT_EQ(help.err, own.err);
    }
    struct Case {
        const char* args;
        const char* err;
    };
    // Two command names and an option are refused alike, because help takes one command and
    // nothing else.
    const Case bad[] = {{"help frobnicate", "frobnicate"}, {"help soil analyze", "one command"},
                        {"help --json", "one command"}};
    for (const Case& c : bad) {
        SCOPED_TRACE(c.args);
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

TEST_F(CliProjectTest, OneGrammarForEveryCommand)
{
    const std::string example = "'" + Example("dallas-residence.mvk") + "'";
    const std::string existing = Put("existing.mvk", Slurp(Example("dallas-residence.mvk")));
    const std::string layers = Put("layers.mv1", "MORVIK 1.5\r\n 1 \r\n 1 \r\nClay\r\n 4 \r\n 60 \r\n 25 \r\n"
                                                 " 90 \r\n 50 \r\n 95 \r\n 1 \r\n .33 \r\n .67 \r\n 0 \r\n 0 \r\n");
    const std::string fresh = (dir / "fresh.mvk").string();
    struct Case {
        const char* name;
        std::string args;
        int code;
        const char* out;  // part of stdout ("" = anything)
        const char* err;  // part of stderr ("" = must be empty)
    };
    // Where a file has to be refused, the message must name the way out: the option to add, the
    // argument that is missing or the extension to use. The extension follows from what the input
    // holds, so soil layers sent to an .mvk name are told to use .mv1.
    const Case cases[] = {
        {"help", "--help", 0, "analyze", ""},
        {"version", "--version", 0, "MORVIK 1.5", ""},
        {"show help", "show --help", 0, "FILE", ""},
        {"new help", "new --help", 0, "--force", ""},
        {"resave help", "resave --help", 0, "--force", ""},
        {"charts help", "charts --help", 0, "--folder", ""},
        {"soil help", "soil --help", 0, "--json", ""},
        {"analyze help", "analyze --help", 0, "--summary", ""},
        {"no command", "", 2, "", "morvik-cli: name a command: show, new,"},
        {"unknown command", "frobnicate", 2, "", "frobnicate"},
        {"unknown option of show", "show --csv " + example, 2, "", "--csv"},
        {"unknown option of analyze", "analyze --xml " + example, 2, "", "--xml"},
        {"two forms", "analyze --json --csv " + example, 2, "", "--csv"},
        {"show without a file", "show", 2, "", "FILE"},
        {"resave with one file", "resave onlyone.mvk", 2, "", "OUT"},
        {"new over a file", "new '" + existing + "'", 2, "", "--force"},
        {"resave over a file", "resave " + example + " '" + existing + "'", 2, "", "--force"},
        {"new as soil layers", "new '" + (dir / "x.mv1").string() + "'", 2, "", "extension .mvk"},
        {"new as project information", "new --force '" + (dir / "x.MV0").string() + "'", 2, "", "extension .mvk"},
        {"project as soil layers", "resave " + example + " '" + (dir / "b.mv1").string() + "'", 2, "",
         "extension .mvk"},
        {"soil layers as a project", "resave '" + layers + "' '" + fresh + "'", 2, "", "extension .mv1"},
        {"missing chart folder", "charts --folder '" + (dir / "no-such-dir").string() + "'", 2, "", "(error 76)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun r = Cli(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        // Searching for an empty string succeeds at position 0, so an empty expectation accepts
        // any stdout. For stderr an empty expectation means the opposite, hence the separate
        // branch below.
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        if (*c.err == '\0') {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        }
    }
    // Refused commands must not have created their outputs, nor touched the project that was in
    // the way.
    EXPECT_FALSE(fs::exists(dir / "x.mv1"));
    EXPECT_FALSE(fs::exists(dir / "b.mv1"));
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(Slurp(existing), Slurp(Example("dallas-residence.mvk")));

    // The same missing file gets the same one line from every command that reads it.
    const std::string missing = (dir / "missing.mvk").string();
    const std::string line = "morvik-cli: " + missing + ": File not found (error 53)\n";
    for (const char* command : {"show", "soil", "analyze", "analyze --json", "resave"}) {
        SCOPED_TRACE(command);
        // resave also gets an output path, since without one it would stop with a usage error
        // before it looked for the missing file.
        CliRun r = Cli(std::string(command) + " '" + missing + "'" +
                       (std::string(command) == "resave" ? " '" + fresh + "'" : ""));
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, line);
    }
}

}  // namespace

// stderr less the warnings of the machine (a font that is not installed).
std::string WithoutWarnings(const std::string& err)
{
    std::string out;
    for (size_t at = 0; at < err.size();) {
        // The end lies just past the line's LF. For a last line without one, find gives npos and
        // the minimum falls back to the last character: in "ab\ncd" the ends are 3 and then 5. The
        // loop body runs only for non-empty text, so size() - 1 cannot wrap around.
        const size_t end = std::min(err.find('\n', at), err.size() - 1) + 1;
        // 21 is the length of the warning prefix. compare stops at the end of the string, so a
        // shorter last line simply differs and is kept.
        if (err.compare(at, 21, "morvik-cli: warning: ") != 0) out += err.substr(at, end - at);
        at = end;
    }
    return out;
}

// Every usage error is two lines on stderr, "morvik-cli COMMAND: reason" and
// the hint to the command's help, with nothing on stdout and exit code 2.
TEST_F(CliProjectTest, UsageErrorsNameTheirReason)
{
    const std::string example = "'" + Example("dallas-residence.mvk") + "'";
    // The spaces at both ends let this piece be joined to a command and a file without further
    // care.
    const std::string vary = " --vary Thornthwaite=0 ";
    struct Case {
        std::string args;
        const char* command;  // "" for the program itself
        std::string reason;   // a regular expression for the reason
    };
    // Names such as a.mvk and x.csv need not exist, because the usage has to be refused before a
    // file is opened. The same holds for the empty dallas-residence.mvk written here: it is no
    // valid project, yet the complaint must be that two inputs with the same base name would write
    // one PDF.
    const Case cases[] = {
        {"--bogus", "", "unknown option --bogus"},
        {"--bogus=1 show " + example, "", "unknown option --bogus"},
        {"frobnicate", "", "unknown command \"frobnicate\""},
        {"show --bogus " + example, "show", "unknown option --bogus"},
        {"new --bogus x.mvk", "new", "unknown option --bogus"},
        {"resave --bogus a.mvk b.mvk", "resave", "unknown option --bogus"},
        {"charts --bogus", "charts", "unknown option --bogus"},
        {"charts import --bogus em_pti2 x.csv --out .", "charts import", "unknown option --bogus"},
        {"charts plot --bogus em_pti2 --out x.svg", "charts plot", "unknown option --bogus"},
        {"soil --bogus=2 " + example, "soil", "unknown option --bogus"},
        {"analyze " + example + " --bogus", "analyze", "unknown option --bogus"},
        {"design -x " + example, "design", "unknown option -x"},
        {"report --bogus " + example, "report", "unknown option --bogus"},
        {"sweep --bogus" + vary + example, "sweep", "unknown option --bogus"},
        {"soil " + example + " " + example, "soil", "unexpected argument .*dallas-residence.mvk\""},
        {"analyze", "analyze", "FILE is required"},
        {"report " + example + " --out", "report", "--out needs a value"},
        {"report --sections 0 " + example, "report", "--sections takes section numbers 1..8 .*\"0\""},
        {"report --sections 1-3 " + example, "report", "--sections takes .*\"1-3\""},
        {"report --sections 1,9 " + example, "report", "--sections takes .*\"1,9\""},
        {"report --sections '' " + example, "report", "--sections takes .*\"\""},
        {"report --font '' " + example, "report", "--font needs a font name"},
        {"report --out a.pdf " + example + " " + example, "report", "--out names the PDF of one FILE"},
        {"report --out a.pdf --out-dir . " + example, "report", "--out excludes --out-dir"},
        {"report --out-dir . " + example + " '" + Put("dallas-residence.mvk", "") + "'", "report",
         "\".*\" and \".*\" would both write dallas-residence.pdf into --out-dir"},
        {"report -", "report", "a project from standard input \\('-'\\) needs --out"},
        {"analyze --json --csv " + example, "analyze", "--json excludes --csv"},
        {"sweep" + vary + "--csv --json " + example, "sweep", "--csv excludes --json"},
        {"sweep " + example, "sweep", "name at least one --vary"},
        {"sweep --jobs 0" + vary + example, "sweep", "--jobs needs a whole number of at least 1"},
        {"sweep --plot a.svg" + vary + example + " " + example, "sweep", "--plot draws the sweep of one project"},
        {"charts import nosuchkind x.csv --out .", "charts import", "unknown chart table kind \"nosuchkind\""},
        {"charts plot nosuchkind --out x.svg", "charts plot", "unknown chart table kind \"nosuchkind\""},
        {"help --json", "help", "name one command"},
        // A single-value option given twice is refused whichever command has it.
        {"charts --folder a --folder b", "charts", "--folder given twice"},
        {"report --font A --font B " + example, "report", "--font given twice"},
        {"report --out a.pdf --out=b.pdf " + example, "report", "--out given twice"},
        {"sweep --jobs 2 --jobs 3" + vary + example, "sweep", "--jobs given twice"},
        {"sweep --plot a.svg --plot b.svg" + vary + example, "sweep", "--plot given twice"},
        {"sweep --seed 1 --seed=2 --samples 3" + vary + example, "sweep", "--seed given twice"},
        {"charts import em_pti2 x.csv --out . --out .", "charts import", "--out given twice"},
        // Standard input can be read once.
        {"analyze - " + example + " -", "analyze", "'-' \\(standard input\\) may be given once"},
        {"sweep" + vary + "- -", "sweep", "'-' \\(standard input\\) may be given once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // With an empty standard input, a case that names '-' cannot wait for a terminal if the
        // command starts reading after all.
        const CliRun r = Cli(c.args + " </dev/null");
        const std::string name = std::string("morvik-cli") + (*c.command ? " " : "") + c.command;
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        // regex_match has to cover all of stderr, and a dot does not match a line end, so exactly
        // two lines can pass. For show they are "morvik-cli show: unknown option --bogus" and "Try
        // 'morvik-cli show --help'."; for the program itself the command is left out of both.
        EXPECT_TRUE(std::regex_match(r.err, std::regex(name + ": " + c.reason + ".*\nTry '" + name + " --help'\\.\n")))
            << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "a.pdf"));
    EXPECT_FALSE(fs::exists(dir / "dallas-residence.pdf"));
}

// A repeated flag is the same as one; only options with a value are refused twice.
TEST_F(CliProjectTest, RepeatedFlagsAreOne)
{
    const std::string example = "'" + Example("dallas-residence.mvk") + "'";
    // The single flag supplies the expected text, so the test does not depend on the numbers in
    // the summary.
    const CliRun once = Cli("analyze --summary " + example), twice = Cli("analyze --summary --summary " + example);
    EXPECT_EQ(twice.code, 0) << twice.err;
    EXPECT_EQ(twice.out, once.out);
}

// Every command that reads projects reads one from standard input for "-",
// under the reader's own limits, and "--" ends the options: a file named
// "-x.mvk" after it is a file.
TEST_F(CliProjectTest, StandardInputAndTheEndOfOptions)
{
    const std::string example = Example("dallas-residence.mvk");
    const std::string in = " <'" + example + "'";
    struct Case {
        std::string args;
        int code;
        const char* out;  // part of stdout
        const char* err;  // part of stderr ("" = must be empty)
    };
    // Output names standard input as "-" wherever a path would stand. After "--" a lone "-" still
    // means standard input, while -x.mvk becomes a file; without "--" that name is refused as an
    // unknown option. The long line has 70000 characters, over the limit of 65536.
    const Case cases[] = {
        {"show -" + in, 0, "-: project file, MORVIK 1.5 layout\n", ""},
        {"soil -" + in, 0, "Soil parameters of - (English units)", ""},
        {"analyze --summary -" + in, 0, "-: Swell (edge lift): Ym at slab edge 9.45 cm", ""},
        {"analyze --csv -- -" + in, 0, "\n-,Swell,", ""},
        {"design --csv -" + in, 0, "\n-,\"Residence at 4127 Belmont Avenue", ""},
        {"sweep --vary Thornthwaite=0 -" + in, 0, "\n-,0,Swell,", ""},
        {"resave - '" + (dir / "copy.mvk").string() + "'" + in, 0, "", ""},
        {"analyze --summary - </dev/null", 2, "", "morvik-cli: -: Invalid file format"},
        {"soil - </dev/null", 2, "", "morvik-cli: -: Invalid file format"},
        // A line far longer than any of a project is refused before the rest is read.
        {"show - <'" + Put("long.txt", "MORVIK 1.5\r\n" + std::string(70000, 'a')) + "'", 2, "",
         "morvik-cli: -: Invalid file format: line 2 is longer than 65536 bytes"},
        {"analyze --summary -- -x.mvk", 0, "-x.mvk: Swell (edge lift)", ""},
        {"show -- -x.mvk", 0, "-x.mvk: project file", ""},
        {"sweep --vary Thornthwaite=0 -- -x.mvk", 0, "\n-x.mvk,0,Swell,", ""},
        {"analyze --summary -x.mvk", 2, "", "morvik-cli analyze: unknown option -x.mvk"},
    };
    // The file must be named without a folder, or its path would not begin with a dash, so the
    // commands have to run inside the scratch folder. The loop uses EXPECT only: an ASSERT would
    // leave the test before the old folder is restored, and TearDown would then delete the current
    // one.
    const fs::path home = fs::current_path();
    fs::copy_file(example, dir / "-x.mvk");
    fs::current_path(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        if (*c.err == '\0') {
            EXPECT_EQ(r.err, "");
        } else {
            // rfind with position 0 can match only at the start, which makes this a test of how
            // the text begins.
            EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        }
    }
    fs::current_path(home);
    EXPECT_EQ(Slurp(dir / "copy.mvk"), Slurp(example));

    // Standard input that is a pipe, as from another program.
    const std::string fifo = (dir / "pipe").string();
    // A pipe has no size to ask for and cannot be read twice or rewound, unlike the redirected
    // file in the cases above.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening the pipe for writing blocks until a reader opens it, so cat has to run in the
    // background; the redirection in the next command is that reader.
    ASSERT_EQ(std::system(("cat '" + example + "' >'" + fifo + "' &").c_str()), 0);
    const CliRun piped = Cli("analyze --summary - <'" + fifo + "'");
    EXPECT_EQ(piped.code, 0) << piped.err;
    EXPECT_EQ(piped.out.rfind("-: Swell (edge lift): Ym at slab edge 9.45 cm", 0), 0u) << piped.out;
}

// The file errors of every command that reads projects are one line, and
// each command's --help ends with its own exit codes.
TEST_F(CliProjectTest, OneFileErrorLineAndOwnExitCodes)
{
    const std::string missing = (dir / "missing.mvk").string();
    // sweep gets a --vary because without one it would fail on its usage and never look for the
    // file.
    for (const std::string command : {"design", "sweep --vary Thornthwaite=0", "report"}) {
        SCOPED_TRACE(command);
        const CliRun r = Cli(command + " '" + missing + "'");
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(WithoutWarnings(r.err), "morvik-cli: " + missing + ": File not found (error 53)\n");
    }
    // A project that fails an input rule is named on stderr in every form of
    // analyze (the text on stdout stays as it was) and by design and soil.
    std::string project = Slurp(Example("dallas-residence.mvk"));
    const size_t depth = project.find("\r\n 9 \r\n");  // the depth to constant suction, its one 9
    ASSERT_NE(depth, std::string::npos);
    // The pattern is 7 characters long, two for each CR LF and three for " 9 ". The result is
    // still a well-formed file that is read without error; the rule alone stops it, so the
    // commands must end with 1 and not 2.
    project.replace(depth, 7, "\r\n 0 \r\n");
    const std::string bad = Put("bad.mvk", project);
    for (const std::string command : {"analyze", "analyze --summary", "analyze --csv", "analyze --json", "design",
                                      "soil"}) {
        SCOPED_TRACE(command);
        const CliRun r = Cli(command + " '" + bad + "'");
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err.rfind("morvik-cli: " + bad + ": Input Error! rule 17: Depth to constant suction", 0), 0u)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The text form also reports the rule on stdout, in its own wording with a parenthesis,
        // while stderr has the same line as the other forms.
        if (command == "analyze") {
            EXPECT_NE(r.out.find("Input Error! (rule 17"), std::string::npos) << r.out;
        }
    }
    // A malformed chart table is listed in its place and named on stderr.
    fs::create_directories(dir / "charts");
    Put("charts/em_pti2.csv", "garbage\n");
    const CliRun charts = Cli("charts --folder '" + (dir / "charts").string() + "'");
    EXPECT_EQ(charts.code, 1);
    EXPECT_NE(charts.out.find("ERROR, not used: "), std::string::npos) << charts.out;
    EXPECT_EQ(charts.err.rfind("morvik-cli: " + (dir / "charts" / "em_pti2.csv").string() + ":1: ", 0), 0u)
        << charts.err;

    for (const char* command : {"show", "new", "resave", "charts", "charts import", "charts plot", "soil", "analyze",
                                "design", "report", "sweep"}) {
        SCOPED_TRACE(command);
        const CliRun r = Cli(std::string(command) + " --help");
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out.rfind(std::string("Usage: morvik-cli ") + command + " ", 0), 0u) << r.out;
        // The last occurrence is taken, and it has to start a line. Everything after it is
        // compared with the closing sentence, so no text may follow the exit codes.
        const size_t codes = r.out.rfind("\nExit codes: 0 ");
        ASSERT_NE(codes, std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("'morvik-cli COMMAND --help'"), std::string::npos) << "the program's footer";
        std::string tail = r.out.substr(codes + 1);
        // The help text may be wrapped at any space, so line ends are turned into spaces before
        // the comparison. The final line end becomes the space that closes the expected sentence.
        std::replace(tail.begin(), tail.end(), '\n', ' ');
        const std::string last = "; 2 a usage error or a file that cannot be read or written. ";
        // Guards the subtraction below: with a shorter tail the unsigned difference would wrap
        // around and substr would throw.
        ASSERT_GE(tail.size(), last.size());
        EXPECT_EQ(tail.substr(tail.size() - last.size()), last) << r.out;
    }
}
