// morvik-cli charts import and plot: made-up digitisations (never PTI
// values) in Engauge's export layouts become chart tables whose lookups are
// the traced curves, digitising mistakes are refused with their curve and
// point, and the tables serve an analysis.
#include "cli_run.h"
#include "tempdir.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/chartimport.h"
#include "analysis/runanalysis.h"
#include "model/projectfile.h"
#include "profiles/lookuplib.h"

namespace fs = std::filesystem;
using namespace morvik;

namespace {

// Binary mode keeps the CR LF line ends of the tab layout as written, and makes the file's bytes
// equal to the string whose SHA-256 a test expects in the table header. The temporary stream
// closes at the end of the statement, so the file is complete before the program is run on it.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A file that cannot be opened reads as an empty string, with no error raised here.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loaded on the first call and then shared by the tests of this process. The chart folder set on
// it is state that outlives a test, so the fixture resets it in TearDown.
const LookupLibrary& Library() {
    static const LookupLibrary lib = LoadChartLibrary(MORVIK_BIN_DIR);
    return lib;
}

using Points = std::vector<std::pair<double, double>>;

// Linear between the points (x increasing), the end values held beyond them.
double Interpolated(const Points& p, double x) {
    // The points must not be empty and must rise in x. These two returns also guarantee that the
    // search below stops inside the list.
    if (x <= p.front().first) return p.front().second;
    if (x >= p.back().first) return p.back().second;
    size_t k = 1;
    while (p[k].first < x) ++k;
    // For kCenter at x = 0 the search stops at k = 2, between (-20, 6.25) and (35, 3.0), giving
    // 6.25 - 3.25 * 20 / 55 = 5.068.
    return p[k - 1].second + (p[k].second - p[k - 1].second) * (x - p[k - 1].first) / (p[k].first - p[k - 1].first);
}

std::string Import(const std::string& args) { return "charts import " + args; }

// Made-up traced curves of a PTI 3rd edition Em-vs-TMI figure; the two
// curves share no x value, and the edge curve was traced right to left.
const Points kCenter = {{-80, 9.5}, {-20, 6.25}, {35, 3.0}, {90, 2.5}};
// The x values fall from 95 to -90, so a test must sort a copy before passing it to Interpolated;
// the importer gets them in this traced order.
const Points kEdge = {{95, 4.5}, {10, 3.75}, {-45, 5.5}, {-90, 6.0}};

// The same curves in Engauge's layouts and delimiters.
std::string FunctionsAllOnEachLine() {
    // x of every curve, a blank where a curve has no point (raw x values).
    std::string s = "x,em_center,em_edge\n";
    Points all;
    // The trailing comma leaves the em_edge cell empty, and the next loop leaves em_center empty
    // instead. An import that read a blank as 0 would add false points to both curves.
    for (auto p : kCenter) s += std::to_string(p.first) + "," + std::to_string(p.second) + ",\n";
    for (auto p : kEdge) s += std::to_string(p.first) + ",," + std::to_string(p.second) + "\n";
    return s;
}

std::string RelationsAllOnEachLine() {
    // Each curve has its own x column, hence the repeated x in the header.
    std::string s = "x\tem_center\tx\tem_edge\r\n";
    // A row pairs the k-th point of each curve, whatever its x: the first holds (-80, 9.5) beside
    // (95, 4.5). The count of 4 must match the length of both point lists.
    for (size_t k = 0; k < 4; ++k)
        s += std::to_string(kCenter[k].first) + "\t" + std::to_string(kCenter[k].second) + "\t" +
             std::to_string(kEdge[k].first) + "\t" + std::to_string(kEdge[k].second) + "\r\n";
    return s;
}

std::string OneCurveOnEachLineGnuplot() {
    std::string s = "# x em_center\n";
    for (auto p : kCenter) s += std::to_string(p.first) + " " + std::to_string(p.second) + "\n";
    // The leading line feed makes the blank line that parts the two curves, and each block brings
    // its own header behind a hash sign.
    s += "\n# x em_edge\n";
    for (auto p : kEdge) s += std::to_string(p.first) + " " + std::to_string(p.second) + "\n";
    return s;
}

// Made-up gamma_0 field, a plane: contours are straight parallel lines.
double Plane(double ll, double pi) { return 0.02 + 0.1 * ll + 0.05 * pi; }

// Contours v = 0.15 .. 0.45 across PI/%fc 0.2 .. 1.8 as Engauge relations
// (one curve on each line, three traced points each).
std::string PlaneContours(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& name : names) {
        // The label serves as both the curve's name in the header and its gamma_0 value, so each
        // name must be plain number text.
        const double v = std::atof(name.c_str());
        s += "x," + name + "\n";
        // Solves Plane for its first argument at a fixed PI/%fc: for v = 0.15 and pi = 1.0, (0.15
        // - 0.02 - 0.05) / 0.1 = 0.8. With the levels used here the results are short decimals, so
        // the six places of std::to_string lose nothing that would show at the 1e-9 tolerance.
        for (double pi : {0.2, 1.0, 1.8}) s += std::to_string((v - 0.02 - 0.05 * pi) / 0.1) + "," + std::to_string(pi) + "\n";
        s += "\n";
    }
    return s;
}

