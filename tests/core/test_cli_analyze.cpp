// PerformAnalysis, and `morvik-cli analyze` run as a program: exit codes,
// text, JSON and CSV output on sound, failing and unreadable projects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "cli_run.h"
#include "analysis/runanalysis.h"
#include "analysis/resulttables.h"
#include "model/projectfile.h"

namespace morvik {
namespace {

namespace fs = std::filesystem;

// English, one 10 ft layer with user gamma, dry to wet (swell), user Em.
std::unique_ptr<Project> SwellProject() {
    // Base project of this file's tests, which change single fields of a new copy. Gamma and Em
    // are user values, so it can be analysed with an empty LookupLibrary.
    auto p = std::make_unique<Project>();
    p->ProjName = "CLI test";
    p->Units = English;
    p->LayerCount = 1;
    SoilLayer& L = p->Layers[0];
    L.Thickness = 10, L.LL = 50, L.PL = 20, L.Per200 = 80, L.Per2mic = 40, L.DUW = 100;
    L.Gamma100Option = 0, L.Gamma100 = 0.2, L.KoDrying = 0.33, L.KoWetting = 0.67, L.Ff = 1.2, L.Gs = 2.65;
    // The depth must be above 0 and less than the 10 ft of soil to meet input rule 17; the failing
    // cases break it with 0 and 12.
    p->EqSuction = 3.8, p->DepthEqSuction = 8;
    // Initial and final states share the same dry and wet surface suctions; the change from the
    // dry to the wet envelope alone makes the movement a swell.
    p->ISuctionType = DryEnvelope, p->IDDSuction = 4.5, p->IDWSuction = 2.9;
    p->FSuctionType = WetEnvelope, p->FDDSuction = 4.5, p->FDWSuction = 2.9;
    p->IMPoints.Count = p->FMPoints.Count = 2;
    p->EmFSuctionType = EmConstantProfile;
    // The two values differ so that a result shows which was used: a swell is edge lift and takes
    // 4, not 8.
    p->EmOption = EmUserInput, p->UserEmCenter = 8, p->UserEmEdge = 4;
    p->Thornthwaite = -101;
    return p;
}

TEST(PerformAnalysis, CompletesAndSetsLastPoint) {
    auto p = SwellProject();
    AnalysisRun run = PerformAnalysis(*p, LookupLibrary{});
    ASSERT_EQ(run.Status, RunStatus::Completed) << (run.Failure ? run.Failure->Message() : run.StopMessage.text);
    EXPECT_EQ(p->LastPoint, 80);  // 8 ft on the 0.1 ft grid
    EXPECT_EQ(p->IsSwell, 1);
    EXPECT_GT(p->Ym[0], 0);
    EXPECT_DOUBLE_EQ(p->EmUsed, 4);  // edge lift
}

TEST(PerformAnalysis, MeasuredProfileWithNoDepthToConstantSuctionStops) {
    // The input rules leave the depth unchecked under a measured profile
    // without a barrier; the grid cannot be built, and no movement of 0 may
    // pass for a result.
    auto p = SwellProject();
    p->ISuctionType = MeasuredEnvelope;
    p->IMPoints.Depth[0] = 0, p->IMPoints.Suction[0] = 4.2;
    p->IMPoints.Depth[1] = 5, p->IMPoints.Suction[1] = 3.9;
    p->DepthEqSuction = 0;
    // A marker that a real run would overwrite, with 80 for the unchanged project; finding it
    // again shows that the stopped run left the last results alone.
    p->LastPoint = 7;
    AnalysisRun run = PerformAnalysis(*p, LookupLibrary{});
    // Stopped differs from InputFailed: the input rules passed and the computation itself gave up,
    // so the reason is looked for in Messages and not in Failure.
    EXPECT_EQ(run.Status, RunStatus::Stopped);
    EXPECT_EQ(p->LastPoint, 7);
    // Fatal, because the next line indexes the first message.
    ASSERT_FALSE(run.Messages.messages.empty());
    EXPECT_EQ(run.Messages.messages[0].title.rfind("Analysis Error ( 2 - ", 0), 0u);
}

TEST(PerformAnalysis, FailuresLeaveTheLastResults) {
    struct Case {
        const char* name;
        void (*change)(Project&);
        int rule;
    };
    // The second case sits on the limit: a barrier of 4 ft equals the edge Em of 4 ft, and equal
    // does not count as shorter.
    const Case cases[] = {
        {"input rule", [](Project& p) { p.DepthEqSuction = 0; }, 17},
        {"horizontal barrier not shorter than Em", [](Project& p) { p.BHorLength = 4; }, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = SwellProject();
        p->LastPoint = 7;
        // Another marker, since the sound project gives a positive Ym.
        p->Ym[0] = -1;
        c.change(*p);
        AnalysisRun run = PerformAnalysis(*p, LookupLibrary{});
        EXPECT_EQ(run.Status, RunStatus::InputFailed);
        ASSERT_TRUE(run.Failure.has_value());
        EXPECT_EQ(run.Failure->rule, c.rule);
        EXPECT_EQ(p->LastPoint, 7);
        // The Ym marker is checked just for the input rule; for the barrier case the test asks no
        // more than that LastPoint is kept.
        if (c.rule == 17) {
            EXPECT_EQ(p->Ym[0], -1);  // stopped before any computation
        }
    }
}

// ---- the program ----

// morvik-cli analyze with a line of arguments.
CliRun RunAnalyze(const std::string& args) { return RunCli("analyze " + args); }

// Gives each test a sound and a failing project on disk, since the program takes file paths. The
// folder is rebuilt for every test and removed afterwards.
class AnalyzeCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        dir_ = fs::temp_directory_path() / ("morvik_cli_analyze_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        good_ = (dir_ / "good.mvk").string();
        // The space in the name makes the tests depend on proper quoting, here and in the
        // program's output.
        bad_ = (dir_ / "bad file.mvk").string();
        // WriteProjectFile gives a value that tests false on success, hence ASSERT_FALSE.
        ASSERT_FALSE(WriteProjectFile(good_, SectionWhole, *SwellProject()));
        auto p = SwellProject();
        p->DepthEqSuction = 12;  // deeper than the soil
        ASSERT_FALSE(WriteProjectFile(bad_, SectionWhole, *p));
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Quotes a path for the shell; it must not contain a single quote itself.
    static std::string Q(const std::string& path) { return "'" + path + "'"; }

    fs::path dir_;
    std::string good_, bad_;
};

TEST_F(AnalyzeCommand, TextReport) {
    const CliRun r = RunAnalyze(Q(good_));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("Swell (edge lift): Ym at slab edge "), std::string::npos) << r.out;
    for (const char* head : {"Shrink / Swell", "Soil Information", "PTI 3rd Edition Gamma100 Determination",
                             "Suction Profiles", "Initial Suction Profiles", "Final Suction Profiles"})
        EXPECT_NE(r.out.find(head), std::string::npos) << head;
    // The project has Gamma100Option 0, so the report must say that gamma was entered and not read
    // from a chart.
    EXPECT_NE(r.out.find("USER INPUT GAMMA 100"), std::string::npos);
}

TEST_F(AnalyzeCommand, JsonResults) {
    const CliRun r = RunAnalyze("--json " + Q(good_));
    EXPECT_EQ(r.exitCode, 0);
    const nlohmann::json doc = ParseCliJson(r.out);
    // Fatal, since at() would throw on anything but an object.
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc.at("command"), "analyze");
    EXPECT_EQ(doc.at("file"), good_);
    EXPECT_TRUE(doc.at("project").is_object());
    for (const char* key : {"IsSwell", "EmUsed", "EmCenter", "EmEdge", "BHorLength", "LastPoint", "Ym", "StationX",
                            "StationDistance", "PointDepth", "EqProfile", "IEdgeProfile", "FEdgeProfile",
                            "IAddProfile", "FAddProfile", "EmProfile", "IVx", "FVx", "DeltaZ", "IStationProfiles",
                            "FStationProfiles", "Layers", "messages", "units"})
        EXPECT_TRUE(doc.contains(key)) << key;
    for (const char* key : {"ZoneChart", "PIfc", "LLfc", "Gamma100", "CoarseFactor", "GammaHMean", "GammaHSwell",
                            "GammaHShrink", "AlphaMean", "AlphaSwell", "AlphaShrink", "KoHo"})
        EXPECT_TRUE(doc.at("Layers").at(0).contains(key)) << key;
    EXPECT_FALSE(doc.contains("charts"));  // user gamma and user Em: no chart was read
    EXPECT_EQ(doc.at("LastPoint"), 80);
    // Grid points 0 to 80 make 81 entries, one more than LastPoint. Ym has one entry for each of
    // the 11 stations, and the station profiles are a row per grid point with a column per
    // station.
    EXPECT_EQ(doc.at("PointDepth").size(), 81u);
    EXPECT_EQ(doc.at("DeltaZ").size(), 81u);
    EXPECT_EQ(doc.at("Ym").size(), 11u);
    ASSERT_EQ(doc.at("IStationProfiles").size(), 81u);
    for (const auto& row : doc.at("IStationProfiles")) EXPECT_EQ(row.size(), 11u);
    // Reals read back to the same doubles: the English grid point 0.2 ft.
    EXPECT_EQ(doc.at("PointDepth").at(2).get<double>(), 0.2 * 30.48);

