// `morvik-cli report` run as a program: the PDF of every bundled example
// (pages counted by pdfinfo, text read by pdftotext), the section choices,
// and the failures that must leave no PDF behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "analysis/runanalysis.h"
#include "cli_run.h"
#include "model/projectfile.h"
#include "profiles/lookuplib.h"
#include "report/sections/reportframe.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;

// Output of a shell command line.
std::string Capture(const std::string& command) {
    // Stdout only: the redirection appended below drops stderr, and the exit status from pclose is
    // not returned. A pipe that cannot be opened gives the empty string, the same as a command
    // that prints nothing.
    std::string out;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    pclose(pipe);
    return out;
}

// Reads the number after "Pages:" in pdfinfo's output. The offset 6 is the length of that label,
// and std::stoi skips the blanks that follow it. A PDF that pdfinfo cannot read yields -1, which
// matches no page count expected here.
int PdfPages(const fs::path& pdf) {
    const std::string info = Capture("pdfinfo '" + pdf.string() + "'");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// -layout keeps words of one printed line on one text line, which the tests need when they cut out
// a line or search for a title of several words. The final "-" sends the text to stdout for
// Capture.
std::string PdfText(const fs::path& pdf) { return Capture("pdftotext -layout '" + pdf.string() + "' -"); }

// A scratch folder with copies of the examples, removed afterwards.
class CliReport : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef MORVIK_CLI_REPORT
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so no scratch folder
        // is made in such a build.
        GTEST_SKIP() << "morvik-cli was built without the report command (no Qt Gui)";
#endif
        // Process id and test name together keep tests that run at the same time in separate
        // processes out of each other's folder.
        dir_ = fs::temp_directory_path() / ("morvik-report-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an interrupted run could carry this name;
        // its files would upset the checks for absent PDFs.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The tests work on copies because a report without --out or --out-dir is written beside
        // its project, which would otherwise be the source tree.
        for (const auto& e : fs::directory_iterator(fs::path(MORVIK_SOURCE_DIR) / "examples"))
            if (e.path().extension() == ".mvk") fs::copy_file(e.path(), dir_ / e.path().filename());
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(CliReport, EveryExampleEntireReport) {
    if (Capture("command -v pdfinfo pdftotext").empty()) GTEST_SKIP() << "poppler-utils missing";
    const LookupLibrary lib = LoadChartLibrary(MORVIK_BIN_DIR);
    int seen = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
        // The loop itself adds PDFs to the folder it walks, so whatever is not a project has to be
        // passed over.
        if (e.path().extension() != ".mvk") continue;
        ++seen;
        SCOPED_TRACE(e.path().filename().string());
        const CliRun run = RunCli("report --entire '" + e.path().string() + "'");
        EXPECT_EQ(run.exitCode, 0);
        // Without --out the PDF takes the project's path with the extension exchanged: a.mvk gives
        // a.pdf in the same folder.
        const fs::path pdf = fs::path(e.path()).replace_extension(".pdf");
        ASSERT_TRUE(fs::exists(pdf));

        // The page total of the same analysis, counted as the print command counts.
        auto p = std::make_unique<Project>();
        MessageSink sink;
        ASSERT_FALSE(ReadProjectFile(e.path().string(), SectionWhole, *p, sink).error);
        ASSERT_TRUE(PerformAnalysis(*p, lib).Completed());
        // One flag for each of the eight report sections; all on corresponds to --entire.
        const SectionFlags all{true, true, true, true, true, true, true, true};
        const int total = CountReportPages(all, p->LastPoint);
        // The expected total comes from analysing the project again in this process, so an example
        // may change its depth or number of points without a page count to update here.
        EXPECT_EQ(PdfPages(pdf), total);
        EXPECT_NE(run.out.find(std::to_string(total) + " pages"), std::string::npos) << run.out;

        const std::string text = PdfText(pdf);
        // The heading of the first section depends on the direction of movement stored in the
        // project, so the expected word is chosen from the project that was read.
        const std::string word = p->IsSwell == 1 ? "SWELL CALCULATION" : "SHRINK CALCULATION";
        for (const std::string& title :
             {word, std::string("SUCTION PROFILES"), std::string("LAYER GEOTECHNICAL PROPERTIES"),
              std::string("SUMMARY OF INPUT DATA - Soil Properties"),
              std::string("SUMMARY OF INPUT DATA - Suction at Edge of Slab"), std::string("SUMMARY OF INPUT DATA - Em"),
              std::string("Suction Profiles"), std::string("INITIAL SUCTION PROFILES"),
              std::string("FINAL SUCTION PROFILES"), std::string("PTI DESIGN PARAMETERS"),
              std::string("Centre lift"), std::string("Edge lift"), std::string("Page 1 of " + std::to_string(total)),
              std::string("Page " + std::to_string(total) + " of " + std::to_string(total))})
            EXPECT_NE(text.find(title), std::string::npos) << title;
        // The label of the movement line also follows IsSwell. The value itself is not compared,
        // only that the line gives it in both units.
        const std::string ym = p->IsSwell == 1 ? "Ym Edge (Swell) =" : "Ym Center (Shrink) =";
        const size_t at = text.find(ym);
        ASSERT_NE(at, std::string::npos);
        // Cuts from the label to the end of its line, so that units printed elsewhere in the
        // report cannot satisfy the two checks below. If no newline follows, substr stops at the
        // end of the text.
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_NE(line.find("inches"), std::string::npos) << line;
        EXPECT_NE(line.find("centimeters )"), std::string::npos) << line;
    }
    // With no example found the loop would check nothing and the test would pass; this makes an
    // empty folder a failure.
    EXPECT_GT(seen, 0);
}

TEST_F(CliReport, SectionsOutputAndFailures) {
    if (Capture("command -v pdfinfo").empty()) GTEST_SKIP() << "poppler-utils missing";
    const std::string dallas = (dir_ / "dallas-residence.mvk").string();
    const fs::path out = dir_ / "chosen.pdf";

    // --default reads the desktop program's default-report flags; without
    // settings it prints sections 1 to 4 (6 pages).
    const fs::path config = dir_ / "config";
    // The value is copied into savedConfig at once because setenv may invalidate the pointer
    // getenv returned. After that oldConfig serves only to tell whether the variable was set.
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // The config folder does not exist yet, so this run shows the choice made without settings. No
    // --force is needed as chosen.pdf is not there; the later runs that write over it must pass
    // --force.
    CliRun run = RunCli("report '" + dallas + "' --out '" + out.string() + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(PdfPages(out), 6);
    fs::create_directories(config / "Taldor");
    {
        // The inner block closes the stream, so the settings are on disk before the next run reads
        // them.
        std::ofstream conf(config / "Taldor" / "morvik.conf");
        // Two of the seven flags are on, drIS and drSP. Some values have a blank after the equals
        // sign, so the page count below also depends on such values being read as numbers.
        conf << "[Program%20Data]\ndrShSw=0\ndrSPG= 0\ndrGP=0\ndrIS= 1\ndrSP=1\ndrISP=0\ndrFSP=0\n";
    }
    run = RunCli("report '" + dallas + "' --default --force --out '" + out.string() + "'");
    EXPECT_EQ(run.exitCode, 0);
    auto p = std::make_unique<Project>();
    MessageSink sink;
    ASSERT_FALSE(ReadProjectFile(dallas, SectionWhole, *p, sink).error);
    ASSERT_TRUE(PerformAnalysis(*p, LoadChartLibrary(MORVIK_BIN_DIR)).Completed());
    // Three fixed pages plus those of a table whose length depends on the analysis. TablePages is
    // given LastPoint + 1, so the expectation follows the points of this project.
    EXPECT_EQ(PdfPages(out), 3 + TablePages(p->LastPoint + 1));
    // savedConfig is empty both for an unset and for an empty variable, so oldConfig decides
    // between setting it back and removing it. The runs after this one no longer see the test's
    // settings.
    if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");

    // --sections in the table's numbering: shrink/swell, graph, geotechnical.
    run = RunCli("report '" + dallas + "' --sections 1,2,3 --force --out '" + out.string() + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(PdfPages(out), 3);
    // Every run so far named its output with --out, so a PDF beside the project would mean that
    // the option was ignored or that a second copy was written.
    EXPECT_FALSE(fs::exists(dir_ / "dallas-residence.pdf"));
    run = RunCli("report '" + dallas + "' --sections 4 --force --out '" + out.string() + "'");
    // One section may fill several pages: section 4 alone takes three, and the footer counts the
    // pages printed, not those of the entire report.
    EXPECT_EQ(PdfPages(out), 3);
    EXPECT_NE(PdfText(out).find("Page 3 of 3"), std::string::npos);
    // Section 8, the design parameters, prints right after the shrink/swell section.
    run = RunCli("report '" + dallas + "' --sections 8,2,1 --force --out '" + out.string() + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(PdfPages(out), 3);
    {
        const std::string text = PdfText(out);
        // Positions in the extracted text stand for the order of printing. The sections were asked
        // for as 8,2,1, yet the expected order is 1, 8, 2, so the order on the command line must
        // not matter.
        const size_t shrinkSwell = text.find("SWELL CALCULATION"), design = text.find("PTI DESIGN PARAMETERS"),
                     graph = text.find("SUCTION PROFILES");
        // A missing title gives npos, the largest size_t, which would count as being after any
        // real position; the title has to be found before it is compared.
        ASSERT_NE(design, std::string::npos);
        EXPECT_LT(shrinkSwell, design);
        EXPECT_LT(design, graph);
        EXPECT_NE(text.find("this project"), std::string::npos);
        EXPECT_NE(text.find("Default Dry Design Envelope"), std::string::npos);
    }

    struct Case {
        // The name appears only in the failure trace; args is what follows "report" on the command
        // line.
        const char* name;
        std::string args;
        int exitCode;
    } cases[] = {
        {"section out of range", "'" + dallas + "' --sections 1,9", 2},
        {"two ranges", "'" + dallas + "' --entire --default", 2},
        {"--out with two files", "'" + dallas + "' '" + dallas + "' --out x.pdf", 2},
        {"unknown option", "'" + dallas + "' --colour", 2},
        {"no file", "--entire", 2},
        {"missing file", "'" + (dir_ / "none.mvk").string() + "'", 2},
        {"unwritable output", "'" + dallas + "' --out '" + (dir_ / "no-folder" / "r.pdf").string() + "'", 2},
    };
    // All these cases expect exit code 2, whether the options are wrong or a file cannot be read
    // or written. Code 1, further down, is for a project that was read but fails its input rules.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunCli("report " + c.args).exitCode, c.exitCode);
    }
    // No earlier run was due to create this PDF, so its presence would mean that one of the
    // refused command lines painted after all.
    EXPECT_FALSE(fs::exists(dir_ / "dallas-residence.pdf"));
    // A missing output folder is an error and is not created on the way.
    EXPECT_FALSE(fs::exists(dir_ / "no-folder"));

    // A project that fails an input rule writes no PDF, even over an old one.
    const fs::path bad = dir_ / "bad.mvk";
    {
        // Reads the project afresh, since p still holds the results of the analysis above, and
        // then spoils one layer: a liquid limit of 10 with a plastic limit of 30.
        ASSERT_FALSE(ReadProjectFile(dallas, SectionWhole, *p, sink).error);
        p->Layers[0].LL = 10, p->Layers[0].PL = 30;  // plastic limit above liquid limit
        ASSERT_FALSE(WriteProjectFile(bad.string(), SectionWhole, *p));
    }
    run = RunCli("report '" + bad.string() + "' '" + dallas + "'");
    // The bad project comes first on the command line, so the PDF of the second one shows that the
    // run goes on after a failure while the exit code still reports it.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir_ / "bad.pdf"));
    EXPECT_TRUE(fs::exists(dir_ / "dallas-residence.pdf"));  // the sound file still gets its report
}

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened reads
// as the empty string, so comparing with known text also proves that the file is still there.
std::string Slurp(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Sorted because directory_iterator gives no fixed order, and two listings are compared with ==.
// Only names directly in the folder are listed; contents need Slurp.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

// The PDF never takes the place of what the user owns: the project read, a
// file that exists (without --force), a pipe, a read-only file. Nothing there
// changes and no other file appears.
TEST_F(CliReport, ThePdfReplacesNothingItMustNot) {
    const fs::path dallas = dir_ / "dallas-residence.mvk";
    const std::string project = Slurp(dallas);
    fs::copy_file(dallas, dir_ / "proj.pdf");  // a project under a PDF's name
    // The temporary stream is destroyed at the end of the statement, so the text is written out
    // before any command looks at the file.
    std::ofstream(dir_ / "old.pdf") << "old";
    std::ofstream(dir_ / "readonly.pdf") << "old";
    // The permissions come after the writing, because a file already marked 0444 could not
    // normally be opened for it.
    fs::permissions(dir_ / "readonly.pdf", fs::perms(0444));
    // Opening a pipe for writing blocks until someone reads from it, and nobody does here. The
    // command has to notice the file type before it opens the path, or the test would hang.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.pdf").c_str(), 0644), 0);
    // Single quotes keep blanks and special characters in a path from being split or expanded by
    // the shell.
    auto q = [](const fs::path& p) { return "'" + p.string() + "'"; };
    struct Case {
        std::string args;
        const char* says;
    };
    // Most refusals are tried with --force or both ways, to show that it lifts only the "already
    // exists" one. For proj.pdf no --out is needed: exchanging its extension for .pdf gives the
    // project's own path.
    const Case cases[] = {
        {"--out " + q(dallas) + " " + q(dallas), "must end in .pdf"},
        {"--force --out " + q(dallas) + " " + q(dallas), "must end in .pdf"},
        {q(dir_ / "proj.pdf"), "a file this command reads"},
        {"--force " + q(dir_ / "proj.pdf"), "a file this command reads"},
        {"--out " + q(dir_ / "old.pdf") + " " + q(dallas), "already exists; use --force"},
        {"--out " + q(dir_ / "pipe.pdf") + " " + q(dallas), "is not a regular file"},
        {"--force --out " + q(dir_ / "pipe.pdf") + " " + q(dallas), "is not a regular file"},
        {"--force --out " + q(dir_ / "readonly.pdf") + " " + q(dallas), "is read-only"},
    };
    // Taken after all the files above are in place, so any name added or lost later is the work of
    // the commands.
    const std::vector<std::string> before = Names(dir_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun run = RunCli("report " + c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // A refused run lists no PDF on stdout; the reason goes to stderr alone.
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(Names(dir_), before);
    EXPECT_EQ(Slurp(dallas), project);
    EXPECT_EQ(Slurp(dir_ / "proj.pdf"), project);
    EXPECT_EQ(Slurp(dir_ / "old.pdf"), "old");
    EXPECT_EQ(Slurp(dir_ / "readonly.pdf"), "old");
    EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.pdf"));

    // The counterpart to the refusals: an ordinary writable file is replaced once --force is
    // given, and the new content starts with the PDF signature.
    const CliRun run = RunCli("report --force --out " + q(dir_ / "old.pdf") + " " + q(dallas));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Slurp(dir_ / "old.pdf").substr(0, 5), "%PDF-");
}

// A write that fails halfway (here the file-size limit, as a full disk
// fails it) gives exit code 2 and no PDF, not a truncated one; an older PDF
// stays as it was.
TEST_F(CliReport, AFailedWriteLeavesNoPdf) {
    const std::string dallas = (dir_ / "dallas-residence.mvk").string();
    std::ofstream(dir_ / "old.pdf") << "old";
    const std::vector<std::string> before = Names(dir_);
    // The two names cover a target that does not exist and one that does; in the second case the
    // old content must survive although --force is given.
    for (const char* name : {"new.pdf", "old.pdf"}) {
        SCOPED_TRACE(name);
        // The parentheses confine the limit to a subshell, and exec puts morvik-cli in its place,
        // so the exit status is the program's own. 2>&1 brings the error message into the pipe
        // that is read below.
        const std::string cmd = "(ulimit -f 16; exec '" + std::string(MORVIK_BIN_DIR) + "/morvik-cli' report --force --out '" +
                                (dir_ / name).string() + "' '" + dallas + "') 2>&1";
        std::string out;
        // Capture does not serve here: it throws away stderr and the exit status, and this test
        // needs both.
        FILE* pipe = popen(cmd.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
        const int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << out;
        // Writing past the file-size limit raises SIGXFSZ, which by default ends the process. Exit
        // code 2 therefore also shows that the command outlived the signal and reported the
        // failure itself.
        EXPECT_EQ(WEXITSTATUS(status), 2) << out;
        EXPECT_NE(out.find("cannot write: Disk full"), std::string::npos) << out;
        // The success line with the page total must not be printed for a PDF that was not
        // completed.
        EXPECT_EQ(out.find("pages"), std::string::npos) << out;
    }
    // The same names as before means neither a new.pdf nor a temporary file was left behind.
    EXPECT_EQ(Names(dir_), before);
    EXPECT_EQ(Slurp(dir_ / "old.pdf"), "old");
}

// ---- every page legible: the word boxes of the PDF ----

struct WordBox {
    // Edges in PDF points, 72 to the inch, in the same coordinates as the width and height of the
    // page.
    double xMin, yMin, xMax, yMax;
    std::string text;
};

struct PdfPage {
    double width = 0, height = 0;
    std::vector<WordBox> words;
};

// The blank before the name and the =" after it make the whole name match. The value starts
// name.size() + 3 further on, 7 characters for xMin, and std::stod stops at the closing quote. A
// missing attribute gives -1, which as xMin or yMin lies outside the margin and so shows up as a
// fault.
double Attribute(const std::string& tag, const std::string& name) {
    const size_t at = tag.find(" " + name + "=\"");
    return at == std::string::npos ? -1 : std::stod(tag.substr(at + name.size() + 3));
}

// The words of every page with their boxes, as pdftotext -bbox reads them.
std::vector<PdfPage> PdfWords(const fs::path& pdf) {
    const std::string html = Capture("pdftotext -bbox '" + pdf.string() + "' -");
    std::vector<PdfPage> pages;
    size_t at = 0;
    // Walks from tag to tag. Each page tag opens a new entry and each word tag adds to the last
    // one, so words belong to the page they follow; all other tags are skipped.
    while ((at = html.find('<', at)) != std::string::npos) {
        const size_t end = html.find('>', at);
        if (end == std::string::npos) break;
        const std::string tag = html.substr(at, end - at + 1);
        if (tag.rfind("<page ", 0) == 0) {
            pages.push_back({Attribute(tag, "width"), Attribute(tag, "height"), {}});
        } else if (tag.rfind("<word ", 0) == 0 && !pages.empty()) {
            // The word's text lies between the end of its opening tag and </word>. It is kept as
            // it stands in the HTML and serves only to name the word in a fault.
            const size_t close = html.find("</word>", end);
            pages.back().words.push_back({Attribute(tag, "xMin"), Attribute(tag, "yMin"), Attribute(tag, "xMax"),
                                          Attribute(tag, "yMax"), html.substr(end + 1, close - end - 1)});
        }
        at = end + 1;
    }
    return pages;
}

// Words that overlap another word of their page, or that leave the
// printable area (a quarter inch inside the paper's edges); boxes may touch
// within a tenth of a point.
std::vector<std::string> PdfFaults(const fs::path& pdf) {
    std::vector<std::string> faults;
    // A quarter inch is 18 points, and half a point is allowed for rounding, so on a page 612
    // points wide a word may reach from 17.5 to 594.5.
    constexpr double kTouch = 0.1, kMargin = 18 - 0.5;
    const std::vector<PdfPage> pages = PdfWords(pdf);
    // An unreadable PDF has no words to complain about; without this entry it would pass as
    // faultless.
    if (pages.empty()) faults.push_back("no pages read");
    for (size_t n = 0; n < pages.size(); ++n) {
        const PdfPage& page = pages[n];
        const std::string where = "page " + std::to_string(n + 1) + ": ";
        for (size_t a = 0; a < page.words.size(); ++a) {
            const WordBox& A = page.words[a];
            if (A.xMin < kMargin || A.yMin < kMargin || A.xMax > page.width - kMargin ||
                A.yMax > page.height - kMargin)
                faults.push_back(where + "off the page: " + A.text);
            // Starting at a + 1 compares each pair once and no word with itself.
            for (size_t b = a + 1; b < page.words.size(); ++b) {
                const WordBox& B = page.words[b];
                // Two boxes are apart when one ends before the other begins on at least one axis.
                // With the tolerance, an A ending at 100.05 still counts as clear of a B starting
                // at 100, while one ending at 100.2 does not unless they are apart vertically.
                const bool apart = A.xMax <= B.xMin + kTouch || B.xMax <= A.xMin + kTouch ||
                                   A.yMax <= B.yMin + kTouch || B.yMax <= A.yMin + kTouch;
                if (!apart) faults.push_back(where + "\"" + A.text + "\" on \"" + B.text + "\"");
            }
        }
    }
    return faults;
}

// Adds whole words until the length is reached and cuts the excess: "2026-0412-" to 15 characters
// gives "2026-0412-2026-". The word must not be empty, or the loop would never end.
std::string Repeated(const std::string& word, size_t length) {
    std::string s;
    while (s.size() < length) s += word;
    return s.substr(0, length);
}

TEST_F(CliReport, EveryPageLegibleInColourAndGrey) {
    if (Capture("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils missing";
    std::vector<fs::path> projects;
    for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().extension() == ".mvk") projects.push_back(e.path());
    // The folder's order is not fixed; sorting gives the same sequence of runs and traces each
    // time.
    std::sort(projects.begin(), projects.end());

    auto p = std::make_unique<Project>();
    MessageSink sink;
    const fs::path dallas = dir_ / "dallas-residence.mvk";
    // Long texts: every general-information text and layer description 120
    // characters, in a folder whose path makes the file's 207 characters.
    {
        ASSERT_FALSE(ReadProjectFile(dallas.string(), SectionWhole, *p, sink).error);
        for (std::string* field : {&p->ProjName, &p->ProjEng, &p->ProjDate, &p->ProjGeoRep, &p->ProjGeoNum,
                                   &p->ProjGeoDate})
            *field = Repeated("Geotechnical Engineers Ltd ", 120);
        p->ProjNum = Repeated("2026-0412-", 120);
        for (int i = 0; i < p->LayerCount; ++i)
            p->Layers[i].LayerDesc = Repeated("Stiff dark grey fissured CLAY with gravel, ", 120);
        // The file name with its slash takes 15 characters, so the folder has to reach 192. Each
        // step adds a name and a slash: from 60 characters, 50 x's give 111, 50 more give 162, and
        // the last 29 give 192. The limit of 61 ensures that a full step leaves at least 11
        // characters for the last name.
        fs::path folder = dir_;
        const size_t name = std::string("/long-texts.mvk").size();
        while (folder.string().size() + name < 207) {
            const size_t remaining = 207 - name - folder.string().size();
            folder /= Repeated("x", remaining > 61 ? 50 : remaining - 1);
        }
        fs::create_directories(folder);
        const fs::path file = folder / "long-texts.mvk";
        // Also catches a scratch folder that is already too long for the path to come out at 207.
        ASSERT_EQ(file.string().size(), 207u);
        ASSERT_FALSE(WriteProjectFile(file.string(), SectionWhole, *p));
        projects.push_back(file);
    }
    // A deep metric profile: 5824 cm of soil, constant suction at 4990 cm.
    {
        ASSERT_FALSE(ReadProjectFile((dir_ / "metric-tree.mvk").string(), SectionWhole, *p, sink).error);
        p->LayerCount = 4;
        const double thick[4] = {2900, 5, 1919, 1000};
        // The layers end at 2900, 2905, 4824 and 5824 cm, so the profile has one very thin layer
        // between thick ones, and the depth of 4990 cm set below falls inside the last layer.
        for (int i = 0; i < 4; ++i) p->Layers[i].Thickness = thick[i];
        p->DepthEqSuction = 4990;
        const fs::path file = dir_ / "deep-profile.mvk";
        ASSERT_FALSE(WriteProjectFile(file.string(), SectionWhole, *p));
        projects.push_back(file);
    }
    // The same envelope before and after: Em is never chosen, and the
    // analysis shows its critical error (11) and goes on.
    {
        // Reads the file again because p still holds the metric project with its changed layers.
        ASSERT_FALSE(ReadProjectFile(dallas.string(), SectionWhole, *p, sink).error);
        p->FSuctionType = p->ISuctionType = ConstantEnvelope;
        const fs::path file = dir_ / "critical-error.mvk";
        ASSERT_FALSE(WriteProjectFile(file.string(), SectionWhole, *p));
        projects.push_back(file);
    }

    for (const fs::path& project : projects) {
        for (const bool mono : {false, true}) {
            SCOPED_TRACE(project.filename().string() + (mono ? ", grey" : ", colour"));
            // Each mode gets its own file name, so no run meets an existing PDF and --force is not
            // needed. The long-path project is also written to dir_ and not into its deep folder.
            const fs::path pdf = dir_ / (project.stem().string() + (mono ? "-grey.pdf" : ".pdf"));
            // The three name and revision texts are given so that the overlap check covers them
            // too.
            const CliRun run = RunCli("report --entire " + std::string(mono ? "--mono " : "") +
                                      "--prepared-by 'A. Engineer' --checked-by 'B. Checker' --revision 'Rev 2' '" +
                                      project.string() + "' --out '" + pdf.string() + "'");
            ASSERT_EQ(run.exitCode, 0) << run.err;
            // Each fault becomes a failure of its own and the loop goes on, so one run lists all
            // crowded words of all projects and modes.
            for (const std::string& fault : PdfFaults(pdf)) ADD_FAILURE() << fault;
        }
    }

    // The critical error is on page 1 and on stderr.
    const CliRun run = RunCli("report --sections 1 '" + (dir_ / "critical-error.mvk").string() + "' --out '" +
                              (dir_ / "ce.pdf").string() + "'");
    // The critical error counts as a message and not as a failed run: the exit code stays 0 and
    // the PDF is written.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("A critical error (11 ) occured."), std::string::npos) << run.err;
    const std::string text = PdfText(dir_ / "ce.pdf");
    EXPECT_NE(text.find("Messages"), std::string::npos);
    EXPECT_NE(text.find("A critical error (11 ) occured."), std::string::npos) << text;
    EXPECT_NE(text.find("Review all inputs and reanalyze"), std::string::npos);
}

// A morvik-cli copied away from its painting module still runs every other
// command; the commands that paint say what is missing and write nothing.
TEST_F(CliReport, WithoutThePaintingModule) {
    // The folder holds nothing but the executable, so a module looked for beside the program is
    // not found there.
    const fs::path solo = dir_ / "solo";
    fs::create_directories(solo);
    fs::copy_file(fs::path(MORVIK_BIN_DIR) / "morvik-cli", solo / "morvik-cli");
    const std::string cli = "'" + (solo / "morvik-cli").string() + "' ";
    const std::string dallas = "'" + (dir_ / "dallas-residence.mvk").string() + "'";
    struct Case {
        std::string args;
        int exitCode;
        const char* err;
    };
    // One command that does not paint and two that do. The sweep fails only on account of --plot,
    // and its message names that option.
    const Case cases[] = {
        {"analyze --summary " + dallas, 0, ""},
        {"report " + dallas, 2, "the painting module is missing"},
        {"sweep " + dallas + " --vary FDWSuction=2.5,3 --plot '" + (dir_ / "p.png").string() + "'", 2,
         "--plot needs the painting module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The shell prints the program's status as "exit N", since Capture does not return it. The
        // redirection Capture appends falls on the echo, so the program's stderr still arrives
        // through its own 2>&1.
        const std::string out = Capture(cli + c.args + " 2>&1; echo \"exit $?\"");
        EXPECT_NE(out.find("exit " + std::to_string(c.exitCode)), std::string::npos) << out;
        EXPECT_NE(out.find(c.err), std::string::npos) << out;
    }
    EXPECT_FALSE(fs::exists(dir_ / "dallas-residence.pdf"));
    EXPECT_FALSE(fs::exists(dir_ / "p.png"));
}

// --out-dir writes each project's PDF into one folder under the project
// file's name, by the same rules as beside the project: an existing PDF is
// kept without --force and replaced with it. A project from standard input
// goes to --out.
TEST_F(CliReport, OutDirTakesOnePdfPerProject) {
    const fs::path out = dir_ / "pdf";
    fs::create_directories(out);
    // An old PDF for the second project only, so that one run meets both a free and a taken name.
    std::ofstream(out / "metric-tree.pdf") << "old";
    const std::string files = "'" + (dir_ / "dallas-residence.mvk").string() + "' '" + (dir_ / "metric-tree.mvk").string() + "'";
    const std::string args = "report --sections 1 --out-dir '" + out.string() + "' " + files;

    CliRun run = RunCli(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("morvik-cli: " + (out / "metric-tree.pdf").string() + ": already exists; use --force to replace it\n"),
              std::string::npos) << run.err;
    // The whole of stdout is compared: the project with a free name is written and listed, the
    // refused one is not, and the exit code still tells of the refusal.
    EXPECT_EQ(run.out, (out / "dallas-residence.pdf").string() + ": 1 pages\n");
    EXPECT_EQ(Slurp(out / "metric-tree.pdf"), "old");

    // The second run meets two existing PDFs, the old text and the one written just before, and
    // replaces both.
    run = RunCli(args + " --force");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(PdfPages(out / "metric-tree.pdf"), 1);
    EXPECT_EQ(PdfPages(out / "dallas-residence.pdf"), 1);
    EXPECT_FALSE(fs::exists(dir_ / "dallas-residence.pdf"));  // nothing beside the projects

    // The folder must be there and be a folder.
    run = RunCli("report --out-dir '" + (dir_ / "none").string() + "' " + files);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "morvik-cli: " + (dir_ / "none").string() + ": Path not found: no such folder (error 76)\n");  // before the painting
    // A project file given as the folder: the path exists, so the message differs from the one for
    // a missing folder.
    run = RunCli("report --out-dir '" + (dir_ / "dallas-residence.mvk").string() + "' " + files);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("not a folder (error 75)"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "none"));

    // The "-" stands for the project that the shell feeds in from the file. Standard input has no
    // file name from which a PDF name could be formed, hence the explicit --out.
    run = RunCli("report --sections 1 --out '" + (out / "stdin.pdf").string() + "' - <'" +
                 (dir_ / "dallas-residence.mvk").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(PdfPages(out / "stdin.pdf"), 1);
}

}  // namespace
}  // namespace morvik