// The labels 0.2 and 0.25 traded: a mislabelled contour.
std::string Swapped(std::string text) {
    // The line feed in the search text keeps "x,0.2" from matching a longer label. Both labels
    // must be present, with 0.2 first; otherwise replace would throw or the positions would be
    // wrong.
    const size_t a = text.find("x,0.2\n"), b = text.find("x,0.25\n");
    // The later label is replaced first because the two differ in length (7 and 6 characters);
    // starting with the earlier one would shift b by one.
    text.replace(b, 7, "x,0.2\n");
    text.replace(a, 6, "x,0.25\n");
    return text;
}

const std::vector<std::string> kPlaneLevels = {"0.15", "0.2", "0.25", "0.3", "0.35", "0.4", "0.45"};

class ChartImportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Library().Ok()) << Library().Error; }
    // The folder set by a test is a temporary one that is gone once the test body ends, while the
    // library lives on. Resetting it here also covers a body left early by a failed ASSERT.
    void TearDown() override { Library().SetChartFolder(nullptr); }
};

}  // namespace

TEST_F(ChartImportTest, EmCurvesInEveryExportLayoutGiveTheTracedLines) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"functions, all curves on each line, commas", FunctionsAllOnEachLine()},
        {"relations, all curves on each line, tabs, CR LF", RelationsAllOnEachLine()},
        {"one curve on each line, blanks, Gnuplot header", OneCurveOnEachLineGnuplot()},
    };
    // Interpolated needs increasing x, and kEdge is kept in its traced order.
    Points edge = kEdge;
    std::sort(edge.begin(), edge.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir.path() + "/traced.csv", c.text);
        const CliRun run = RunCli(Import("em_pti3_tmi " + dir.path() + "/traced.csv --out " + dir.path() +
                                         " --source 'Made-up test curves, not PTI values'"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string table = ReadBytes(dir.path() + "/em_pti3_tmi.csv");
        // rfind from position 0 tests for a prefix. The expected text ends before the import date,
        // which changes from run to run.
        EXPECT_EQ(table.rfind("# Made-up test curves, not PTI values\n# Imported by morvik-cli charts import from "
                              "traced.csv (SHA-256 " + Sha256Hex(c.text) + ") on ", 0), 0u) << table;
        Library().SetChartFolder(dir.path().c_str());
        // The range passes both ends of each curve (center -80 to 90, edge -90 to 95), so the held
        // end values are checked as well as the sloping parts.
        for (int tmi = -100; tmi <= 100; tmi += 5) {
            // No traced value is negative, so an output left unset shows up as -1. The last two
            // outputs are required by the call but not compared.
            double ct = -1, et = -1, cu = -1, eu = -1;
            Library().CalcEmModified(tmi, &ct, &et, 0.001, &cu, &eu);
            EXPECT_NEAR(ct, Interpolated(kCenter, tmi), 1e-9) << tmi;
            EXPECT_NEAR(et, Interpolated(edge, tmi), 1e-9) << tmi;
        }
    }
}