    // Units of every field that has one.
    const nlohmann::json& units = doc.at("units");
    // An English project mixes units: lengths along the slab are in ft, while depths and movements
    // stay in cm.
    for (const char* key : {"EmUsed", "EmCenter", "EmEdge", "StationX", "StationDistance", "BHorLength"})
        EXPECT_EQ(units.at(key), "ft") << key;
    for (const char* key : {"PointDepth", "Ym", "DeltaZ"}) EXPECT_EQ(units.at(key), "cm") << key;
    for (const char* key : {"EqProfile", "IEdgeProfile", "FEdgeProfile", "EmProfile", "IStationProfiles"})
        EXPECT_EQ(units.at(key), "pF") << key;
    for (const char* key : {"IVx", "FVx"}) EXPECT_EQ(units.at(key), "cm^2/s/cm") << key;
    for (const char* key : {"AlphaMean", "KoHo"}) EXPECT_EQ(units.at(key), "cm^2/s") << key;
    for (const char* key : {"GammaHMean", "S"}) EXPECT_EQ(units.at(key), "1") << key;
    // The reverse check: a unit given for a field that appears neither in the document nor in its
    // first layer fails here.
    for (const auto& [key, unit] : units.items())
        EXPECT_TRUE(doc.contains(key) || doc.at("Layers").at(0).contains(key)) << key;

