// morvik-cli show / new / resave, run as a user runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct CliRun {
    int code;
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

class CliProjectTest : public testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("morvik-cli-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    CliRun Cli(const std::string& args)
    {
        std::string cmd = std::string("'") + MORVIK_BIN_DIR + "/morvik-cli' " + args + " >'" +
                          (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
        int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir / "out"), Slurp(dir / "err")};
    }
    std::string Put(const char* name, const std::string& bytes)
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    static std::string Example(const char* name)
    {
        return (fs::path(MORVIK_SOURCE_DIR) / "examples" / name).string();
    }
};

TEST_F(CliProjectTest, ShowListsEveryExample)
{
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
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 62);
    CliRun again = Cli("new '" + path + "'");
    EXPECT_EQ(again.code, 2);
    EXPECT_NE(again.err.find("already exists; use --force"), std::string::npos);
    EXPECT_EQ(Cli("new --force '" + path + "'").code, 0);

    for (const char* name : {"dallas-residence.mvk", "metric-tree.mvk", "measured-barrier.mvk"}) {
        SCOPED_TRACE(name);
        std::string out = (dir / name).string();
        CliRun r = Cli("resave '" + Example(name) + "' '" + out + "'");
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Slurp(out), Slurp(Example(name)));
        EXPECT_EQ(Cli("resave --force '" + Example(name) + "' '" + out + "'").code, 0);
    }
}

// new and resave replace no file without --force, whatever it is.
TEST_F(CliProjectTest, NothingIsReplacedWithoutForce)
{
    const std::string example = Example("dallas-residence.mvk");
    const std::string old = "not a project\r\n";
    std::string unreadable = Put("unreadable.mvk", old);
    fs::permissions(unreadable, fs::perms::none);
    std::string plain = Put("plain.mvk", old);
    fs::create_symlink("nowhere.mvk", dir / "dangling.mvk");
    for (const std::string& path : {unreadable, plain, (dir / "dangling.mvk").string()}) {
        SCOPED_TRACE(path);
        for (const std::string& cmd : {"new '" + path + "'", "resave '" + example + "' '" + path + "'"}) {
            CliRun r = Cli(cmd);
            EXPECT_EQ(r.code, 2);
            EXPECT_NE(r.err.find("already exists; use --force"), std::string::npos) << r.err;
        }
    }
    fs::permissions(unreadable, fs::perms(0600));
    EXPECT_EQ(Slurp(unreadable), old);
    EXPECT_FALSE(fs::exists(dir / "nowhere.mvk"));

    CliRun r = Cli("resave --force '" + example + "' '" + plain + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Slurp(plain), Slurp(example));

    // A read-only file is refused even so, and stays.
    std::string readOnly = Put("readonly.mvk", old);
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
    for (const std::string& out : {old, (dir / "new.mvk").string()}) {
        SCOPED_TRACE(out);
        std::string cmd = "(ulimit -f 0; exec '" + std::string(MORVIK_BIN_DIR) + "/morvik-cli' resave --force '" +
                          Example("dallas-residence.mvk") + "' '" + out + "') 2>&1";
        FILE* pipe = popen(cmd.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string err;
        char buf[512];
        for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) err.append(buf, n);
        int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    }
    EXPECT_EQ(Slurp(old), "old project\r\n");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"site.mvk"});
}

TEST_F(CliProjectTest, BrokenFilesGiveOneClearLineAndCode2)
{
    std::string good = Slurp(Example("dallas-residence.mvk"));
    std::string letters = good;
    letters.replace(letters.find("\r\n 64 \r\n"), 8, "\r\n6x4\r\nabc\r\n");  // LL line, then PL line
    fs::create_directory(dir / "folder.mvk");
    struct Case { const char* name; std::string path; const char* says; };
    const Case cases[] = {
        {"truncated", Put("cut.mvk", good.substr(0, good.size() / 2)), "Input past end of file"},
        {"wrong count", Put("count.mvk", "MORVIK 1.5\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n 1 \r\n 12 \r\n"),
         "line 10"},
        {"letters in a number line", Put("letters.mvk", letters), "line 14"},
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
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(CliProjectTest, HelpCommandGivesTheCommandsOwnHelp)
{
    const CliRun list = Cli("help");
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, Cli("--help").out);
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
    const Case cases[] = {
        {"help", "--help", 0, "analyze", ""},
        {"version", "--version", 0, "MORVIK 1.5", ""},
        {"show help", "show --help", 0, "FILE", ""},
        {"new help", "new --help", 0, "--force", ""},
        {"resave help", "resave --help", 0, "--force", ""},
        {"charts help", "charts --help", 0, "--folder", ""},
        {"soil help", "soil --help", 0, "--json", ""},
        {"analyze help", "analyze --help", 0, "--summary", ""},
        {"no command", "", 2, "", "Usage"},
        {"unknown command", "frobnicate", 2, "", "frobnicate"},
        {"unknown option of show", "show --json " + example, 2, "", "--json"},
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
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        if (*c.err == '\0') {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        }
    }
    EXPECT_FALSE(fs::exists(dir / "x.mv1"));
    EXPECT_FALSE(fs::exists(dir / "b.mv1"));
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(Slurp(existing), Slurp(Example("dallas-residence.mvk")));

    // The same missing file gets the same one line from every command that reads it.
    const std::string missing = (dir / "missing.mvk").string();
    const std::string line = "morvik-cli: " + missing + ": File not found (error 53)\n";
    for (const char* command : {"show", "soil", "analyze", "analyze --json", "resave"}) {
        SCOPED_TRACE(command);
        CliRun r = Cli(std::string(command) + " '" + missing + "'" +
                       (std::string(command) == "resave" ? " '" + fresh + "'" : ""));
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, line);
    }
}

}  // namespace