TEST_F(ChartImportTest, ParallelStraightContoursGiveTheirPlane) {
    TempDir dir;
    WriteBytes(dir.path() + "/zone.csv", PlaneContours(kPlaneLevels));
    const CliRun run = RunCli(Import("gamma0_zone2 " + dir.path() + "/zone.csv --out " + dir.path() + " --grid 0.1"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Library().SetChartFolder(dir.path().c_str());
    int inside = 0;
    // The steps of 0.07 and 0.05 put many samples between the values of the 0.1 grid, where a
    // plane must still be met to 1e-9.
    for (double ll = 0.3; ll <= 4.3; ll += 0.07)
        for (double pi = 0.15; pi <= 1.85; pi += 0.05) {
            const double g = Library().CalcGamma100(2, ll, pi);
            if (g == 0) continue;  // outside the drawn area
            ++inside;
            EXPECT_NEAR(g, Plane(ll, pi), 1e-9) << ll << " " << pi;
        }
    // Samples outside the contours are skipped above, so without this count a table that gave 0
    // everywhere would pass. About 2,000 points are tried.
    EXPECT_GT(inside, 500);
    // Between the outermost contours along a grid row: drawn.
    EXPECT_NEAR(Library().CalcGamma100(2, 2.0, 1.0), Plane(2.0, 1.0), 1e-9);
    // Beyond the first contour: no value.
    EXPECT_EQ(Library().CalcGamma100(2, 0.3, 1.0), 0.0);
    // At PI/%fc = 1.0 the last contour, 0.45, lies at LL/%fc 3.8, so 4.3 is beyond it just as 0.3
    // is short of the first at 0.8.
    EXPECT_EQ(Library().CalcGamma100(2, 4.3, 1.0), 0.0);
}

TEST_F(ChartImportTest, DigitisingMistakesAreRefusedWithCurveAndPoint) {
    struct Case {
        const char* name;
        const char* kind;
        std::string text;
        std::string error;
    };
    // Sound in itself, so that the case using it fails over the curve names and not over its
    // points.
    const std::string em = "x,em_center,em_edge\n-50,8,5\n50,3,4\n";
    // Each case holds one mistake and the part of the message that locates it. In the crossing
    // case contour 0.1 rises from (1, 0.5) to (2, 1.5) while 0.2 falls from (1, 1.5) to (2, 0.5),
    // so they meet at (1.5, 1). With the labels traded, the values along a row read 0.15, 0.25,
    // 0.2, 0.3.
    const Case cases[] = {
        {"one x, two Em", "em_pti3_tmi", "x,em_center,em_edge\n-50,8,5\n0,6,4.5\n0,6.5,4.5\n50,3,4\n",
         "curve em_center: tmi is not strictly increasing: the points on lines 3 and 4 have tmi 0 and Em 6 and 6.5"},
        {"negative Em", "em_pti3_tmi", "x,em_center,em_edge\n-50,8,5\n0,6,-0.5\n50,3,4\n",
         "curve em_edge, point 2 (0, -0.5) on line 3: Em is negative"},
        {"outside the axes (not calibrated)", "em_pti3_alpha", "x,em_center,em_edge\n0.001,8,5\n412,3,4\n",
         "curve em_center, point 2 (412, 3) on line 3 lies outside the figure's axes"},
        {"a curve of another table", "em_pti2", em,
         "curve em_center is not a curve of em_pti2; name the curves center_top, center_mid, center_bottom, "
         "edge_top, edge_mid, edge_bottom"},
        {"a curve missing", "em_pti3_tmi", "x,em_center\n-50,8\n50,3\n", "no curve is named em_edge"},
        {"Engauge's default name", "gamma0_zone1", "x,Curve1\n1,0.5\n2,0.6\n",
         "curve Curve1 is not named by its gamma_0 value"},
        {"negative gamma_0", "gamma0_zone1", "x,-0.1\n1,0.5\n2,0.6\n", "contour -0.1 has a negative gamma_0 value"},
        {"crossing contours", "gamma0_zone1", "x,0.1,x,0.2\n1,0.5,1,1.5\n2,1.5,2,0.5\n",
         "contours 0.1 and 0.2 cross at (1.5, 1): curve 0.1, point 1 (1, 0.5) on line 2 to point 2 meets points 1 "
         "to 2 of curve 0.2"},
        {"a contour value out of order", "gamma0_zone1", Swapped(PlaneContours({"0.15", "0.2", "0.25", "0.3"})),
         "contour 0.25 is out of order: along PI/%fc = "},
        {"values before a header", "em_pti3_tmi", "-50,8,5\n50,3,4\n",
         "line 1: values before a header line naming the curves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir.path() + "/traced.csv", c.text);
        // A picture is asked for too, so that the file count below shows that neither the table
        // nor the plot is left behind by a refused import.
        const CliRun run = RunCli(Import(std::string(c.kind) + " " + dir.path() + "/traced.csv --out " + dir.path() +
                                         " --plot " + dir.path() + "/check.png"));
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("(nothing written)"), std::string::npos) << run.err;
        size_t files = 0;
        // The comparison adds 1 for each file other than the input.
        for (const auto& e : fs::directory_iterator(dir.path())) files += e.path().filename() != "traced.csv";
        EXPECT_EQ(files, 0u);
    }
}

TEST_F(ChartImportTest, AnExistingTableIsReplacedOnlyWithForce) {
    TempDir dir;
    WriteBytes(dir.path() + "/traced.csv", FunctionsAllOnEachLine());
    WriteBytes(dir.path() + "/em_pti3_tmi.csv", "old");
    const std::string args = Import("em_pti3_tmi " + dir.path() + "/traced.csv --out " + dir.path());
    const CliRun refused = RunCli(args);
    // Exit code 2 marks a command that cannot be carried out as given, unlike the 1 for mistakes
    // in the digitised data.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("already exists; use --force to replace it"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadBytes(dir.path() + "/em_pti3_tmi.csv"), "old");
    EXPECT_EQ(RunCli(args + " --force").exitCode, 0);
    EXPECT_NE(ReadBytes(dir.path() + "/em_pti3_tmi.csv"), "old");
    EXPECT_EQ(RunCli(Import("em_pti9 " + dir.path() + "/traced.csv --out " + dir.path())).exitCode, 2);
    EXPECT_EQ(RunCli(Import("em_pti3_tmi " + dir.path() + "/traced.csv --out " + dir.path() + " --grid 0.1")).exitCode,
              2);
}

// Imported tables installed in a folder serve the PTI Em methods and a
// chart-gamma layer, and the pictures of them are drawn.
TEST_F(ChartImportTest, ImportedTablesServeAnAnalysis) {
    TempDir dir;
    // The tables get a folder of their own, apart from the inputs and pictures, because it is
    // later listed and used as the chart folder.
    const std::string charts = dir.path() + "/charts";
    fs::create_directories(charts);
    std::string pti2 = "x,center_top,center_mid,center_bottom,edge_top,edge_mid,edge_bottom\n";
    pti2 += "-100,9,8,7,6,5,4\n0,6,5.5,5,4,3.5,3\n100,3,2.5,2,3,2.5,2\n";
    WriteBytes(dir.path() + "/pti2.csv", pti2);
    WriteBytes(dir.path() + "/tmi.csv", FunctionsAllOnEachLine());
    WriteBytes(dir.path() + "/alpha.csv", "x,em_center,em_edge\n0.0001,9,5\n0.01,3,2.5\n");
    WriteBytes(dir.path() + "/zone.csv", PlaneContours(kPlaneLevels));
    for (const auto& [kind, file] : std::vector<std::pair<std::string, std::string>>{
             {"em_pti2", "pti2.csv"}, {"em_pti3_tmi", "tmi.csv"}, {"em_pti3_alpha", "alpha.csv"},
             {"gamma0_zone3", "zone.csv"}}) {
        SCOPED_TRACE(kind);
        const CliRun run = RunCli(Import(kind + " " + dir.path() + "/" + file + " --out " + charts + " --plot " +
                                         dir.path() + "/" + kind + ".png"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_GT(fs::file_size(dir.path() + "/" + kind + ".png"), 1000u);
    }
    const CliRun listed = RunCli("charts --folder " + charts);
    EXPECT_EQ(listed.exitCode, 0) << listed.out;
    const CliRun plotted = RunCli("charts plot gamma0_zone3 --folder " + charts + " --out " + dir.path() + "/z.svg");
    EXPECT_EQ(plotted.exitCode, 0) << plotted.err;
    EXPECT_NE(ReadBytes(dir.path() + "/z.svg").find("<svg"), std::string::npos);
    // No zone 4 table was imported, so there is nothing to plot.
    EXPECT_EQ(RunCli("charts plot gamma0_zone4 --folder " + charts + " --out " + dir.path() + "/z4.svg").exitCode, 1);

    Library().SetChartFolder(charts.c_str());
    for (int16_t option : {int16_t(EmPTI2nd), int16_t(EmPTI3rd)}) {
        SCOPED_TRACE(option);
        // A fresh record for each option, since the analysis writes its results into the project.
        auto p = NewProjectRecord();
        MessageSink sink;
        ASSERT_FALSE(ReadProjectFile(std::string(MORVIK_SOURCE_DIR) + "/examples/dallas-residence.mvk", SectionWhole,
                                     *p, sink, OnFailure::DiscardProject)
                         .error);
        // Layer 1 reads gamma_0 from the zone 3 chart: LL 60, PI 35, 50% fine clay.
        SoilLayer& l = p->Layers[0];
        l.Gamma100Option = 1;
        l.LL = 60, l.PL = 25, l.Per200 = 80, l.Per2mic = 40;
        p->EmOption = option;
        p->Thornthwaite = -20;
        const AnalysisRun run = PerformAnalysis(*p, Library());
        ASSERT_TRUE(run.Completed()) << (run.Failure ? run.Failure->Message() : run.StopMessage.text);
        EXPECT_EQ(p->Layers[0].ZoneChart, 3);
        // PI = 60 - 25 = 35 and %fc = 100 * 40 / 80 = 50, so the chart is read at LL/%fc 1.2 and
        // PI/%fc 0.7: 0.02 + 0.12 + 0.035 = 0.175.
        EXPECT_NEAR(p->Layers[0].Gamma100, Plane(1.2, 0.7), 1e-9);
        std::vector<std::string> files;
        for (const ChartTableUse& u : p->ChartsUsed) files.push_back(u.File);
        EXPECT_EQ(files.front(), "gamma0_zone3.csv");
        // The gamma table comes first in both runs. The 2nd edition adds one Em table, while the
        // 3rd adds two, by TMI and by alpha.
        EXPECT_EQ(files.size(), option == EmPTI2nd ? 2u : 3u);
        EXPECT_GT(p->EmCenter, 0);
    }
}

// A stop caused by a chart value names the table it came from.
TEST_F(ChartImportTest, AStopCausedByAChartValueNamesTheTable) {
    TempDir dir;
    // A made-up zone 3 chart of a gamma_0 so large that alpha turns negative.
    WriteBytes(dir.path() + "/gamma0_zone3.csv", "PI/LL,0,5\n0,1.9,1.9\n5,1.9,1.9\n");
    // The table was written straight into the folder, not imported. Its four equal corners give
    // 1.9 at the layer's ratios of 1.2 and 0.7, which lie inside its 0 to 5 axes.
    Library().SetChartFolder(dir.path().c_str());
    auto p = NewProjectRecord();
    MessageSink sink;
    ASSERT_FALSE(ReadProjectFile(std::string(MORVIK_SOURCE_DIR) + "/examples/dallas-residence.mvk", SectionWhole, *p,
                                 sink, OnFailure::DiscardProject)
                     .error);
    SoilLayer& l = p->Layers[0];
    l.Gamma100Option = 1;
    l.LL = 60, l.PL = 25, l.Per200 = 80, l.Per2mic = 40;
    const AnalysisRun run = PerformAnalysis(*p, Library());
    ASSERT_FALSE(run.Completed());
    // The reason may be held as a Failure or as a stop message; the test accepts either, as long
    // as it names the table and its folder.
    const std::string text = run.Failure ? run.Failure->Message() : run.StopMessage.text;
    EXPECT_NE(text.find("gamma0_zone3.csv in " + dir.path()), std::string::npos) << text;
    EXPECT_EQ(text.find("Review all inputs and reanalyze"), std::string::npos) << text;
}