    // Stations: the slab edge first, Em last; StationX counts back from Em.
    const auto distance = doc.at("StationDistance").get<std::vector<double>>();
    const auto x = doc.at("StationX").get<std::vector<double>>();
    ASSERT_EQ(distance.size(), 11u);
    EXPECT_DOUBLE_EQ(distance.front(), 0);
    EXPECT_DOUBLE_EQ(distance.back(), 4);  // Em used for edge lift
    // Both arrays measure the same stations from opposite ends, so each pair adds up to the Em
    // used, 4 ft.
    for (size_t i = 0; i < 11; ++i) EXPECT_DOUBLE_EQ(distance[i] + x[i], 4) << i;
}

TEST_F(AnalyzeCommand, OneJsonDocumentForSeveralFiles) {
    auto metric = SwellProject();
    metric->Units = Metric;
    // Nearly the same project in metric figures: 300 cm of soil for 10 ft, 240 cm for 8 ft and an
    // edge Em of 120 cm for 4 ft. The depth to constant suction is still less than the soil.
    metric->Layers[0].Thickness = 300, metric->Layers[0].DUW = 16;
    metric->DepthEqSuction = 240, metric->UserEmCenter = 240, metric->UserEmEdge = 120;
    const std::string metricFile = (dir_ / "metric.mvk").string();
    ASSERT_FALSE(WriteProjectFile(metricFile, SectionWhole, *metric));

    const CliRun r = RunAnalyze("--json " + Q(good_) + " " + Q(metricFile) + " " + Q(bad_) + " " +
                               Q((dir_ / "missing.mvk").string()));
    // The missing file's 2 outranks the 1 of the failed input, and neither keeps the other files
    // from being reported, in the order given.
    EXPECT_EQ(r.exitCode, 2);
    const nlohmann::json all = ParseCliJson(r.out);
    EXPECT_EQ(all.at("command"), "analyze");
    // With several files the results are wrapped in a "files" array; a single file gives its
    // document at the top level, as in JsonResults.
    const nlohmann::json& doc = all.at("files");
    ASSERT_EQ(doc.size(), 4u);
    EXPECT_EQ(doc[0].at("file"), good_);
    EXPECT_EQ(doc[0].at("units").at("EmUsed"), "ft");
    EXPECT_EQ(doc[1].at("file"), metricFile);
    EXPECT_EQ(doc[1].at("units").at("EmUsed"), "cm");
    EXPECT_EQ(doc[1].at("units").at("Ym"), "cm");
    EXPECT_EQ(doc[1].at("units").at("IVx"), "cm^2/s/(30.48 cm)");
    EXPECT_DOUBLE_EQ(doc[1].at("StationDistance").back().get<double>(), 120);
    EXPECT_EQ(doc[2].at("file"), bad_);
    EXPECT_EQ(doc[2].at("failure").at("kind"), "input");
    EXPECT_EQ(doc[3].at("failure").at("kind"), "file");
    EXPECT_EQ(doc[3].at("failure").at("code"), kErrFileNotFound);
    // A file that was not read has no project to show, so the key is present but null.
    EXPECT_TRUE(doc[3].at("project").is_null());
}

TEST_F(AnalyzeCommand, JsonFailure) {
    const CliRun r = RunAnalyze("--json " + Q(bad_));
    EXPECT_EQ(r.exitCode, 1);
    const nlohmann::json doc = ParseCliJson(r.out);
    ASSERT_TRUE(doc.is_object());
    const nlohmann::json& f = doc.at("failure");
    EXPECT_EQ(f.at("kind"), "input");
    // For an input failure the code repeats the rule number, whereas a file failure carries an
    // error code such as kErrFileNotFound.
    EXPECT_EQ(f.at("code"), 17);
    EXPECT_TRUE(f.at("line").is_null());
    EXPECT_EQ(f.at("rule"), 17);
    // Rule 17 concerns the project as a whole, so the keys that would point to a layer, point or
    // cell are null and not left out.
    EXPECT_TRUE(f.at("layer").is_null());
    EXPECT_TRUE(f.at("point").is_null());
    EXPECT_TRUE(f.at("cell").is_null());
    EXPECT_EQ(f.at("field"), "txtDepthEqSuction");
    EXPECT_EQ(f.at("page"), 3);
    // The box's carriage returns are line feeds in JSON.
    EXPECT_EQ(f.at("message"),
              "Depth to constant suction must be : \n   1. Greater than 0\n   2. Less than the total depth of soil");
    // A failed project has no result fields, and therefore an empty units object.
    EXPECT_FALSE(doc.contains("PointDepth"));
    EXPECT_EQ(doc.at("units"), nlohmann::json::object());
}

TEST_F(AnalyzeCommand, CsvSummary) {
    const CliRun r = RunAnalyze("--csv " + Q(good_) + " " + Q(bad_));
    EXPECT_EQ(r.exitCode, 1);
    const std::string header = "file,movement,Ym_cm,Ym_in,EmUsed,EmUnit,EmUsed_ft,EmUsed_cm,status\n";
    ASSERT_EQ(r.out.substr(0, header.size()), header);
    EXPECT_NE(r.out.find("\n" + good_ + ",Swell,"), std::string::npos) << r.out;
    // The columns EmUsed, EmUnit, EmUsed_ft, EmUsed_cm and status: 4 ft is 4 * 30.48 = 121.92 cm.
    EXPECT_NE(r.out.find(",4,ft,4,121.92,ok\n"), std::string::npos) << r.out;
    // The reason of a failure in the status column, on one line.
    EXPECT_NE(r.out.find("\n" + bad_ +
                         ",Input Error,,,,,,,Input Error! rule 17: Depth to constant suction must be : 1. Greater "
                         "than 0 2. Less than the total depth of soil\n"),
              std::string::npos)
        << r.out;
    // A header and two rows. The failure message has line breaks of its own in the JSON output, so
    // one left in the CSV would raise this count.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);
}

TEST_F(AnalyzeCommand, UsageAndFileErrors) {
    struct Case {
        std::string args;
        int exitCode;
    };
    // In turn: no file, two output formats at once, an unknown option, a missing file, and a
    // missing file ahead of a failing one, where 2 must win over the 1 of the input failure.
    const Case cases[] = {
        {"", 2},
        {"--json --csv " + Q(good_), 2},
        {"--verbose " + Q(good_), 2},
        {Q((dir_ / "missing.mvk").string()), 2},
        {Q((dir_ / "missing.mvk").string()) + " " + Q(bad_), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(RunAnalyze(c.args).exitCode, c.exitCode);
    }
    const nlohmann::json doc = ParseCliJson(RunAnalyze("--json " + Q((dir_ / "missing.mvk").string())).out);
    EXPECT_EQ(doc.at("failure").at("kind"), "file");
    EXPECT_EQ(doc.at("failure").at("code"), kErrFileNotFound);
    const CliRun csv = RunAnalyze("--csv " + Q((dir_ / "missing.mvk").string()));
    EXPECT_NE(csv.out.find(",File Error,,,,,,,File Error: File not found"), std::string::npos) << csv.out;
    EXPECT_NE(csv.out.find("(error " + std::to_string(kErrFileNotFound) + ")\n"), std::string::npos) << csv.out;
}

TEST_F(AnalyzeCommand, SummaryLine) {
    const CliRun r = RunAnalyze("--summary " + Q(good_) + " " + Q(bad_));
    EXPECT_EQ(r.exitCode, 1);
    // The movement depends on the whole computation, so the expected text comes from the same
    // analysis run in this process and not from fixed figures.
    auto p = SwellProject();
    ASSERT_TRUE(PerformAnalysis(*p, LookupLibrary{}).Completed());
    // The whole output is compared, so the failing file must add nothing to standard output; its
    // failure shows in the exit code.
    EXPECT_EQ(r.out, good_ + ": Swell (edge lift): Ym at slab edge " + VolChangeCMText(*p) + "  " +
                         VolChangeINText(*p) + ", Em used 4.0 ft\n");
}

TEST_F(AnalyzeCommand, ChartTablesUsedAreNamed) {
    // Em from the PTI 2nd edition chart, a fixture table installed for this user only.
    if (fs::exists(fs::path(MORVIK_BIN_DIR) / "charts")) GTEST_SKIP() << "charts installed beside the program";
    const fs::path charts = dir_ / "data" / "morvik" / "charts";
    fs::create_directories(charts);
    const fs::path fixture = fs::path(MORVIK_SOURCE_DIR) / "tests/core/fixtures/charts/valid/em_pti2.csv";
    fs::copy_file(fixture, charts / "em_pti2.csv");
    auto p = SwellProject();
    // The movement is still a swell, so of the two chart values the edge one, 3 ft, must be used.
    p->EmOption = EmPTI2nd, p->Thornthwaite = 0, p->PTIBand = 0;  // the fixture gives 5 ft and 3 ft
    const std::string chartFile = (dir_ / "chart.mvk").string();
    ASSERT_FALSE(WriteProjectFile(chartFile, SectionWhole, *p));

    // Sets XDG_DATA_HOME for this one command, which leads the program to the test's chart folder
    // without changing the environment of the test process. Standard error is dropped, so the JSON
    // can be parsed from what remains.
    auto run = [&](const std::string& args) {
        const std::string cmd = "XDG_DATA_HOME=" + Q((dir_ / "data").string()) + " " + MORVIK_BIN_DIR +
                                "/morvik-cli analyze " + args + " 2>/dev/null";
        std::string out;
        FILE* f = popen(cmd.c_str(), "r");
        char buf[4096];
        // Reads until fread returns 0; if popen failed the loop ends at once and the output is
        // empty.
        for (size_t n; f && (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
        if (f) pclose(f);
        return out;
    };
    const std::string source = "Test fixture for the interpolation tests: made-up round numbers, NOT PTI chart values.";
    const nlohmann::json doc = ParseCliJson(run("--json " + Q(chartFile)));
    EXPECT_EQ(doc.at("EmUsed"), 3);
    ASSERT_EQ(doc.at("charts").size(), 1u);
    EXPECT_EQ(doc.at("charts")[0].at("file"), "em_pti2.csv");
    // Compared as paths, not as JSON text.
    EXPECT_EQ(fs::path(doc.at("charts")[0].at("folder").get<std::string>()), charts);
    EXPECT_EQ(doc.at("charts")[0].at("source"), source);

    const std::string text = run(Q(chartFile));
    EXPECT_NE(text.find("Chart tables used:\n  Em (PTI 2nd edition): " + (charts / "em_pti2.csv").string() + " (" +
                        source + ")\n"),
              std::string::npos)
        << text.substr(0, 1000);
    // A run that reads no chart says nothing about charts.
    EXPECT_EQ(run(Q(good_)).find("Chart tables"), std::string::npos);
    EXPECT_FALSE(ParseCliJson(run("--json " + Q(good_))).contains("charts"));
}

TEST_F(AnalyzeCommand, BundledExamples) {
    const fs::path examples = fs::path(MORVIK_SOURCE_DIR) / "examples";
    int seen = 0;
    // directory_iterator throws on a folder that does not exist, so a tree without examples goes
    // on to the skip below.
    if (fs::exists(examples)) {
        for (const auto& e : fs::directory_iterator(examples)) {
            if (e.path().extension() != ".mvk") continue;
            ++seen;
            SCOPED_TRACE(e.path().string());
            const CliRun r = RunAnalyze("--json " + Q(e.path().string()));
            const nlohmann::json doc = ParseCliJson(r.out);
            // Only a chart that is not installed may keep an example from its results.
            if (r.exitCode == 1) {
                // Exit code 1 is accepted for rule 9 alone; any other failure of an example fails
                // the test.
                EXPECT_EQ(doc.at("failure").at("rule"), 9) << r.out.substr(0, 3000);
            } else {
                EXPECT_EQ(r.exitCode, 0);
            }
        }
    }
    // Without this the test would pass although no example had been run.
    if (seen == 0) GTEST_SKIP() << "no examples/*.mvk";
}

}  // namespace
}  // namespace morvik
