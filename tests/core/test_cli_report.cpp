// `morvik-cli report` run as a program: the PDF of every bundled example
// (pages counted by pdfinfo, text read by pdftotext), the section choices,
// and the failures that must leave no PDF behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "analysis/lookuplib.h"
#include "analysis/runanalysis.h"
#include "cli_run.h"
#include "model/projectfile.h"
#include "report/sections/reportframe.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;

// Output of a shell command line.
std::string Capture(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    pclose(pipe);
    return out;
}

int PdfPages(const fs::path& pdf) {
    const std::string info = Capture("pdfinfo '" + pdf.string() + "'");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

std::string PdfText(const fs::path& pdf) { return Capture("pdftotext -layout '" + pdf.string() + "' -"); }

// A scratch folder with copies of the examples, removed afterwards.
class CliReport : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef MORVIK_CLI_REPORT
        GTEST_SKIP() << "morvik-cli was built without the report command (no Qt Gui)";
#endif
        dir_ = fs::temp_directory_path() / ("morvik-report-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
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
        if (e.path().extension() != ".mvk") continue;
        ++seen;
        SCOPED_TRACE(e.path().filename().string());
        const CliRun run = RunCli("report --entire '" + e.path().string() + "'");
        EXPECT_EQ(run.exitCode, 0);
        const fs::path pdf = fs::path(e.path()).replace_extension(".pdf");
        ASSERT_TRUE(fs::exists(pdf));

        // The page total of the same analysis, counted as the print command counts.
        auto p = std::make_unique<Project>();
        MessageSink sink;
        ASSERT_FALSE(ReadProjectFile(e.path().string(), SectionWhole, *p, sink).error);
        ASSERT_TRUE(PerformAnalysis(*p, lib).Completed());
        const SectionFlags all{true, true, true, true, true, true, true, true};
        const int total = CountReportPages(all, p->LastPoint);
        EXPECT_EQ(PdfPages(pdf), total);
        EXPECT_NE(run.out.find(std::to_string(total) + " pages"), std::string::npos) << run.out;

        const std::string text = PdfText(pdf);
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
        const std::string ym = p->IsSwell == 1 ? "Ym Edge (Swell) =" : "Ym Center (Shrink) =";
        const size_t at = text.find(ym);
        ASSERT_NE(at, std::string::npos);
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_NE(line.find("inches"), std::string::npos) << line;
        EXPECT_NE(line.find("centimeters )"), std::string::npos) << line;
    }
    EXPECT_GT(seen, 0);
}

TEST_F(CliReport, SectionsOutputAndFailures) {
    if (Capture("command -v pdfinfo").empty()) GTEST_SKIP() << "poppler-utils missing";
    const std::string dallas = (dir_ / "dallas-residence.mvk").string();
    const fs::path out = dir_ / "chosen.pdf";

    // --default reads the desktop program's default-report flags; without
    // settings it prints sections 1 to 4 (6 pages).
    const fs::path config = dir_ / "config";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    CliRun run = RunCli("report '" + dallas + "' --out '" + out.string() + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(PdfPages(out), 6);
    fs::create_directories(config / "Taldor");
    {
        std::ofstream conf(config / "Taldor" / "morvik.conf");
        conf << "[Program%20Data]\ndrShSw=0\ndrSPG= 0\ndrGP=0\ndrIS= 1\ndrSP=1\ndrISP=0\ndrFSP=0\n";
    }
    run = RunCli("report '" + dallas + "' --default --out '" + out.string() + "'");
    EXPECT_EQ(run.exitCode, 0);
    auto p = std::make_unique<Project>();
    MessageSink sink;
    ASSERT_FALSE(ReadProjectFile(dallas, SectionWhole, *p, sink).error);
    ASSERT_TRUE(PerformAnalysis(*p, LoadChartLibrary(MORVIK_BIN_DIR)).Completed());
    EXPECT_EQ(PdfPages(out), 3 + TablePages(p->LastPoint + 1));
    if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");

    // --sections in the table's numbering: shrink/swell, graph, geotechnical.
    run = RunCli("report '" + dallas + "' --sections 1,2,3 --out '" + out.string() + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(PdfPages(out), 3);
    EXPECT_FALSE(fs::exists(dir_ / "dallas-residence.pdf"));
    run = RunCli("report '" + dallas + "' --sections 4 --out '" + out.string() + "'");
    EXPECT_EQ(PdfPages(out), 3);
    EXPECT_NE(PdfText(out).find("Page 3 of 3"), std::string::npos);
    // Section 8, the design parameters, prints right after the shrink/swell section.
    run = RunCli("report '" + dallas + "' --sections 8,2,1 --out '" + out.string() + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(PdfPages(out), 3);
    {
        const std::string text = PdfText(out);
        const size_t shrinkSwell = text.find("SWELL CALCULATION"), design = text.find("PTI DESIGN PARAMETERS"),
                     graph = text.find("SUCTION PROFILES");
        ASSERT_NE(design, std::string::npos);
        EXPECT_LT(shrinkSwell, design);
        EXPECT_LT(design, graph);
        EXPECT_NE(text.find("this project"), std::string::npos);
        EXPECT_NE(text.find("Default Dry Design Envelope"), std::string::npos);
    }

    struct Case {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunCli("report " + c.args).exitCode, c.exitCode);
    }
    EXPECT_FALSE(fs::exists(dir_ / "dallas-residence.pdf"));
    EXPECT_FALSE(fs::exists(dir_ / "no-folder"));

    // A project that fails an input rule writes no PDF, even over an old one.
    const fs::path bad = dir_ / "bad.mvk";
    {
        ASSERT_FALSE(ReadProjectFile(dallas, SectionWhole, *p, sink).error);
        p->Layers[0].LL = 10, p->Layers[0].PL = 30;  // plastic limit above liquid limit
        ASSERT_FALSE(WriteProjectFile(bad.string(), SectionWhole, *p));
    }
    run = RunCli("report '" + bad.string() + "' '" + dallas + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir_ / "bad.pdf"));
    EXPECT_TRUE(fs::exists(dir_ / "dallas-residence.pdf"));  // the sound file still gets its report
}

// A morvik-cli copied away from its painting module still runs every other
// command; the commands that paint say what is missing and write nothing.
TEST_F(CliReport, WithoutThePaintingModule) {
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
    const Case cases[] = {
        {"analyze --summary " + dallas, 0, ""},
        {"report " + dallas, 2, "the painting module is missing"},
        {"sweep " + dallas + " --vary FDWSuction=2.5,3 --plot '" + (dir_ / "p.png").string() + "'", 2,
         "--plot needs the painting module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string out = Capture(cli + c.args + " 2>&1; echo \"exit $?\"");
        EXPECT_NE(out.find("exit " + std::to_string(c.exitCode)), std::string::npos) << out;
        EXPECT_NE(out.find(c.err), std::string::npos) << out;
    }
    EXPECT_FALSE(fs::exists(dir_ / "dallas-residence.pdf"));
    EXPECT_FALSE(fs::exists(dir_ / "p.png"));
}

}  // namespace
}  // namespace morvik
